#pragma once

#include <cairo.h>

#include <memory>
#include <string>

class VAxes;

// Where PlaceLabel puts a text against its point.
constexpr int LABEL_ABOVE = 0;
constexpr int LABEL_BELOW = 1;
constexpr int LABEL_LEFT = 2;
constexpr int LABEL_RIGHT = 3;
// At the area's bottom edge, inside (the base line on the edge when the offset is 0) and outside.
constexpr int LABEL_BOTTOM_INSIDE = 4;
constexpr int LABEL_BOTTOM_OUTSIDE = 5;
// At the area's top edge, outside and inside.
constexpr int LABEL_TOP_OUTSIDE = 6;
constexpr int LABEL_TOP_INSIDE = 7;

constexpr int LABEL_HORIZONTAL = 0;
constexpr int LABEL_VERTICAL = 1;

// Shows the text in the current font and colour beside the pixel point x, y of the axes' area
// (relative to the area, as after its ClipAndTranslate), the offset in centimetres away from it.
// A vertical text (LABEL_VERTICAL) reads upwards; its rotation stays in effect, so callers wrap
// the call in a cairo save and restore. An unknown placement shows the text at the current point.
void PlaceLabel(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double x, double y, const std::wstring& text,
                int orientation, int placement, double offset);
