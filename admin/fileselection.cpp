#include "admin/fileselection.h"

#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

void ShowNoFileSelected(wxWindow* parent)
{
    ShowMessageBox(L"Необходимо выделить один файл", L"Внимание", wxOK | wxICON_WARNING, parent);
}

std::optional<VFileName> SingleSelectedFile(const std::vector<VFileName>& files, wxWindow* parent)
{
    if (files.size() == 1)
        return files.front();
    ShowNoFileSelected(parent);
    return std::nullopt;
}
