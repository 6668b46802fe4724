/*
 * Checks that a command has one file to work on and tells the user when it has none or several;
 * callers must stop on nullopt, as the box was already shown.
 */
#include "admin/fileselection.h"

#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

void ShowNoFileSelected(wxWindow* parent, VNoFileBox box)
{
    const wchar_t text[] = L"Необходимо выделить один файл";
    if (box == VNoFileBox::PLAIN)
        ShowMessageBox(text, MESSAGE_CAPTION, wxOK, parent);
    else
        ShowMessageBox(text, L"Внимание", wxOK | wxICON_WARNING, parent);
}

std::optional<VFileName> SingleSelectedFile(const std::vector<VFileName>& files, wxWindow* parent, VNoFileBox box)
{
    if (files.size() == 1)
        return files.front();
    ShowNoFileSelected(parent, box);
    return std::nullopt;
}
