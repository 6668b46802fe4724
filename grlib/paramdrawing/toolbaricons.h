#pragma once

#include "grlib/actions/coordinateicons.h"

#include <array>

// The 22 x 22 XPM pictures of the parameter chart's tool-bar buttons (transparent background),
// one per subject; tools of different kinds that do the same thing share a picture. The
// pictures the coordinate and mark-list buttons already have are used as they are.

// A floppy disk: saving the changes.
inline const char* const* const SAVE_ICON = SAVE_CHANGES_ICON;
// Axes with a value written at a mark: the pointer's read-out.
extern const char* const CURSOR_ICON[];
// Lightning bolts: automatic marking (yellow), from the passport or earlier trips (red), from the
// zero lines (green), optimisation (blue).
extern const char* const AUTOMATIC_ICON[];
extern const char* const FROM_PASSPORT_ICON[];
extern const char* const FROM_ZERO_LINES_ICON[];
extern const char* const OPTIMISE_ICON[];
// A red cross: deleting every mark.
inline const char* const* const DELETE_ICON = DELETE_ALL_ICON;
// The ratio 1:10 over a scale bar: choosing the X scale.
extern const char* const SCALE_ICON[];
// A blue plus and a blue minus.
extern const char* const ZOOM_IN_ICON[];
extern const char* const ZOOM_OUT_ICON[];

// Every picture of the tool bar under its name, for the lists that show or check them.
struct VToolbarIcon
{
    const char* name;
    const char* const* picture;
};

extern const std::array<VToolbarIcon, 14> TOOLBAR_ICONS;
