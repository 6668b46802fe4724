#pragma once

// The size of the display the live program runs on, read through one replaceable function, so
// that the start-up check and the frame's layouts can be tried for any screen without one of that
// size. GUI thread only.

#include <wx/gdicmn.h>

#include <functional>

using VDisplaySizeFunction = std::function<wxSize()>;

// The size the function in force gives (the toolkit's display size unless replaced).
wxSize GetLiveDisplaySize();
// Replaces the function and returns the one in force before; an empty function brings back the
// toolkit's display size.
VDisplaySizeFunction SetLiveDisplaySizeFunction(VDisplaySizeFunction function);
