#pragma once

// The question whether to raise an older database schema to the program's version (title
// "Требуется обновление базы данных"), with the choices to validate and to back the database up
// first, which ".update_dialog" remembers between runs. The result is wxID_YES (upgrade, with
// the validation done when chosen) or wxID_NO. The caller closes its own connection before
// showing it (the validation needs the database to itself), reconnects afterwards and then
// calls UpdateDatabaseSchema.

#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/schemaupgrade.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class VBoxOnTop;
class VIBDatabase;
class VSettingsFile;
class wxCheckBox;

class VUpdateDBDialog : public wxDialog
{
public:
    // The current version is read from the database here; the settings files lie in the folder.
    VUpdateDBDialog(wxWindow* parent, const std::shared_ptr<VIBDatabase>& database, const std::wstring& programFile,
                    const VFileName& configFolder = VProgramFolders::Instance().GetConfigFolder());
    ~VUpdateDBDialog() override;

    int GetCurrentVersion() const { return choice.currentVersion; }
    const std::wstring& GetProgramFile() const { return programFile; }
    const VFileName& GetConfigFolder() const { return configFolder; }
    // The choices and the database, as the dialog's buttons leave them.
    const VSchemaUpgradeChoice& GetChoice() const { return choice; }
    wxCheckBox* GetCheckBox() const { return checkBox; }
    wxCheckBox* GetBackupBox() const { return backupBox; }

private:
    void OnYes(wxCommandEvent& event);

    VSchemaUpgradeChoice choice;
    std::wstring programFile;
    VFileName configFolder;
    std::unique_ptr<VSettingsFile> settings;
    wxCheckBox* checkBox = nullptr;
    wxCheckBox* backupBox = nullptr;
    // The question is asked while a program starts, often before its frame is mapped.
    std::unique_ptr<VBoxOnTop> onTop;
};

// Runs the upgrade the confirmed dialog describes (UpgradeDatabaseSchema over the dialog, with
// ".keeper" of its config folder) from the scripts of the sql folder; true when the schema
// reached the target version.
bool UpdateDatabaseSchema(VUpdateDBDialog& dialog,
                          const VFileName& sqlFolder = VProgramFolders::Instance().GetSqlFolder());
