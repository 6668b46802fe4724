/*
 * Paints the profile symbols of stations and buildings, with the anchor at (0, 0) and negative y
 * above it. Painters that mark a side first send side 0 to DrawStemUp, then draw an outline and a
 * filled part whose position depends on the side. Some pass the side straight to the pen's half
 * disc, others turn it into a sign that mirrors x or the arc's angles. Outline and fill are
 * separate paths, except where one path is filled and then stroked.
 */
#include "grlib/glyphs/profilestationpainters.h"

#include "grlib/glyphs/glyphpen.h"
#include "grlib/glyphs/profilepainters.h"

namespace {

// Gives the factor for mirroring. Everything but 1 becomes -1, 0 included, so the painters deal
// with side 0 before they ask.
int SideSign(int side)
{
    return side == 1 ? 1 : -1;
}

// Stem 4 continued by the half circle of the side around (0, -3.5).
void HalfCircleStation(VGlyphPen& pen, int s)
{
    pen.Stem(4);
    // For s = 1 the arc leaves the stem's tip at (0, -4) and passes the right side down to (0,
    // -3). For s = -1 cairo reads 90 to -90 as 90 to 270, so a line first runs back down the stem
    // to (0, -3) and the arc returns to the tip on the left.
    pen.Arc(0, -3.5, 0.5, -90.0 * s, 90.0 * s);
}

void BuildingFrame(VGlyphPen& pen)
{
    // The stem ends at the frame's lower edge, so the inside stays free for the callers' marks.
    pen.Stem(2);
    pen.Rectangle(-0.5, 0.5, -2.3, -2.0);
}

} // namespace

VGlyphBox DrawStation0Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    // The outer circle's top is at -3.6 - 0.6 = -4.2, the height of the stem.
    pen.Stem(4.2);
    pen.Circle(0, -3.6, 0.6);
    pen.Circle(0, -3.6, 0.5);
    pen.Stroke();
    pen.HalfDisc(0, -3.6, 0.5, side);
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawStation1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    const int s = SideSign(side);
    VGlyphPen pen(cr, *axes);
    // Half a ring between the radii 0.5 and 0.4. The arcs run in opposite senses, so the inner
    // half disc stays empty, and the lines along the axis join their ends for either value of s,
    // as on the left both arcs start at the opposite end.
    pen.MoveTo(0, -4);
    pen.Arc(0, -3.5, 0.5, -90.0 * s, 90.0 * s);
    pen.LineTo(0, -3.0);
    pen.LineTo(0, -3.1);
    pen.ArcNegative(0, -3.5, 0.4, 90.0 * s, -90.0 * s);
    pen.LineTo(0, -3.9);
    pen.LineTo(0, -4);
    pen.Fill();
    pen.Stem(4);
    pen.Circle(0, -3.5, 0.5);
    pen.Circle(0, -3.5, 0.4);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStation2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(4);
    pen.Circle(0, -3.5, 0.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStation3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    pen.HalfDiscFrom(0, -3.5, 0.5, side, 0, -4);
    pen.Fill();
    pen.Stem(4);
    pen.Circle(0, -3.5, 0.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStation4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    HalfCircleStation(pen, SideSign(side));
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStation5Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    HalfCircleStation(pen, SideSign(side));
    // Filling closes the half circle along the axis, and the kept path is then stroked together
    // with the stem.
    pen.FillKept();
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStation6Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    // A quarter ring below the crossbar, from x = 0.4 to 0.5 at the bar and from y = -3.6 to -3.5
    // on the axis. The left branch mirrors it, so the two arcs change direction as well.
    if (side == 1) {
        pen.MoveTo(0.4, -4);
        pen.LineTo(0.5, -4);
        pen.Arc(0, -4, 0.5, 0, 90);
        pen.LineTo(0, -3.6);
        pen.ArcNegative(0, -4, 0.4, 90, 0);
    } else {
        pen.MoveTo(-0.4, -4);
        pen.LineTo(-0.5, -4);
        pen.ArcNegative(0, -4, 0.5, 180, 90);
        pen.LineTo(0, -3.6);
        pen.Arc(0, -4, 0.4, 90, 180);
    }
    pen.Fill();
    // Up the stem, right along the bar, then 0 to 180 degrees through the lowest point at -3.5 and
    // back to the stem from the left.
    pen.Polyline({{0, 0}, {0, -4}, {0.5, -4}});
    pen.Arc(0, -4, 0.5, 0, 180);
    pen.LineTo(0, -4);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStation7Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(3.4);
    pen.Rectangle(-0.5, 0.5, -3.4, -3.0);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBuilding1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    pen.HalfDiscFrom(0, -2.25, 0.25, side, 0, -2.5);
    pen.Fill();
    pen.Stem(2.5);
    pen.Circle(0, -2.25, 0.25);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBuilding2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    const double s = SideSign(side);
    VGlyphPen pen(cr, *axes);
    pen.Stem(3);
    pen.Polyline({{0, -2.5}, {-0.5, -3}, {0.5, -3}, {0, -2.5}});
    pen.Stroke();
    // One half of the triangle just stroked, from the axis to the corner at x = 0.5 or -0.5.
    pen.Polyline({{0, -2.5}, {0, -3}, {0.5 * s, -3}, {0, -2.5}});
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawBuilding3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    VGlyphPen pen(cr, *axes);
    BuildingFrame(pen);
    pen.Stroke();
    // The same diagonal bounds both triangles: side 1 fills the part above it, at the right, any
    // other side the part below it, at the left.
    if (side == 1)
        pen.Polyline({{-0.5, -2.3}, {0.5, -2.0}, {0.5, -2.3}});
    else
        pen.Polyline({{-0.5, -2.3}, {0.5, -2.0}, {-0.5, -2.0}});
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawBuilding4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    const double s = SideSign(side);
    VGlyphPen pen(cr, *axes);
    BuildingFrame(pen);
    pen.Segment(-0.5, -2.3, 0.5, -2.0);
    pen.Segment(0.5, -2.3, -0.5, -2.0);
    pen.Stroke();
    // The diagonals cross at (0, -2.15), the middle of the frame, so this fills the quarter that
    // lies against the side's edge.
    pen.Polyline({{0, -2.15}, {0.5 * s, -2.0}, {0.5 * s, -2.3}});
    pen.Fill();
    return pen.GetBox();
}
