/*
 * Turns glyph shapes given in centimetres around the anchor into cairo paths in pixels, y
 * downwards. Calls such as MoveTo, Arc or Capsule only add to the current path; a stroke or fill
 * then paints it and first widens the pen's box by its extents.
 */
#include "grlib/glyphs/glyphpen.h"

#include "grlib/axes/axes.h"

#include <algorithm>
#include <numbers>

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Any value other than 1, 0 included, counts as the left side.
int HalfSide(int side)
{
    return side == 1 ? 1 : -1;
}

} // namespace

VGlyphPen::VGlyphPen(cairo_t* cr, const VAxes& axes)
    : cr(cr), axes(axes), pixelsPerCm(axes.CmToPixelsY(1))
{
    // Drops a path left over in the context, which the first stroke would otherwise paint too.
    cairo_new_path(cr);
}

// Restates a horizontal length in vertical centimetres, the pen's unit. With 50 pixels per cm
// across and 40 down, H(2) is 100 / 40 = 2.5.
double VGlyphPen::H(double cm) const
{
    return FromPixels(axes.CmToPixelsX(cm));
}

double VGlyphPen::FromPixels(double px) const
{
    return px / pixelsPerCm;
}

void VGlyphPen::MoveTo(double x, double y)
{
    cairo_move_to(cr, Px(x), Px(y));
}

void VGlyphPen::LineTo(double x, double y)
{
    cairo_line_to(cr, Px(x), Px(y));
}

void VGlyphPen::Stem(double n)
{
    Segment(0, 0, 0, -n);
}

void VGlyphPen::Segment(double x1, double y1, double x2, double y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void VGlyphPen::Polyline(std::initializer_list<VPlanePoint> points)
{
    bool first = true;
    for (const VPlanePoint& point : points) {
        if (first)
            MoveTo(point.x, point.y);
        else
            LineTo(point.x, point.y);
        first = false;
    }
}

void VGlyphPen::Rectangle(double left, double right, double top, double bottom)
{
    cairo_rectangle(cr, Px(left), Px(top), Px(right - left), Px(bottom - top));
}

void VGlyphPen::Circle(double x, double y, double r)
{
    // Without a new sub-path cairo would join the current point to the start of the arc by a line.
    cairo_new_sub_path(cr);
    Arc(x, y, r, 0, 360);
}

void VGlyphPen::Arc(double x, double y, double r, double from, double to)
{
    cairo_arc(cr, Px(x), Px(y), Px(r), Radians(from), Radians(to));
}

void VGlyphPen::ArcNegative(double x, double y, double r, double from, double to)
{
    cairo_arc_negative(cr, Px(x), Px(y), Px(r), Radians(from), Radians(to));
}

void VGlyphPen::HalfDisc(double x, double y, double r, int side)
{
    cairo_new_sub_path(cr);
    const int s = HalfSide(side);
    // Side 1 runs from -90 to 90 degrees, through the right. Otherwise it is 90 to -90, which
    // cairo raises to 270, so the arc passes through the left.
    Arc(x, y, r, -90.0 * s, 90.0 * s);
}

void VGlyphPen::HalfDiscFrom(double x, double y, double r, int side, double startX, double startY)
{
    // Here the line that cairo draws from the current point to the arc is wanted.
    MoveTo(startX, startY);
    const int s = HalfSide(side);
    Arc(x, y, r, -90.0 * s, 90.0 * s);
}

// Expects ya above yb, that is ya <= yb: the first arc bulges upwards and the second downwards.
void VGlyphPen::Capsule(double x, double ya, double yb, double r)
{
    MoveTo(x - r, ya);
    Arc(x, ya, r, 180, 360);
    LineTo(x + r, yb);
    Arc(x, yb, r, 0, 180);
    Close();
}

void VGlyphPen::Close()
{
    cairo_close_path(cr);
}

void VGlyphPen::Stroke()
{
    // Has to come before the stroke, which clears the path.
    AddPathToBox();
    cairo_stroke(cr);
}

void VGlyphPen::StrokeKept()
{
    AddPathToBox();
    cairo_stroke_preserve(cr);
}

void VGlyphPen::Fill()
{
    AddPathToBox();
    cairo_fill(cr);
}

void VGlyphPen::FillKept()
{
    AddPathToBox();
    cairo_fill_preserve(cr);
}

void VGlyphPen::Clip()
{
    cairo_clip(cr);
}

VGlyphBox VGlyphPen::GetPathBox() const
{
    VGlyphBox path;
    cairo_path_extents(cr, &path.x1, &path.y1, &path.x2, &path.y2);
    return path;
}

void VGlyphPen::AddPathToBox()
{
    const VGlyphBox path = GetPathBox();
    // The first path replaces the zero box; merging would pull in the anchor, turning 5..9 into
    // 0..9.
    if (!hasBox) {
        box = path;
        hasBox = true;
        return;
    }
    box.x1 = std::min(box.x1, path.x1);
    box.y1 = std::min(box.y1, path.y1);
    box.x2 = std::max(box.x2, path.x2);
    box.y2 = std::max(box.y2, path.y2);
}
