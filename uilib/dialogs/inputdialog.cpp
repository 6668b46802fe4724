/*
 * Asks for text in a modal dialog and keeps it for GetValue; a cancelled Ask stores the default,
 * so no earlier answer remains.
 */
#include "uilib/dialogs/inputdialog.h"

#include "uilib/messages/textentry.h"

VInputDialog::VInputDialog(wxWindow* parent) : parent(parent)
{
}

bool VInputDialog::Ask(const std::wstring& message, const std::wstring& defaultValue)
{
    VTextEntryDialog dialog(parent, L"", message, defaultValue);
    if (dialog.ShowModal() != wxID_OK)
    {
        value = defaultValue;
        return false;
    }
    value = dialog.GetValue().ToStdWstring();
    return true;
}

std::wstring VInputDialog::GetValue() const
{
    return value;
}
