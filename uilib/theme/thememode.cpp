/*
 * Turns two stored options into theme choices: a dark-theme switch fixed on first use and an
 * appearance mode looked up on each call.
 */
#include "uilib/theme/thememode.h"

#include "baselib/core/singleton.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/options/systemoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

bool IsDarkThemeValue(double value)
{
    // NaN compares unequal to everything, so it counts as on.
    return value != 0.0;
}

bool IsDarkThemeEnabled()
{
    // The static initialiser runs once, so the window theme is set once and later option changes
    // have no effect.
    static const bool enabled = [] {
        const bool on = IsDarkThemeValue(DebugOptionValue<debugtags::DEBUG_DARK_THEME>());
        SetDarkWindowTheme(on);
        return on;
    }();
    return enabled;
}

int GetUIThemeMode()
{
    const VOption& theme = VSingleton<VSystemOptions>::Instance().GetOption(L"UI_THEME");
    if (theme.IsValue(L"светлая"))
        return 1;
    if (theme.IsValue(L"тёмная"))
        return 2;
    return 0;
}
