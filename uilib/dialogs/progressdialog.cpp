/*
 * Opens at most one progress window at a time and passes the bar updates on to it. Finish, also
 * run by the destructor, closes it, after which Start can open another.
 */
#include "uilib/dialogs/progressdialog.h"

#include "baselib/progress/progresswindow.h"

VProgressDialog::VProgressDialog(wxWindow* parent) : parent(parent)
{
}

VProgressDialog::~VProgressDialog()
{
    Finish();
}

void VProgressDialog::Start(int bars, const std::wstring& title)
{
    if (window)
        return;
    // A negative count becomes 0, as the cast alone would turn -1 into a huge number of bars.
    window = new VProgressWindow(bars < 0 ? 0u : static_cast<unsigned>(bars), title, true, parent);
}

void VProgressDialog::Finish()
{
    if (!window)
        return;
    window->Hide();
    window->Destroy();
    // Cleared so that a second Finish does nothing.
    window = nullptr;
}

void VProgressDialog::SetRange(int bar, int maximum)
{
    if (window && bar >= 0)
        window->SetRange(static_cast<unsigned>(bar), maximum);
}

void VProgressDialog::SetPosition(int bar, int value)
{
    if (window && bar >= 0)
        window->SetPosition(static_cast<unsigned>(bar), value);
}

void VProgressDialog::SetMessage(int bar, const std::wstring& text)
{
    if (window && bar >= 0)
        window->SetMessage(static_cast<unsigned>(bar), text.c_str());
}

bool VProgressDialog::GetStopFlag()
{
    return window && window->GetStopFlag();
}
