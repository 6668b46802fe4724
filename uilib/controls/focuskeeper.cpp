#include "uilib/controls/focuskeeper.h"

VFocusKeeper::VFocusKeeper(std::function<wxWindow*()> fallback)
    : fallback(std::move(fallback)), focused(wxWindow::FindFocus())
{
}

VFocusKeeper::~VFocusKeeper()
{
    // Without a focused window at the start (another program active) there is nothing to keep.
    if (!focused || focused->IsShownOnScreen())
        return;
    wxWindow* const target = fallback ? fallback() : nullptr;
    if (target != nullptr && target->IsShownOnScreen())
        target->SetFocus();
}
