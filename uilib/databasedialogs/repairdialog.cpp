#include "uilib/databasedialogs/repairdialog.h"

#include "uilib/controls/filepicker.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/filenamedialog.h"

VRepairDatabaseDialog::VRepairDatabaseDialog(wxWindow* parent, const std::wstring& damagedFile)
    : wxDialog(parent, wxID_ANY, L"Исправление БД", wxDefaultPosition, wxSize(440, 150))
{
    const std::vector<VFilePicker*> pickers =
        LayOutFileNameDialog(*this, {{L"Файл поврежденной БД", VFilePickerKind::OPEN, DATABASE_FILE_TYPES},
                                     {L"Временный файл", VFilePickerKind::SAVE, BACKUP_FILE_TYPES},
                                     {L"Файл восстановленной БД", VFilePickerKind::SAVE, DATABASE_FILE_TYPES}});
    damagedPicker = pickers[0];
    temporaryPicker = pickers[1];
    repairedPicker = pickers[2];
    damagedPicker->SetPath(damagedFile);
    Bind(wxEVT_BUTTON, &VRepairDatabaseDialog::OnOk, this, wxID_OK);
}

void VRepairDatabaseDialog::OnOk(wxCommandEvent&)
{
    const VRepairFiles chosen{damagedPicker->GetPath(), temporaryPicker->GetPath(), repairedPicker->GetPath()};
    const int result = ConfirmRepair(chosen, this);
    if (result == wxID_NONE)
        return;
    if (result == wxID_OK)
        files = chosen;
    EndModal(result);
}
