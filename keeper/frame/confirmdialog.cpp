/*
 * Puts the question in a warning box; any result but wxYES counts as refusal.
 */
#include "keeper/frame/confirmdialog.h"

#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

bool VConfirmDialog::Confirm(const std::wstring& title, const std::wstring& question)
{
    return ShowMessageBox(question, title, wxYES_NO | wxICON_WARNING, nullptr) == wxYES;
}
