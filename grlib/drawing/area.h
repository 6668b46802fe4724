#pragma once

#include "grlib/drawing/eventhandler.h"

#include <cairo.h>

// Which sides of the rectangle ClipAndTranslate takes from the area; the others come from the
// current clip. A graph whose curve may leave its area at the top and bottom clips with
// CLIP_LEFT | CLIP_WIDTH.
constexpr int CLIP_TOP = 1;
constexpr int CLIP_HEIGHT = 2;
constexpr int CLIP_LEFT = 4;
constexpr int CLIP_WIDTH = 8;
constexpr int CLIP_AREA = CLIP_TOP | CLIP_HEIGHT | CLIP_LEFT | CLIP_WIDTH;

// A rectangle of the drawing, in whole drawing pixels, in which elements paint through the
// axes built on it. Active while the pointer is inside it; a new area lies at 0, 0 with size
// 0 x 0 and is not active. Areas are shared by the drawing's handlers, the sizers, the axes
// and the elements.
class VArea : public VEventHandler, public VActiveObject
{
public:
    VArea();

    // Stored as whole pixels (floor).
    void SetPosition(double x, double y);
    void SetSize(double w, double h);

    double GetLeft() const { return left; }
    double GetTop() const { return top; }
    double GetWidth() const { return width; }
    double GetHeight() const { return height; }

    double ToLocalX(double x) const { return x - left; }
    double ToLocalY(double y) const { return y - top; }
    double ToDrawingX(double x) const { return x + left; }

    // Strictly inside on all four sides: a point on an edge is outside.
    bool Contains(double x, double y) const;

    // Saves the cairo state, clips to the rectangle whose sides the flags take from the area
    // (the others from the current clip) and moves the origin to the area's top left corner,
    // whatever the flags. The element restores the state in its PostPaint. A cairo error raises.
    void ClipAndTranslate(cairo_t* cr, int flags) const;

    // A pointer move makes the area active exactly when it is inside; every event asks for a
    // repaint.
    bool ProcessEvent(VEvent& event) override;

private:
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
