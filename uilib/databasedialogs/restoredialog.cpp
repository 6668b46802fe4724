#include "uilib/databasedialogs/restoredialog.h"

#include "uilib/controls/filepicker.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/filenamedialog.h"

VRestoreDatabaseDialog::VRestoreDatabaseDialog(wxWindow* parent, const std::wstring& backupFolder)
    : wxDialog(parent, wxID_ANY, L"Восстановление БД", wxDefaultPosition, wxSize(450, 160))
{
    const std::vector<VFilePicker*> pickers =
        LayOutFileNameDialog(*this, {{L"Файл резервной копии", VFilePickerKind::OPEN, BACKUP_FILE_TYPES},
                                     {L"Файл базы данных", VFilePickerKind::SAVE, DATABASE_FILE_TYPES}});
    backupPicker = pickers[0];
    databasePicker = pickers[1];
    // A text ending in a separator is the folder the picker's file dialog opens in.
    if (!backupFolder.empty())
        backupPicker->SetPath(backupFolder.back() == L'/' ? backupFolder : backupFolder + L"/");
    Bind(wxEVT_BUTTON, &VRestoreDatabaseDialog::OnOk, this, wxID_OK);
}

void VRestoreDatabaseDialog::OnOk(wxCommandEvent&)
{
    // The names are kept only when they are accepted, so that a later "Отмена" leaves the
    // fields as they were.
    VRestoreFiles chosen{backupPicker->GetPath(), databasePicker->GetPath()};
    if (ConfirmRestore(chosen, this) != wxID_OK)
        return;
    files = chosen;
    EndModal(wxID_OK);
}
