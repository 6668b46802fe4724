#pragma once

// The 22 × 22 XPM pictures of the tool-bar buttons of the curve-list actions, each the curvature
// outline of a curve with a sign of what the button does.

// Crossed out: "Удалить все кривые".
extern const char* const DELETE_ALL_CURVES_XPM[];
// A mark at each break of the outline: "Автоматическая разметка".
extern const char* const AUTOMARK_CURVES_XPM[];
// On a page: "Разметка по паспорту".
extern const char* const TRANSFER_APRINFO_CURVES_XPM[];
// Over a dashed zero line: "Разметка по нулевым линиям".
extern const char* const TRANSFER_ZEROLINES_CURVES_XPM[];
// With a tick: "Оптимизация кривых".
extern const char* const OPTIMIZE_CURVES_XPM[];
