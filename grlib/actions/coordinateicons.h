#pragma once

// The tool-bar pictures of the coordinate, mark-list and saving actions: 22 x 22 XPM images
// (transparent background), one per button.

extern const char* const SHIFT_LEFT_ICON[];
extern const char* const SHIFT_RIGHT_ICON[];
extern const char* const COMPRESS_ICON[];
extern const char* const STRETCH_ICON[];
// A km post and the straight line of the correction.
extern const char* const AUTOCORRECTION_ICON[];
// A km post and a broken line.
extern const char* const AUTOCORRECTION_NONLINEAR_ICON[];
extern const char* const SAVE_CHANGES_ICON[];
extern const char* const DELETE_ALL_ICON[];
