/*
 * Keeps one process-wide dark flag and, while it is set, gives a window and its whole tree of
 * children fixed dark colours; setting the flag recolours nothing until ApplyWindowTheme is
 * called.
 */
#include "basewx/theme/windowtheme.h"

#include <wx/window.h>

#include <atomic>

namespace {

std::atomic<bool> darkTheme{false};

void ApplyDarkColours(wxWindow* window)
{
    static const wxColour background(0x2B, 0x2B, 0x2B);
    static const wxColour text(0xE0, 0xE0, 0xE0);
    window->SetBackgroundColour(background);
    window->SetForegroundColour(text);
    for (wxWindow* child : window->GetChildren())
        ApplyDarkColours(child);
}

} // namespace

void SetDarkWindowTheme(bool on)
{
    darkTheme = on;
}

bool IsDarkWindowTheme()
{
    return darkTheme;
}

void ApplyWindowTheme(wxWindow* window)
{
    if (window && darkTheme)
        ApplyDarkColours(window);
}
