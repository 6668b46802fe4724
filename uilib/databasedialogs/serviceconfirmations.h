#pragma once

// What the OK buttons of the database editor's service dialogs do: the repair dialog (three
// files), the restore dialog (a backup and the database file to create) and the database
// settings dialog (the local trip folder, a comment, the default kilometre length and the two
// reminder periods). Each step either refuses the input with a box and leaves its dialog open
// (wxID_NONE) or gives the code the dialog ends with. The repair and restore steps only look at
// files; they never create or delete one.

#include <string>

class VDatabaseDescription;
class VIBDatabase;
class wxWindow;

// The period text that switches a reminder off.
inline constexpr wchar_t NO_REMINDER_TEXT[] = L"Не предупреждать";

struct VRepairFiles
{
    std::wstring damaged;
    std::wstring temporary;
    std::wstring repaired;
};

// Asks first (wxID_CANCEL unless the user agrees, with nothing checked); then the damaged file
// must exist, the temporary and the repaired ones must be named and must not exist, and the three
// must be different files (texts that differ in letter case are; "a.fdb" and "./a.fdb" are not).
int ConfirmRepair(const VRepairFiles& files, wxWindow* parent);

struct VRestoreFiles
{
    std::wstring backup;
    std::wstring database;
    // Left by the step: GetBackupFileVersion of the backup file (0 unreadable, 2 Firebird 2.1,
    // 3 Firebird 3, 1 another format).
    int backupFormat = 0;
};

// Reads the backup's format (a backup that cannot be read is left to the restore), then refuses
// an empty database name and a database file that exists already.
int ConfirmRestore(VRestoreFiles& files, wxWindow* parent);

// The settings dialog's texts as typed.
struct VDatabaseSettingsInput
{
    std::wstring tripFolder;
    std::wstring comment;
    std::wstring kmLength;
    std::wstring backupPeriod;
    std::wstring checkPeriod;
};

// What the settings dialog knows of the database since it opened, kept true by the step.
struct VDatabaseSettingsState
{
    // Whether SRV_LOCAL_FOLDER holds its row.
    bool folderRowExists = false;
    // The kilometre length as it is stored (the text shown at opening, then the last one written).
    std::wstring storedKmLength;
    // Whether SRV_OPTIONS had no row: a changed length is then inserted, since an update would
    // store nothing.
    bool optionsRowMissing = false;
};

// A reminder period as typed: the switched-off text, or the leading integer (0 without one).
int ParseReminderPeriod(const std::wstring& text);

// Stores the folder and the comment (the row updated, or inserted as id 1 when there was none)
// and, when its text changed, the kilometre length (every row updated, or one inserted when
// there was none), each in a committed transaction of its own
// with bound values; then writes both periods into the description and gives wxID_OK. A
// database error, or a kilometre length that is not a whole number, is shown and keeps the
// dialog open with the description unchanged (what was committed before it stays).
int ConfirmDatabaseSettings(VIBDatabase& database, VDatabaseSettingsState& state, const VDatabaseSettingsInput& input,
                            VDatabaseDescription& description, wxWindow* parent);
