/*
 * Runs a modal save dialog and holds the path between runs, so that a path set or chosen before is
 * proposed the next time. Cancel keeps the old path, so only the result of ShowModal tells whether
 * GetPath is a new choice.
 */
#include "uilib/dialogs/savefiledialog.h"

#include <wx/filedlg.h>

VSaveFileDialog::VSaveFileDialog(wxWindow* parent, const std::wstring& message, const std::wstring& wildcard)
    : parent(parent), message(message), wildcard(wildcard)
{
}

bool VSaveFileDialog::ShowModal()
{
    wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        dialog.SetPath(path);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

void VSaveFileDialog::SetWildcard(const std::wstring& value)
{
    wildcard = value;
}

std::wstring VSaveFileDialog::GetWildcard() const
{
    return wildcard;
}

void VSaveFileDialog::SetPath(const std::wstring& chosen)
{
    path = chosen;
}

std::wstring VSaveFileDialog::GetPath() const
{
    return path;
}
