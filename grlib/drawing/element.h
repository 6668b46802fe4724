#pragma once

#include "grlib/drawing/eventhandler.h"

#include <cairo.h>

#include <optional>

// Rows of the drawing, in drawing pixels, that an element's paint stays within: from top to
// bottom, bottom excluded.
struct VPaintRows
{
    double top = 0;
    double bottom = 0;
};

// Everything a layer paints. A layer keeps its elements stably sorted by ascending depth and
// paints them from the last to the first, so the smallest depth ends on top, and among equal
// depths the element added first; events reach them in the sorted order. Active when built.
class VElement : public VEventHandler, public VActiveObject
{
public:
    // False: an element reacts to nothing unless it says so.
    bool ProcessEvent(VEvent& event) override;
    // Save and restore the cairo state around Paint.
    virtual void PrePaint(cairo_t* cr);
    virtual void PostPaint(cairo_t* cr);
    virtual void Paint(cairo_t* cr) = 0;
    // Whether the drawing-pixel position lies on the element; false unless it says so.
    virtual bool HitTest(double x, double y) const;
    virtual bool IsReserved() const;
    virtual int GetDepth() const;
    // The rows the element paints in, or none when it may paint anywhere; none unless it says
    // so. An element that names its rows is painted on them while the elements of other rows
    // paint on other threads (VDrawing::Paint), so it then reads only what no painter changes:
    // its axes and area, the device, the shared font faces and providers safe to read at once.
    virtual std::optional<VPaintRows> GetPaintRows() const;

    // Paints the element as a layer does: PrePaint, Paint, then a cairo error raises with
    // cairo's text (the state PrePaint saved is left as it is), else PostPaint. Elements that
    // hold other elements paint them with it.
    void Draw(cairo_t* cr);
};
