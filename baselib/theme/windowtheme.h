#pragma once

// The window theme of the user interface: an optional dark palette. The dark theme is off unless
// the user interface turns it on; its dark colours show only while the system appearance is dark
// as well. The dark title bar asked for on Windows does not exist here.

#include <wx/colour.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

void SetDarkWindowTheme(bool on);
bool IsDarkWindowTheme();

// Tells whether the system appearance is dark; wxSystemSettings::GetAppearance().IsDark() unless
// replaced.
using VAppearanceFunction = std::function<bool()>;
bool IsDarkSystemAppearance();
// Replaces the appearance function of the process and returns the one in force before; an empty
// function brings back the system's.
VAppearanceFunction SetAppearanceFunction(VAppearanceFunction function);

// The colours one window is drawn with: the dark palette while the dark theme is on and the
// system appearance is dark, otherwise the light one, whose text and background are the window's
// own colours as they are when the palette is built.
struct VThemeColours
{
    explicit VThemeColours(const wxWindow* window);

    // The colour of a role: 0 to 5 are ErrorText to Background, 6 NeutralBackground, 7 Grey,
    // 8 ErrorBackground, 9 InfoBackground; wxNullColour for any other role.
    const wxColour& GetColour(int role) const;

    wxColour ErrorText;
    wxColour WarningText;
    wxColour DebugText;
    wxColour Text;
    wxColour AccentText;
    wxColour Background;
    wxColour ErrorBackground;
    wxColour InfoBackground;
    wxColour NeutralBackground;
    wxColour Grey;
};

// Gives a top-level window and all its children the theme's colours; does nothing while the dark
// theme is off. Never fails.
void ApplyWindowTheme(wxWindow* window);
// The colours of the theme for the window and, first, for each of its children; does nothing
// while the dark theme is off. A colour a window refuses is noted in the log and left.
void ApplyThemeColours(wxWindow* window);

// A modal message box themed before it is shown, with the arguments of wxMessageBox; returns the
// button pressed as a dialog result (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL).
int ShowThemedMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent, int x,
                         int y);
