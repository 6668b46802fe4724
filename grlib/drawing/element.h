#pragma once

#include "grlib/drawing/eventhandler.h"

#include <cairo.h>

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

    // Paints the element as a layer does: PrePaint, Paint, then a cairo error raises with
    // cairo's text (the state PrePaint saved is left as it is), else PostPaint. Elements that
    // hold other elements paint them with it.
    void Draw(cairo_t* cr);
};
