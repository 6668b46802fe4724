#include "uilib/databasedialogs/createbasefrombackupdialog.h"

#include "uilib/controls/filepicker.h"
#include "uilib/databasedialogs/databasefiletypes.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstddef>

namespace {

// The row after "Название базы" and "Сервер".
constexpr std::size_t BACKUP_ROW_ITEM = 4;

} // namespace

VCreateBaseFromBackupDialog::VCreateBaseFromBackupDialog(wxWindow* parent, const VDatabaseDescription& description)
    : VEditBaseDialog(parent, description, true)
{
    auto* label = new wxStaticText(this, wxID_ANY, L"Резервная копия");
    backupPicker = new VFilePicker(this, VFilePickerKind::OPEN, L"Резервная копия", BACKUP_FILE_TYPES);
    grid->Insert(BACKUP_ROW_ITEM, label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Insert(BACKUP_ROW_ITEM + 1, backupPicker, 1, wxEXPAND);
    // Tab order as the rows stand: after the server's text.
    label->MoveAfterInTabOrder(grid->GetItem(BACKUP_ROW_ITEM - 1)->GetWindow());
    backupPicker->MoveAfterInTabOrder(label);
    // Every row shares the height the dialog is given beyond its fit.
    for (std::size_t row = 0; row < grid->GetItemCount() / 2; ++row)
        if (!grid->IsRowGrowable(row))
            grid->AddGrowableRow(row);
    GetSizer()->SetSizeHints(this);
    Centre();
}

std::wstring VCreateBaseFromBackupDialog::GetBackupPath() const
{
    return backupPicker->GetPath();
}
