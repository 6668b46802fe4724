#pragma once

#include <cairo.h>

#include <string>

class VArea;
class VDrawingDevice;

// The texts of the frame, grid and scale elements, in the current font, size and colour.

// Width and height of the text's extents.
struct VTextSize
{
    double width = 0;
    double height = 0;
};
VTextSize MeasureText(cairo_t* cr, const std::wstring& text);

// Shows the text with its base line starting at x, y.
void ShowTextAt(cairo_t* cr, double x, double y, const std::wstring& text);
// Shows the text from x, y turned about that point by the angle in radians: pi / 2 makes it read
// downwards. The turn does not outlive the call.
void ShowTurnedTextAt(cairo_t* cr, double x, double y, double angle, const std::wstring& text);
// Shows the text right-aligned in the bottom right corner of the area, 0.1 cm from both edges,
// clipped to the area.
void ShowInBottomRightCorner(cairo_t* cr, const VArea& area, const VDrawingDevice& device, const std::wstring& text);
