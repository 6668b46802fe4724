/*
 * Runs a modal folder dialog that starts in the stored folder while it exists, and stores the pick
 * on OK. Cancel keeps the former path, so GetPath alone does not show a new choice.
 */
#include "uilib/dialogs/selectdirdialog.h"

#include "uilib/dialogs/filechooser.h"

#include <wx/dirdlg.h>

VSelectDirDialog::VSelectDirDialog(wxWindow* parent, const std::wstring& message) : parent(parent), message(message)
{
}

bool VSelectDirDialog::ShowModal()
{
    wxDirDialog dialog(parent, message, FolderChooserStart(path), wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

void VSelectDirDialog::SetPath(const std::wstring& chosen)
{
    path = chosen;
}

std::wstring VSelectDirDialog::GetPath() const
{
    return path;
}
