#pragma once

// The database description editor opened for a new database, with one more row, "Резервная
// копия", for the backup to create it from. Its OK is the editor's (wxID_SAVE with the accepted
// description); the backup name is not checked here, the restore that follows reports a backup
// it cannot read.

#include "uilib/databasedialogs/editbasedialog.h"

class VFilePicker;

class VCreateBaseFromBackupDialog : public VEditBaseDialog
{
public:
    VCreateBaseFromBackupDialog(wxWindow* parent, const VDatabaseDescription& description);

    std::wstring GetBackupPath() const;

private:
    VFilePicker* backupPicker = nullptr;
};
