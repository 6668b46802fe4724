#pragma once

// The database list of ".databases" in the root group of a configuration object: the numbered
// entries "Database1", "Database2", ... shown by the open dialog, numbered from 1 without gaps
// (reading stops at the first missing number), and the active entry "Database" that the program
// connects to. Nothing is kept in memory: every call reads or writes the object. A line that
// does not parse (a damaged or hand-edited file) is kept as it is and left out of what the
// programs connect to, so that the user can still choose, add or delete entries.

#include "uilib/databasedialogs/databasedescription.h"

#include <optional>
#include <string>
#include <vector>

class VSettingsFile;
class wxConfigBase;

inline constexpr wchar_t ACTIVE_DATABASE_KEY[] = L"Database";

// "Database" followed by the entry's number.
std::wstring DatabaseEntryKey(int number);

// One key of the list as the file holds it.
struct VDatabaseEntry
{
    // "Database" or "Database" followed by the number.
    std::wstring key;
    // The stored line.
    std::wstring text;
    // The parsed line; none when it does not parse.
    std::optional<VDatabaseDescription> description;
};

// The entries from number 1 up to the first missing key, each parsed or marked as not parsing;
// a line that does not parse throws nothing.
std::vector<VDatabaseEntry> ReadDatabaseEntries(const wxConfigBase& config);
// The active entry read the same way (an absent key is the empty description).
VDatabaseEntry ReadActiveEntry(const wxConfigBase& config);
// The lines of the file that do not parse, the active entry first. When there are any, the next
// write of the file first keeps a copy of it as it is (VSettingsFile::KeepCopyBeforeWrite), so
// that whatever the user saves, the damaged lines are not lost.
std::vector<VDatabaseEntry> FindBrokenDatabaseEntries(VSettingsFile& settings);
// Whether the start names anything: a line that does not parse, or a file with lines read other
// than they stand (VSettingsFile::IsReadWhole).
bool IsDatabaseListDamaged(const VSettingsFile& settings, const std::vector<VDatabaseEntry>& broken);
// The one box text that names the lines left out: "В списке баз данных <path> есть записи, которые
// не удалось разобрать; они пропущены:" and one line "<key>=<text>" each, then, for a file with
// lines read other than they stand, "Строки файла, прочитанные не так, как записаны:" and one
// line each ("строка <n>: <why>"). A copy of the file is kept beside it before it is next written.
std::wstring BrokenDatabaseEntriesText(const VSettingsFile& settings, const std::vector<VDatabaseEntry>& broken);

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
