/*
 * Turns the display size, the layout switches and the stored size into a pane layout and a window
 * size by plain comparisons, without touching a window.
 */
#include "live/frame/framelayout.h"

#include <algorithm>

namespace {

// The room the desktop's panels take below the frame.
constexpr int DESKTOP_MARGIN = 50;

} // namespace

VLiveLayoutChoice ChooseLiveLayout(int displayWidth, bool compactMode, bool expandedMode)
{
    VLiveLayoutChoice choice;
    // A width of exactly 1280 becomes compact without a warning.
    if (!compactMode && displayWidth < 1280)
        choice.warning = COMPACT_FORCED_WARNING;
    else if (expandedMode && displayWidth < 1920)
        choice.warning = STANDARD_FORCED_WARNING;

    if (compactMode || displayWidth <= 1280)
        choice.layout = VLiveLayout::COMPACT;
    else if (expandedMode && displayWidth >= 1920)
        choice.layout = VLiveLayout::WIDE;
    else
        choice.layout = VLiveLayout::STANDARD;
    return choice;
}

VLiveWindowPlacement PlaceLiveWindow(const wxSize& display, bool maximized, const wxSize& stored)
{
    VLiveWindowPlacement placement{maximized, stored};
    if (maximized)
        return placement;
    placement.size.SetWidth(std::min(stored.GetWidth(), display.GetWidth()));
    // On a display 1080 high a stored 1060 becomes 1030, while 1030 stays; a stored -1 passes
    // through.
    if (display.GetHeight() < stored.GetHeight() + DESKTOP_MARGIN)
        placement.size.SetHeight(display.GetHeight() - DESKTOP_MARGIN);
    return placement;
}
