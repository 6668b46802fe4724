/*
 * Paints the profile symbols of signs, pennant crossings and gates as paths around the anchor at
 * (0, 0), with y growing downwards, so negative values lie above it. The painters put a pen on the
 * caller's cairo context, add shapes, stroke or fill them and hand back a box. The numbered signs
 * differ only in the lamp counts they give to DrawSign, and the numbered crossings in the
 * arguments they give to DrawCrossing. A crossing with a side mark turns to DrawStemUp before it
 * makes a pen when its side is 0.
 */
#include "grlib/glyphs/profilesignalpainters.h"

#include "grlib/glyphs/glyphpen.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/signalheads.h"

#include <initializer_list>

namespace {

// The heads hang down from this fixed height, so the mast's length follows from theirs.
constexpr double HEADS_TOP = -3.0;
constexpr double LAMP_RADIUS = 0.05;

// The mast up to the lowest head, then the heads from the top with their lamps; all stroked.
VGlyphBox DrawSign(cairo_t* cr, const std::shared_ptr<VAxes>& axes, std::initializer_list<int> heads)
{
    VGlyphPen pen(cr, *axes);
    // The mast stops at the bottom of the lowest head. For {2, 2, 1} the heads take 0.5 + 0.5 +
    // 0.3 = 1.3, which leaves a mast of 1.7. The next call must get the same list and top, or mast
    // and heads would no longer meet.
    pen.Stem(-(HEADS_TOP + SignalHeadsLength(heads)));
    BuildSignalHeads(pen, heads, HEADS_TOP);
    pen.Stroke();
    return pen.GetBox();
}

// A swallow-tailed pennant from the top down: the upper stripe outlined (with the pole for the
// first pennant), the lower one filled.
void StrokedPennant(VGlyphPen& pen, double top, bool withPole)
{
    if (withPole)
        pen.Polyline({{0, 0}, {0, top}, {1, top}, {0.9, top + 0.1}, {0, top + 0.1}});
    else
        pen.Polyline({{0, top}, {1, top}, {0.9, top + 0.1}, {0, top + 0.1}});
}

void FilledPennant(VGlyphPen& pen, double top)
{
    pen.Polyline({{0, top + 0.2}, {1, top + 0.2}, {0.9, top + 0.1}, {0, top + 0.1}});
}

// The pennants of 2.7 cm and, for two, 2.5 cm; the disc of the side under the lower one. The box
// is that of the pole with the first pennant, as of every glyph the path of its first stroke.
VGlyphBox DrawCrossing(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int pennants, bool disc, int side)
{
    VGlyphPen pen(cr, *axes);
    VGlyphBox box;
    // Both heights leave a gap of 0.2: one pennant ends at -2.5 and its disc begins at -2.05 -
    // 0.25 = -2.3, two end at -2.3 and the disc begins at -2.1.
    const double discY = pennants == 1 ? -2.05 : -1.85;
    for (int pennant = 0; pennant < pennants; ++pennant) {
        const double top = -2.7 + 0.2 * pennant;
        const bool last = pennant == pennants - 1;
        StrokedPennant(pen, top, pennant == 0);
        if (last && disc)
            pen.Circle(0, discY, 0.25);
        // Taken while the first path is still there, before Stroke; the second pennant leaves the
        // box as it is.
        if (pennant == 0)
            box = pen.GetPathBox();
        pen.Stroke();
        FilledPennant(pen, top);
        if (last && disc)
            pen.HalfDisc(0, discY, 0.25, side);
        pen.Fill();
    }
    return box;
}

// Only adds to the path, so the caller can put more shapes under the same stroke.
void Izostyk(VGlyphPen& pen)
{
    pen.Stem(2.3);
    pen.Segment(-0.15, -2.3, 0.15, -2.3);
    pen.Segment(-0.15, -2.25, -0.15, -2.35);
    pen.Segment(0.15, -2.25, 0.15, -2.35);
}

} // namespace

VGlyphBox DrawSign1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, axes, {1});
}

VGlyphBox DrawSign2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, axes, {2});
}

VGlyphBox DrawSign3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, axes, {3});
}

VGlyphBox DrawSign4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, axes, {4});
}

VGlyphBox DrawSign5Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, axes, {2, 2, 1});
}

VGlyphBox DrawGuide2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // The stem meets the capsule's lower end: -2.55 + 0.15 = -2.4.
    pen.Stem(2.4);
    pen.Capsule(0, -2.85, -2.55, 0.15);
    pen.Stroke();
    for (double y : {-2.85, -2.7, -2.55})
        pen.Circle(0, y, LAMP_RADIUS);
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawCrossing1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawCrossing(cr, axes, 1, false, 0);
}

VGlyphBox DrawCrossing2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    return DrawCrossing(cr, axes, 1, true, side);
}

VGlyphBox DrawCrossing3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawCrossing(cr, axes, 2, false, 0);
}

VGlyphBox DrawCrossing4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    if (side == 0)
        return DrawStemUp(cr, axes);
    return DrawCrossing(cr, axes, 2, true, side);
}

VGlyphBox DrawGateProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // The polyline ends at (-0.1, -3.1), which is the arc's start at 180 degrees, so the whole
    // outline is one unbroken line; the arc's crown lies at -3.2.
    pen.Polyline({{0, 0}, {0, -2.5}, {-0.1, -2.5}, {-0.1, -3.1}});
    pen.Arc(0, -3.1, 0.1, 180, 360);
    pen.LineTo(0.1, -2.5);
    pen.LineTo(0, -2.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawIzostyk1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    Izostyk(pen);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawIzostyk2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    Izostyk(pen);
    pen.Circle(0, -2.3, 0.2);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStolbik1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(2.3);
    pen.Circle(0, -2.3, LAMP_RADIUS);
    // FillKept leaves the path for the Stroke after it; the straight stem has no area, so only the
    // disc fills.
    pen.FillKept();
    pen.Stroke();
    return pen.GetBox();
}
