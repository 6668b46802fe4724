#pragma once

// The colour theme the user chose: the hidden dark-theme debug option and the report option
// UI_THEME.

// Whether a DEBUG_DARK_THEME value turns the dark theme on: any non-zero value, and a value that
// is not a number.
bool IsDarkThemeValue(double value);
// Whether the dark theme is on for this process: DEBUG_DARK_THEME of the ".debug" file of the
// configuration folder, read on the first call, which also sets the window theme's switch.
bool IsDarkThemeEnabled();

// The application appearance of UI_THEME: 1 for "светлая", 2 for "тёмная", 0 (follow the
// system) for "системная" and any other text.
int GetUIThemeMode();
