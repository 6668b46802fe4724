#pragma once

// The dialog "Восстановление БД": a backup file and the database file to restore it into. It only
// checks the names (ConfirmRestore); the caller runs it modally and on wxID_OK restores the
// backup as `files` gives it. "Отмена" or closing gives wxID_CANCEL with `files` as it was.

#include "uilib/databasedialogs/serviceconfirmations.h"

#include <wx/dialog.h>

#include <string>

class VFilePicker;

class VRestoreDatabaseDialog : public wxDialog
{
public:
    // The backup's browse starts in the folder, when one is given.
    explicit VRestoreDatabaseDialog(wxWindow* parent, const std::wstring& backupFolder = {});

    // The names and the backup's format generation, set on OK.
    VRestoreFiles files;

private:
    void OnOk(wxCommandEvent& event);

    VFilePicker* backupPicker = nullptr;
    VFilePicker* databasePicker = nullptr;
};
