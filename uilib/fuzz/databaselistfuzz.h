#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the database-list target: the bytes of a ".databases" settings file. The file reads
// as a list of entries whose six-field text forms parse back to themselves; removing the first
// entry leaves exactly the others, renumbered; opening one makes it the active entry on disk. Or
// the list is refused with the located parse error "Ошибка разбора строки: <line> [file:line]".
// Any other exception, and an input that takes more than a second of processor time, break it.
VFuzzOutcome FuzzDatabaseList(const std::uint8_t* data, std::size_t size);

// Lists of the programs (UTF-8, CP1251, with a byte order mark, with a gap, with short lines and
// escapes, in a group of its own), the empty file, and lines of a wrong field count.
std::vector<VFuzzSeed> MakeDatabaseListSeeds();
