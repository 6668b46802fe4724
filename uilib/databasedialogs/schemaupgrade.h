#pragma once

// The schema version check at start-up and the upgrade of an older schema to the version this
// program works with, one script and one committed transaction per version, so that an
// interrupted upgrade leaves the database at the last version that was committed whole.

#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class VProgressInterface;
class VSettingsFile;
class wxWindow;

// The schema version this program works with, and the oldest it can raise to it.
inline constexpr int TARGET_SCHEMA_VERSION = 1400;
inline constexpr int OLDEST_SCHEMA_VERSION = 1000;

// Whether the database is connected at a schema version the program can raise (1000 to 1399)
// and an upgrade may be offered (announce false). Every refusal is shown; the target version
// itself is silent. With announce (a program that never upgrades) an older version is only
// shown as an error. Nothing is thrown for a refusal.
bool CheckDatabaseVersion(VIBDatabase& database, bool announce, wxWindow* parent = nullptr);

// "alter_<version>.sql" in the folder: the script that raises the schema to that version.
VFileName SchemaScriptPath(const VFileName& sqlFolder, int version);

// Runs the scripts from the version after currentVersion up to the target, each in a transaction
// of its own committed after it, with the progress on level 0 (its range set to the number of
// scripts). The first missing or failing script is shown, its transaction rolled back at once,
// and false returned; the versions before it stay committed. A failing script that commits
// part of its work itself is reported as partly applied, with the advice to restore the backup.
bool RunSchemaScripts(VIBDatabase& database, int currentVersion, const VFileName& sqlFolder,
                      VProgressInterface& progress, wxWindow* parent);

// Creates the indices of the schema script (create.sql in the folder) that the database lacks,
// all in one transaction, and gives their names (none when every one is there, or the script is
// missing). An index changes no stored row, so a database of the target version gets those of a
// newer schema without a version of its own, and the programs it was made with keep working on
// it. Only an attachment alone with the database adds them (the build of an index would wait for
// the other users' changes of its table); with others attached nothing is done and the next
// connection tries again. A failure (the account's rights) is logged and rolled back: the indices
// only make the reading faster.
std::vector<std::wstring> AddMissingSchemaIndices(VIBDatabase& database, const VFileName& sqlFolder);

// What the upgrade question leaves for the upgrade.
struct VSchemaUpgradeChoice
{
    std::shared_ptr<VIBDatabase> database;
    // The schema version when the question was built.
    int currentVersion = 0;
    // The two check boxes: validate first, back up first.
    bool check = false;
    bool backup = false;
    // The validation before the upgrade found no errors.
    bool validated = false;
};

// The steps of "Да": stores both choices in the settings (keys checkChecked, backupChecked) and
// writes them; with the validation chosen, asks, validates the database while it stays online
// and sets `validated`. wxID_YES to go on with the upgrade, wxID_NO when the user declined the
// validation or it found errors. A failure (a remote database) is shown and gives wxID_NO.
int ConfirmSchemaUpgrade(VSchemaUpgradeChoice& choice, VSettingsFile& settings, wxWindow* parent,
                         const VTripProgressFactory& newProgress = NewProgressWindow);

// The upgrade as the choice says: the backup first when chosen (asked, into a file the user
// picks in the keeper's backup folder, key Backup_directory), then the scripts in a progress
// window, then the record of the validation. True when the schema reached the target version.
// A remote database throws as BackupDatabase does.
bool UpgradeDatabaseSchema(const VSchemaUpgradeChoice& choice, const VFileName& sqlFolder, VSettingsFile& keeper,
                           wxWindow* parent, const VTripProgressFactory& newProgress = NewProgressWindow);
