/*
 * Builds each symbol as a path in centimetres from the anchor at y 0, with negative y upwards,
 * then strokes or fills it through a pen that also reports the box. The two line symbols share one
 * routine and differ in the sign of an offset.
 */
#include "grlib/glyphs/profilelinepainters.h"

#include "grlib/glyphs/glyphpen.h"

namespace {

// Each end of the crossbar joined to a circle of 0.05 cm centred `offset` from it.
VGlyphBox DrawLine(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double offset)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(2.3);
    pen.Segment(-0.5, -2.3, 0.5, -2.3);
    for (double x : {-0.5, 0.5}) {
        // Starts a new subpath at the crossbar's end, so that the line leading into the arc comes
        // from there and not from the previous shape.
        pen.MoveTo(x, -2.3);
        pen.Arc(x, -2.3 + offset, 0.05, 0, 360);
    }
    pen.Stroke();
    return pen.GetBox();
}

} // namespace

VGlyphBox DrawCommunicationLineProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // The offset equals the radius: the centre is at -2.35 and the circle spans -2.4 to -2.3, just
    // touching the bar.
    return DrawLine(cr, axes, -0.05);
}

VGlyphBox DrawPowerLineProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawLine(cr, axes, 0.05);
}

VGlyphBox DrawFootBridgeProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(3.2);
    pen.Polyline({{-0.5, -3.4}, {-0.5, -3.2}, {0.5, -3.2}, {0.5, -3.4}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawOverpassProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(3.2);
    pen.Polyline({{-0.5, -2.8}, {-0.5, -3.0}, {0.5, -3.4}, {0.5, -3.6}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawTubingProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(2.5);
    pen.Circle(0, -2.5, 0.1);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawTube3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(2.5);
    pen.LineTo(-0.1, -2.5);
    // In y-down space, 180 to 360 degrees runs over the top from left to right, so the dome's flat
    // side lies on the stem's end.
    pen.Arc(0, -2.5, 0.1, 180, 360);
    pen.LineTo(0, -2.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawTube4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen stem(cr, *axes);
    stem.Stem(2.0);
    // Must be read before the rectangles join the path, or the box would reach up to -2.8.
    const VGlyphBox box = stem.GetPathBox();
    stem.Rectangle(-0.2, 0.2, -2.8, -2.4);
    stem.Stroke();
    stem.Rectangle(-0.2, 0.2, -2.4, -2.0);
    stem.Fill();
    return box;
}
