#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bytes as the account clusters of the service manager's user list
// (ParseServerAccounts). Properties: the list is refused, with std::runtime_error "Неверный ответ
// сервера на запрос списка пользователей", exactly when a walk made here meets a cluster of an
// unknown kind or one that runs past the end; otherwise the accounts are the name clusters in
// their order, byte for byte, each with the administrator flag of the last flag cluster before
// the next name, and the accounts written back as clusters read again the same.
VFuzzOutcome FuzzServerAccounts(const std::uint8_t* data, std::size_t size);

// Lists of the server's form (every cluster kind, administrators and not), more accounts than
// one 1024-byte answer holds, names that are prefixes of each other, Cyrillic and empty names,
// cut clusters, an unknown kind and a flag before any name.
std::vector<VFuzzSeed> MakeServerAccountsSeeds();
