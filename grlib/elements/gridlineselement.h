#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;

// The value grid of an axes: thin dashed lines at every grid step of the visible data window,
// a separate line at zero and, when asked, the values beside them. The step is one scale unit
// (a line per centimetre), or half of it when the window is at most 2 cm long.
//
// Each walk starts at the first multiple of the step inside the visible window, stops at its end
// and draws at most MAX_GRID_LINES lines, so its cost does not grow with the distance of the view
// from zero, and a window that rounding makes endless (values near 3.4e38, where y + step equals
// y) or that is not finite draws a bounded number of lines or none.

// More than a page of any size needs.
constexpr int MAX_GRID_LINES = 500;

// The grid step of a visible span in data units at a scale in data units per centimetre.
double GetGridStep(double span, double scale);
// "%0.1f" for a span of more than 10 data units, else "%0.2f".
const wchar_t* GetGridLabelFormat(double span);

// Vertical lines across X, clipped to the area's left and right edges only, so that the values,
// turned to read downwards, hang below the area. A line on either edge is not drawn. Without
// lines only the values are drawn, where the lines would stand.
class VGridLinesXElement : public VElement
{
public:
    // Null axes raise the null-pointer error.
    VGridLinesXElement(std::shared_ptr<VAxes> axes, bool showLabels, bool showLines = true);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VAxes> axes;
    bool showLabels;
    bool showLines;
};

// Horizontal lines across Y, unclipped, with the values left of the area (side -1) or right of
// it (any other side). A line on the top or bottom edge is drawn; a value that rounds to the
// zero line is not drawn twice.
class VGridLinesYElement : public VElement
{
public:
    // Null axes raise the null-pointer error.
    VGridLinesYElement(std::shared_ptr<VAxes> axes, bool showLabels, int labelSide);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VAxes>& GetAxes() const { return axes; }
    bool ShowsLabels() const { return showLabels; }
    int GetLabelSide() const { return labelSide; }

private:
    std::shared_ptr<VAxes> axes;
    bool showLabels;
    int labelSide;
};
