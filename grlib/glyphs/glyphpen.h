#pragma once

#include "baselib/math/planepoint.h"
#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <initializer_list>

class VAxes;

// Builds a glyph's path around the origin of the context's user space in centimetres, converted
// with the vertical conversion of the axes; a size of the horizontal conversion goes through H
// first. Each stroke or fill starts a new path and widens the box by the extents of the path it
// used (without line width), so the box spans everything the painter drew.
class VGlyphPen
{
public:
    // Starts with an empty path.
    VGlyphPen(cairo_t* cr, const VAxes& axes);

    // Centimetres of the horizontal conversion in centimetres of the vertical one.
    double H(double cm) const;
    // Pixels in centimetres of the vertical conversion.
    double FromPixels(double px) const;

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // (0,0)-(0,-n): n cm straight up from the anchor.
    void Stem(double n);
    void Segment(double x1, double y1, double x2, double y2);
    // A connected sub-path through the points.
    void Polyline(std::initializer_list<VPlanePoint> points);
    // A closed sub-path from corner (left, top).
    void Rectangle(double left, double right, double top, double bottom);
    // A new sub-path from the rightmost point.
    void Circle(double x, double y, double r);
    // Joined to the current point, if any; angles in degrees, clockwise on the screen.
    void Arc(double x, double y, double r, double from, double to);
    void ArcNegative(double x, double y, double r, double from, double to);
    // The half on the right of the vertical diameter for side +1, on the left for any other, from
    // the arc's own start as a new sub-path.
    void HalfDisc(double x, double y, double r, int side);
    // The same, begun at the point given.
    void HalfDiscFrom(double x, double y, double r, int side, double startX, double startY);
    // Around the centres (x, ya) above and (x, yb) below: spans ya - r to yb + r.
    void Capsule(double x, double ya, double yb, double r);
    void Close();

    void Stroke();
    // Stroked, the path kept.
    void StrokeKept();
    void Fill();
    // Filled, the path kept.
    void FillKept();
    // Makes the path the clip and starts a new one.
    void Clip();

    const VGlyphBox& GetBox() const { return box; }
    // The extents of the path built so far.
    VGlyphBox GetPathBox() const;

private:
    double Px(double cm) const { return cm * pixelsPerCm; }
    void AddPathToBox();

    cairo_t* cr;
    const VAxes& axes;
    double pixelsPerCm;
    VGlyphBox box;
    bool hasBox = false;
};
