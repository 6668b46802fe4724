#pragma once

// Keeps the keyboard with a window the user sees. A pane or page hidden under the window that has
// the focus leaves the toolkit with no focused window at all: every key after it, the program's
// own command keys included, then goes nowhere until the user clicks into a control. A keeper is
// made before windows are hidden; at its end, when the window that had the focus is no longer
// shown, the focus goes to the window the fallback names (when it is shown). GUI thread only.

#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>

class VFocusKeeper
{
public:
    // The fallback is asked at the end, once the windows are shown as they will be.
    explicit VFocusKeeper(std::function<wxWindow*()> fallback);
    ~VFocusKeeper();
    VFocusKeeper(const VFocusKeeper&) = delete;
    VFocusKeeper& operator=(const VFocusKeeper&) = delete;

private:
    std::function<wxWindow*()> fallback;
    wxWeakRef<wxWindow> focused;
};
