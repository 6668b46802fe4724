#pragma once

// The database list of ".databases" in the root group of a configuration object: the numbered
// entries "Database1", "Database2", ... shown by the open dialog, numbered from 1 without gaps
// (reading stops at the first missing number), and the active entry "Database" that the program
// connects to. Nothing is kept in memory: every call reads or writes the object.

#include "uilib/databasedialogs/databasedescription.h"

#include <string>
#include <vector>

class VSettingsFile;
class wxConfigBase;

inline constexpr wchar_t ACTIVE_DATABASE_KEY[] = L"Database";

// "Database" followed by the entry's number.
std::wstring DatabaseEntryKey(int number);

// The entries from number 1 up to the first missing key. A line that does not parse throws its
// parse error, and nothing is changed.
std::vector<VDatabaseDescription> ReadDatabaseList(const wxConfigBase& config);
// The entry of the number (the empty description when the key is missing).
VDatabaseDescription ReadDatabaseEntry(const wxConfigBase& config, int number);
void WriteDatabaseEntry(wxConfigBase& config, int number, const VDatabaseDescription& description);
// Removes the entry of the number and moves each later one down by one, so that the numbers stay
// without gaps; the active entry is left as it is.
void RemoveDatabaseEntry(wxConfigBase& config, int number);

// The active entry (the empty description when there is none).
VDatabaseDescription ReadActiveDatabase(const wxConfigBase& config);
// Makes the entry of the number the active one, in its six-field form, and writes the file.
void OpenDatabaseEntry(VSettingsFile& settings, int number);
