#include "baselib/theme/windowtheme.h"

#include "baselib/log/log.h"

#include <wx/window.h>

#include <atomic>

namespace {

std::atomic<bool> darkTheme{false};

void ApplyDarkColours(wxWindow* window)
{
    static const wxColour background(0x2B, 0x2B, 0x2B);
    static const wxColour text(0xE0, 0xE0, 0xE0);
    // False when the colour could not be set (or was set already): only noted in the log.
    if (!window->SetBackgroundColour(background) || !window->SetForegroundColour(text))
        VLogStream(LOG_LEVEL_DEBUG) << L"Не удалось установить цвета темы окна " << window->GetName().ToStdWstring();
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
