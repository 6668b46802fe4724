#pragma once

// The size a dialog or viewer opens with, relative to the primary display.

#include <wx/gdicmn.h>

// A display size scaled in both directions: kind 1 by 0.7, kind 2 by 0.9, any other kind by 0.5.
wxSize ScaleDialogSize(int kind, wxSize display);
// The primary display's size scaled for the kind.
wxSize GetDialogSize(int kind);
