#pragma once

// The window theme of the user interface. The dark theme is off unless the user interface
// turns it on; the dark title bar it asks for on Windows does not exist here.

class wxWindow;

void SetDarkWindowTheme(bool on);
bool IsDarkWindowTheme();

// Gives a top-level window and all its children the theme's colours. Never fails.
void ApplyWindowTheme(wxWindow* window);
