#pragma once

// The dialog "Исправление БД": the damaged database file, a temporary backup file and the file of
// the repaired database. It only asks and checks the names (ConfirmRepair); the caller runs it
// modally and on wxID_OK repairs the database as `files` gives it. "Отмена", closing or the
// answer No gives wxID_CANCEL with `files` as it was.

#include "uilib/databasedialogs/serviceconfirmations.h"

#include <wx/dialog.h>

#include <string>

class VFilePicker;

class VRepairDatabaseDialog : public wxDialog
{
public:
    // The damaged file's field starts with the path, when one is given.
    explicit VRepairDatabaseDialog(wxWindow* parent, const std::wstring& damagedFile = {});

    // The three names, set on OK.
    VRepairFiles files;

private:
    void OnOk(wxCommandEvent& event);

    VFilePicker* damagedPicker = nullptr;
    VFilePicker* temporaryPicker = nullptr;
    VFilePicker* repairedPicker = nullptr;
};
