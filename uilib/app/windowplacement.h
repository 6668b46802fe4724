#pragma once

// Where a top-level window with no remembered geometry opens. Maximising needs a window manager:
// without one (a virtual display, a kiosk session on the car) the toolkit leaves a window at its
// default 400x250, so every window is given a usable size of its own before it is maximised.

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;
class wxWindow;

// The wanted size where given (cut to the work area), else nine tenths of the work area; centred
// on the work area.
wxRect OpeningPlace(const wxRect& workArea, const wxSize& wanted = wxDefaultSize);

// The work area (the display less the desktop's panels) of the display that shows the window, or
// what the work-area function in force gives.
wxRect DisplayWorkArea(const wxWindow& window);

// Replaces the work area that every window is placed in, so that a window can be tried for a
// display of any size on a larger screen; returns the function in force before. An empty function
// brings back the displays' own. GUI thread only.
using VWorkAreaFunction = std::function<wxRect()>;
VWorkAreaFunction SetWorkAreaFunction(VWorkAreaFunction function);

// Gives the window its opening place on its display. Before the window is shown.
void PlaceOnDisplay(wxTopLevelWindow& window, const wxSize& wanted = wxDefaultSize);

// Makes the window ready to be shown at its own size also under a window manager, never first in
// a stand-in size of a few pixels, where its menu and tool bars cannot fit. Just before its first
// Show; nothing once it is shown.
void RealizeBeforeShow(wxTopLevelWindow& window);

// Shows the window (RealizeBeforeShow first), then asks the window manager to maximise it. Asked before the window is
// mapped, the toolkit would mark it maximised even where no window manager did so.
void ShowMaximized(wxTopLevelWindow& window);
