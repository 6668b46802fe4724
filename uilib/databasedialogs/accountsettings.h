#pragma once

// Where the program's database accounts are kept: a settings file of the configuration folder
// that only its owner may read (mode 0600), with the keys ApplicationUser, ApplicationPassword,
// AdministratorUser, AdministratorPassword and LocalServer (the server of this computer). A key
// that is missing keeps its default; the program never writes the file.

#include "t6flib/files/filename.h"

inline constexpr wchar_t ACCOUNT_SETTINGS[] = L".database_accounts";

// Replaces the process's accounts (DatabaseAccounts) with those the file gives. A missing file
// changes nothing; a file that other users may read is still read, and a warning naming it (never
// its values) is logged.
void ReadAccountSettings(const VFileName& file);
