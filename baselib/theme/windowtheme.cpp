#include "baselib/theme/windowtheme.h"

#include "baselib/log/log.h"

#include <wx/msgdlg.h>
// After the box base it needs.
#include <wx/generic/msgdlgg.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <atomic>
#include <utility>

namespace {

std::atomic<bool> darkTheme{false};

bool IsSystemAppearanceDark()
{
    return wxSystemSettings::GetAppearance().IsDark();
}

VAppearanceFunction& AppearanceFunction()
{
    static VAppearanceFunction function = IsSystemAppearanceDark;
    return function;
}

// The colour database's value of the name: the toolkit's own parser would give other values.
wxColour Named(const wchar_t* name)
{
    return wxTheColourDatabase->Find(name);
}

bool UsesDarkPalette()
{
    return darkTheme && IsDarkSystemAppearance();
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

bool IsDarkSystemAppearance()
{
    return AppearanceFunction()();
}

VAppearanceFunction SetAppearanceFunction(VAppearanceFunction function)
{
    VAppearanceFunction previous = std::move(AppearanceFunction());
    AppearanceFunction() = function ? std::move(function) : VAppearanceFunction(IsSystemAppearanceDark);
    return previous;
}

VThemeColours::VThemeColours(const wxWindow* window)
    : ErrorText(192, 0, 0),
      WarningText(0, 0, 255),
      DebugText(128, 128, 128),
      Text(UsesDarkPalette() ? Named(L"white") : window->GetForegroundColour()),
      AccentText(Named(UsesDarkPalette() ? L"light blue" : L"navy")),
      Background(UsesDarkPalette() ? Named(L"dark grey") : window->GetBackgroundColour()),
      ErrorBackground(UsesDarkPalette() ? wxColour(92, 0, 0) : wxColour(255, 192, 192)),
      InfoBackground(UsesDarkPalette() ? wxColour(0, 0, 92) : wxColour(192, 192, 255)),
      NeutralBackground(Named(UsesDarkPalette() ? L"dim grey" : L"light grey")),
      Grey(Named(L"grey"))
{
}

const wxColour& VThemeColours::GetColour(int role) const
{
    switch (role)
    {
    case 0:
        return ErrorText;
    case 1:
        return WarningText;
    case 2:
        return DebugText;
    case 3:
        return Text;
    case 4:
        return AccentText;
    case 5:
        return Background;
    case 6:
        return NeutralBackground;
    case 7:
        return Grey;
    case 8:
        return ErrorBackground;
    case 9:
        return InfoBackground;
    default:
        return wxNullColour;
    }
}

void ApplyWindowTheme(wxWindow* window)
{
    if (window && darkTheme)
        ApplyThemeColours(window);
}

void ApplyThemeColours(wxWindow* window)
{
    if (!window || !darkTheme)
        return;
    // Taken before the children change anything.
    const VThemeColours colours(window);
    for (wxWindow* child : window->GetChildren())
        ApplyThemeColours(child);
    window->SetBackgroundStyle(wxBG_STYLE_COLOUR);
    // False also when the colour was the window's already.
    if (!window->SetBackgroundColour(colours.Background))
        VLogStream(LOG_LEVEL_DEBUG) << L"Не удалось установить цвет фона [" << window->GetName().ToStdWstring() << L"]";
    if (!window->SetForegroundColour(colours.Text))
        VLogStream(LOG_LEVEL_DEBUG) << L"Не удалось установить цвет текста [" << window->GetName().ToStdWstring() << L"]";
}

int ShowThemedMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent, int x,
                         int y)
{
    // The generic box: its text and buttons are windows of its own that take the colours, where
    // the toolkit's native box would keep its own. It builds them when it is shown, so the
    // colours follow at its initialisation.
    wxGenericMessageDialog dialog(parent, message, caption, style, wxPoint(x, y));
    dialog.Bind(wxEVT_INIT_DIALOG, [&dialog](wxInitDialogEvent& event) {
        ApplyThemeColours(&dialog);
        event.Skip();
    });
    return dialog.ShowModal();
}
