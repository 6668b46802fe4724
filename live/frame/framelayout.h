#pragma once

// Where the live main frame puts its panes and itself, from the display and the live settings:
// the pane layout by the display's width and the layout switches, and the window's placement by
// the display's size and the stored size. Plain functions, so that every screen can be tried.

#include <wx/gdicmn.h>

#include <string>

// The pane layouts; the values are the ride-information panel's forms.
enum class VLiveLayout
{
    COMPACT = 0,
    STANDARD = 1,
    WIDE = 2,
};

struct VLiveLayoutChoice
{
    VLiveLayout layout = VLiveLayout::STANDARD;
    // The warning logged when the display forces a smaller layout than the switches ask for;
    // empty when it does not.
    std::wstring warning;
};

inline constexpr wchar_t COMPACT_FORCED_WARNING[] =
    L"Ширина экрана менее 1280 точек. Принудительно включено компактное отображение.";
inline constexpr wchar_t STANDARD_FORCED_WARNING[] =
    L"Ширина экрана менее 1920 точек. Принудительно включено стандартное отображение.";

// Compact with CompactMode or a display at most 1280 pixels wide; wide with ExpandedMode on a
// display at least 1920 pixels wide; standard otherwise.
VLiveLayoutChoice ChooseLiveLayout(int displayWidth, bool compactMode, bool expandedMode);

struct VLiveWindowPlacement
{
    bool maximized = false;
    // The size to give the frame (and to store); the stored one when maximised.
    wxSize size;
};

// A maximised frame keeps the stored size; otherwise the width is at most the display's and the
// height leaves 50 pixels of the display free.
VLiveWindowPlacement PlaceLiveWindow(const wxSize& display, bool maximized, const wxSize& stored);
