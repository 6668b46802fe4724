/*
 * Paints the plan symbols of station objects with the anchor at the origin, x along the track and
 * y down the screen. A painter usually creates a pen, adds shapes to its path, strokes or fills
 * them and returns the box the pen gathered; the Build helpers only add to the path. Symbols as
 * long as their object take the visible x range from the clip and cut or skip what lies outside
 * it, which bounds coordinates and work. Changes of colour, clip, dash and rotation stand between
 * cairo_save and cairo_restore, while the path itself outlives the restore.
 */
#include "grlib/glyphs/planpainters.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/glyphs/glyphpen.h"
#include "grlib/glyphs/signalheads.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

namespace {

constexpr std::uint32_t LIGHT_GREY = 0xC0C0C0FF;
constexpr std::uint32_t BLACK = 0x000000FF;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// Wider than any slanted stroke of a long symbol (0.7 cm for the gallery), so that a part cut off
// at the visible range lies wholly outside the clip.
constexpr double VISIBLE_MARGIN = 1;
// Pixels from the anchor beyond which cairo's fixed-point coordinates would wrap.
constexpr double COORDINATE_LIMIT = 1e6;
// The most hatch lines or ticks one loop draws, whatever the clip and the step.
constexpr int MAX_MARKS = 100000;

// The extents of the current path, all zero when there is none.
VGlyphBox PathBox(cairo_t* cr)
{
    // The extents come in the user space in force and take no account of the clip or the line
    // width.
    VGlyphBox box;
    cairo_path_extents(cr, &box.x1, &box.y1, &box.x2, &box.y2);
    return box;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// The x range of the clip in centimetres of the pen, widened by the margin and the line width.
struct VVisibleX
{
    // Has to run before the painter narrows the clip or turns the user space, because
    // cairo_clip_extents answers for the state in force. With a clip from 0 to 400 pixels, 40
    // pixels per pen centimetre and a 2-pixel line, the margin is 1.05 and the range -1.05 to
    // 11.05.
    VVisibleX(cairo_t* cr, const VGlyphPen& pen)
    {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const double margin = VISIBLE_MARGIN + pen.FromPixels(cairo_get_line_width(cr));
        // The limit is in pixels, so it is applied before the conversion to centimetres;
        // afterwards its meaning would change with the scale.
        lo = pen.FromPixels(std::max(x1, -COORDINATE_LIMIT)) - margin;
        hi = pen.FromPixels(std::min(x2, COORDINATE_LIMIT)) + margin;
    }

    double Clamp(double x) const { return std::clamp(x, lo, hi); }
    // x moved towards the range by whole steps until it lies at most one step beyond it; clamped
    // where the steps are lost in the number's precision.
    double ClampByStep(double x, double step) const
    {
        // Written as a negation so that a step that is not a number is caught as well as zero and
        // negative ones.
        if (!std::isfinite(x) || !(step > 0))
            return Clamp(x);
        // With a range of -1 to 11 and steps of 2, x = 100 is 44.5 steps too far, moves back by 44
        // and ends at 12; x = -20 moves up by 9 steps to -2.
        double moved = x;
        if (x > hi)
            moved = x - std::floor((x - hi) / step) * step;
        else if (x < lo)
            moved = x + std::floor((lo - x) / step) * step;
        return moved >= lo - step && moved <= hi + step ? moved : Clamp(x);
    }

    // Calls draw(x) for the x = first + i * step, i = 0, 1 ..., that lie below end (up to end when
    // inclusive) and within the range: the marks outside it are skipped without a loop over them,
    // and no more than fit into the range (at most MAX_MARKS) are drawn.
    template <class F>
    void ForEachStep(double first, double step, double end, bool inclusive, F draw) const
    {
        if (!(step > 0) || !std::isfinite(first))
            return;
        // Index of the first mark inside the range: with first 0.1, step 0.2 and lo 9 the quotient
        // is 44.5, so the loop starts at mark 45, x = 9.1. A range beginning before the first mark
        // gives 0.
        const double from = std::max(0.0, std::ceil((lo - first) / step));
        // One more than the number of steps, as both ends may carry a mark: a range of 12 with
        // steps of 0.25 holds at most 49.
        const double fit = std::min<double>(MAX_MARKS, std::ceil((hi - lo) / step) + 1);
        // The counter is a double because the starting index may exceed an integer's range. Each x
        // is computed from its index, not by adding steps up, so rounding errors do not
        // accumulate.
        for (double n = 0; n < fit; ++n) {
            const double x = first + (from + n) * step;
            if (x > hi || x > end || (!inclusive && x == end))
                break;
            draw(x);
        }
    }

    double lo = 0;
    double hi = 0;
};

// The object's length as drawn: units of X to centimetres, then horizontal pixels, in centimetres
// of the pen.
double DrawnLength(const VGlyphPen& pen, const VAxes& axes, double length)
{
    // The pen scales both directions with the vertical conversion, hence the detour through
    // pixels. At 20 horizontal and 40 vertical pixels per centimetre, 6 cm of X are 120 pixels and
    // thus 3 pen centimetres.
    return pen.FromPixels(axes.CmToPixelsX(axes.UnitsToCmX(length)));
}

// Length 0 (or no number at all) draws nothing.
bool HasLength(double length)
{
    // NaN compares unequal to 0 and needs its own test. A negative length counts as one and draws
    // to the left of the anchor.
    return length != 0 && !std::isnan(length);
}

// A rectangle with its x clamped to the visible range.
void VisibleRectangle(VGlyphPen& pen, const VVisibleX& visible, double left, double right, double top, double bottom)
{
    // A cut edge is drawn at the limit of the range, out of sight thanks to the margin, and the
    // box covers the cut rectangle instead of the full length. With both edges beyond the same
    // limit the width becomes 0.
    pen.Rectangle(visible.Clamp(left), visible.Clamp(right), top, bottom);
}

// The text in bold Arial of the chart font size, centred on x, its current point at y (pixels from
// the anchor, the text's height added as the factor says).
void ShowPlanText(cairo_t* cr, const VAxes& axes, const std::wstring& text, double y, double heightFactor)
{
    // cairo_save does not cover the path, so it is cleared by hand on both sides of the text.
    // Anything the caller still wants drawn must be stroked before this call, and the text, drawn
    // without the pen, does not enter the pen's box.
    cairo_save(cr);
    cairo_new_path(cr);
    SetFont(cr, GetArialBoldFont().get(), axes.CmToPixelsX(axes.GetFontSizeCm()));
    cairo_text_extents_t extents;
    CairoTextExtents(cr, text, extents);
    // The current point lies on the baseline. For letters 10 pixels high at y = 0, a factor of 0.5
    // puts it at 5, which centres them on the track; -0.5 puts it 5 pixels above y.
    cairo_move_to(cr, -extents.width / 2, y + heightFactor * extents.height);
    CairoShowText(cr, text);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// The track 1 cm to the side (-1 left, +1 right) and the branch to its end moved by rise (y down).
VGlyphBox DrawDiverging(cairo_t* cr, const VAxes& axes, double side, double rise)
{
    VGlyphPen pen(cr, axes);
    // One connected line, from the track's end through the anchor to the branch's end, so the
    // corner at the anchor gets a line join. Side -1 and rise 0.15 give (-1, 0), (0, 0), (-1,
    // 0.15).
    pen.Polyline({{side, 0}, {0, 0}, {side, rise}});
    pen.Stroke();
    return pen.GetBox();
}

// A base bar and, on a stem, the heads stacked upwards from its top.
VGlyphBox DrawSign(cairo_t* cr, const VAxes& axes, std::initializer_list<int> heads)
{
    constexpr double STEM = 0.15;
    VGlyphPen pen(cr, axes);
    pen.Segment(-0.1, 0, 0.1, 0);
    pen.Stem(STEM);
    // The position passed is the upper end of the stack: heads 0.4 cm long would start at y =
    // -0.55 and end on the stem's top at -0.15.
    BuildSignalHeads(pen, heads, -STEM - SignalHeadsLength(heads));
    pen.Stroke();
    return pen.GetBox();
}

// Rectangle, corner wings and zig-zag of the bridges of types 3 and 4 and of the underpass.
void BuildBridge3(VGlyphPen& pen)
{
    // Nothing is stroked here, because the underpass adds more lines to the same path first.
    pen.Rectangle(-0.3, 0.3, -0.1, 0.1);
    pen.Segment(-0.45, -0.25, -0.3, -0.1);
    pen.Segment(0.3, -0.1, 0.45, -0.25);
    pen.Segment(-0.45, 0.25, -0.3, 0.1);
    pen.Segment(0.3, 0.1, 0.45, 0.25);
    pen.Polyline({{-0.3, -0.1}, {-0.15, 0.1}, {0, -0.1}, {0.15, 0.1}, {0.3, -0.1}});
}

void BuildCrossing1(VGlyphPen& pen)
{
    // The wings continue the box's corners outwards by 0.1 cm in both directions. Stroking is left
    // to the caller, as the second crossing extends the path.
    pen.Rectangle(-0.25, 0.25, -0.15, 0.15);
    pen.Segment(-0.35, -0.25, -0.25, -0.15);
    pen.Segment(0.25, -0.15, 0.35, -0.25);
    pen.Segment(-0.35, 0.25, -0.25, 0.15);
    pen.Segment(0.25, 0.15, 0.35, 0.25);
}

// The uprights of the pipes and the overpass, their flanges turned outwards.
void BuildTubeSides(VGlyphPen& pen)
{
    // Only the x sizes go through H; the height of 1 cm across the track follows the vertical
    // conversion.
    const double outer = pen.H(0.2);
    const double inner = pen.H(0.1);
    pen.Polyline({{-outer, -0.5}, {-inner, -0.5}, {-inner, 0.5}, {-outer, 0.5}});
    pen.Polyline({{outer, -0.5}, {inner, -0.5}, {inner, 0.5}, {outer, 0.5}});
}

// The izostyk's bar with end strokes reaching ticks either side, turned across the track; the path
// is stroked unturned so that the box lies in the caller's user space.
VGlyphBox DrawIzostyk(cairo_t* cr, const VAxes& axes, double tick, bool ring)
{
    VGlyphPen pen(cr, axes);
    cairo_save(cr);
    // A quarter turn maps (x, y) to (-y, x): the bar from (-0.15, 0) to (0.15, 0) becomes one from
    // (0, -0.15) to (0, 0.15), and the ticks run along the track.
    cairo_rotate(cr, Radians(90));
    pen.Segment(-0.15, 0, 0.15, 0);
    pen.Segment(-0.15, tick, -0.15, -tick);
    pen.Segment(0.15, tick, 0.15, -tick);
    if (ring)
        pen.Circle(0, 0, 0.2);
    // cairo transforms points when they are added, so the turned path survives this restore
    // unchanged.
    cairo_restore(cr);
    pen.Stroke();
    return pen.GetBox();
}

// The box of a hatched platform: the clip made of it, the hatch every 0.3 cm inside, then the
// outline, dashed for the second kind. A dashed outline cut to the visible range keeps the phase
// of its dashes: the near end's cut goes into the dash offset, and the far end, which the outline
// passes twice, moves by whole half periods.
VGlyphBox DrawPlatform(cairo_t* cr, const VAxes& axes, double length, bool dashed)
{
    if (!HasLength(length))
        return PathBox(cr);
    VGlyphPen pen(cr, axes);
    const VVisibleX visible(cr, pen);
    const double drawn = DrawnLength(pen, axes, length);
    // A clip can only be narrowed, so this save is what lets the outline below be drawn unclipped
    // by the platform's own area.
    cairo_save(cr);
    VisibleRectangle(pen, visible, 0, drawn, -0.15, 0.15);
    pen.Clip();
    // The min and max let a negative length hatch from its far end up to the anchor. A drawn
    // length of 1 gives strokes at 0, 0.3, 0.6 and 0.9, each leaning 0.15 cm to either side; the
    // clip trims what sticks out.
    visible.ForEachStep(std::min(0.0, drawn), 0.3, std::max(0.0, drawn), false,
                        [&](double f) { pen.Segment(f + 0.15, -0.15, f - 0.15, 0.15); });
    pen.Stroke();
    cairo_restore(cr);
    cairo_save(cr);
    const double start = visible.Clamp(0);
    double end = visible.Clamp(drawn);
    if (dashed) {
        // Dash and gap never fall below one pixel, so the pattern's period stays above zero at
        // small scales and remains usable as a step.
        const double on = std::max(1.0, axes.CmToPixelsY(0.6));
        const double off = std::max(1.0, axes.CmToPixelsY(0.15));
        // At 40 pixels per centimetre the dashes are 24 on and 6 off, a half period of 15 pixels.
        // Moving the end by three of these shortens the way out and the way back by 45 each, 90 in
        // all, which is three whole periods.
        end = visible.ClampByStep(drawn, pen.FromPixels(on + off) / 2);
        // The outline begins at start, so the part skipped between it and the anchor is its
        // distance from 0; the absolute value also serves platforms running to the left.
        SetDash(cr, on, off, axes.CmToPixelsY(std::abs(start)));
    }
    pen.Rectangle(start, end, -0.15, 0.15);
    pen.Stroke();
    cairo_restore(cr);
    return pen.GetBox();
}

} // namespace

VGlyphBox DrawEmptyGlyph(cairo_t* cr, const std::shared_ptr<VAxes>&)
{
    // No pen is created, since that would empty the path: the caller's current path stays and its
    // extents are returned.
    return PathBox(cr);
}

VGlyphBox DrawBorder1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // Here H scales the heights and not the widths. At 20 horizontal and 40 vertical pixels per
    // centimetre, pen.H(0.2) is 0.1, so the line and the rectangle must use the same value to
    // meet.
    pen.Segment(0, 0, 0, -pen.H(0.2));
    pen.Rectangle(-0.35, 0.35, -pen.H(0.5), -pen.H(0.2));
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBorder2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, -0.15, 0, 0.15);
    pen.Stroke();
    // Comes after the stroke because drawing text discards the path. The negative factor lifts the
    // letters clear of the tick's upper end.
    ShowPlanText(cr, *axes, L"ГПП", -axes->CmToPixelsY(0.15), -0.5);
    return pen.GetBox();
}

VGlyphBox DrawBrakePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // Two separate lines leave a gap of 0.1 cm around the middle line.
    pen.Segment(0, 0.05, 0, 0.35);
    pen.Segment(0, -0.05, 0, -0.35);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBridge1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Rectangle(-0.1, 0.1, -0.3, 0.3);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBridge2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Polyline({{-0.45, -0.35}, {-0.3, -0.2}, {0.3, -0.2}, {0.45, -0.35}});
    pen.Polyline({{-0.45, 0.35}, {-0.3, 0.2}, {0.3, 0.2}, {0.45, 0.35}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBridge3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    BuildBridge3(pen);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBuildingPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    VGlyphPen pen(cr, *axes);
    const VVisibleX visible(cr, pen);
    // The literal has to stay the first argument: std::max returns it when the comparison is
    // false, so a length that is not a number gets the smallest size, as zero and negative ones
    // do.
    const double half = std::max(0.3, DrawnLength(pen, *axes, length)) / 2;
    cairo_save(cr);
    VisibleRectangle(pen, visible, -half, half, -0.15, 0.15);
    SetSourceColor(cr, LIGHT_GREY);
    pen.Fill();
    // Filling used up the path, so the rectangle is built again. The outline goes on top; the
    // other way round the fill would cover the inner half of the line.
    VisibleRectangle(pen, visible, -half, half, -0.15, 0.15);
    SetSourceColor(cr, BLACK);
    pen.Stroke();
    cairo_restore(cr);
    return pen.GetBox();
}

VGlyphBox DrawCommunicationLinePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, -0.75, 0, 0.75);
    pen.Circle(0, -0.375, pen.H(0.075));
    pen.Circle(0, 0.375, pen.H(0.075));
    pen.Stroke();
    // The dots sit halfway between the rings at 0.375 and the line's ends at 0.75. They need a
    // path of their own, or the fill would take in the rings too.
    pen.Circle(0, -0.5625, pen.H(0.05));
    pen.Circle(0, 0.5625, pen.H(0.05));
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawConcoursePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    const double bar = pen.H(0.35);
    const double thick = pen.H(0.1);
    const double upright = pen.H(0.05);
    // Runs the same three rectangles in two ways: the callback either fills each one as it is
    // built, or does nothing and leaves all three in one path for a single stroke.
    auto rectangles = [&](auto each) {
        pen.Rectangle(-bar, bar, -0.375, -0.375 + thick);
        each();
        pen.Rectangle(-bar, bar, 0.375 - thick, 0.375);
        each();
        pen.Rectangle(-upright, upright, -0.75, 0.75);
        each();
    };
    cairo_save(cr);
    SetSourceColor(cr, LIGHT_GREY);
    rectangles([&] { pen.Fill(); });
    SetSourceColor(cr, BLACK);
    rectangles([] {});
    pen.Stroke();
    cairo_restore(cr);
    return pen.GetBox();
}

VGlyphBox DrawCraneWayPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    if (!HasLength(length))
        return PathBox(cr);
    VGlyphPen pen(cr, *axes);
    const VVisibleX visible(cr, pen);
    const double drawn = DrawnLength(pen, *axes, length);
    const double end = visible.Clamp(drawn);
    // When the middle is out of sight the carriage stops at the range's limit; its 0.2 cm width is
    // less than the margin of at least 1 cm, so no part of it reaches into view.
    const double middle = visible.Clamp(drawn / 2);
    const double start = visible.Clamp(0);
    cairo_save(cr);
    pen.Segment(start, 0.4, end, 0.4);
    pen.Segment(start, 0.6, start, 0.2);
    pen.Segment(end, 0.6, end, 0.2);
    pen.Segment(start, -0.4, end, -0.4);
    pen.Segment(start, -0.2, start, -0.6);
    pen.Segment(end, -0.2, end, -0.6);
    pen.Stroke();
    // The carriage starts at the middle and extends 0.2 cm to the right. Its white fill hides what
    // lies beneath before outline and diagonals are drawn in black, whereas the rails above still
    // used the caller's colour.
    pen.Rectangle(middle, middle + 0.2, -0.3, 0.3);
    SetSourceColor(cr, WHITE);
    pen.Fill();
    pen.Rectangle(middle, middle + 0.2, -0.3, 0.3);
    pen.Segment(middle, -0.3, middle + 0.2, 0.3);
    pen.Segment(middle + 0.2, -0.3, middle, 0.3);
    SetSourceColor(cr, BLACK);
    pen.Stroke();
    cairo_restore(cr);
    return pen.GetBox();
}

VGlyphBox DrawCrossing1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    BuildCrossing1(pen);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawCrossing2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    constexpr double DOT = 0.1 / 3;
    VGlyphPen pen(cr, *axes);
    BuildCrossing1(pen);
    pen.Segment(-0.25, -0.2, 0.25, -0.2);
    pen.Segment(-0.25, 0.2, 0.25, 0.2);
    pen.Stroke();
    // The centres are set in by one radius, to about 0.217, so the dots end flush with the lines
    // at 0.25. Each circle is its own sub-path, which lets one fill take all four.
    for (double x : {-(0.25 - DOT), 0.25 - DOT})
        for (double y : {-0.2, 0.2})
            pen.Circle(x, y, DOT);
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawDeadEnd1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, 0.15, 0, -0.15);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawDeadEnd2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Rectangle(0, 0.075, -0.15, 0.15);
    pen.Segment(0, -0.15, 0.15, -0.15);
    pen.Segment(0, 0.15, 0.15, 0.15);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawDeadEnd3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // Repeats the first point to close the outline; the buffer plate then begins at x = 0.4, where
    // this shape ends.
    pen.Polyline({{0, 0}, {0.15, 0.125}, {0.4, 0.125}, {0.4, -0.125}, {0.15, -0.125}, {0, 0}});
    pen.Rectangle(0.4, 0.475, -0.15, 0.15);
    pen.Segment(0.4, -0.15, 0.55, -0.15);
    pen.Segment(0.4, 0.15, 0.55, 0.15);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawFootBridgePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Rectangle(-pen.H(0.1), pen.H(0.1), -0.5, 0.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawGalleryPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    const VVisibleX visible(cr, pen);
    const double half = pen.H(0.75);
    cairo_save(cr);
    pen.Rectangle(-half, half, -0.35, 0.35);
    pen.Clip();
    // A stroke's foot lies 0.7 cm left of its head, so heads run on to half + 0.7 to cover the
    // lower right corner: with half = 0.75 the head at 1.45 has its foot at 0.75. The clip cuts
    // off the rest.
    visible.ForEachStep(-half, pen.H(0.1), half + 0.7, true,
                        [&](double x0) { pen.Segment(x0, -0.35, x0 - 0.7, 0.35); });
    pen.Stroke();
    cairo_restore(cr);
    // The clip used up the first rectangle and the restore lifted it, so the outline is built anew
    // and its corner strokes can reach outside.
    pen.Rectangle(-half, half, -0.35, 0.35);
    pen.Segment(-half, -0.35, -half - 0.2, -0.55);
    pen.Segment(half, -0.35, half + 0.2, -0.55);
    pen.Segment(half, 0.35, half + 0.2, 0.55);
    pen.Segment(-half, 0.35, -half - 0.2, 0.55);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawGatePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    const double arm = pen.H(0.25);
    // Open towards positive x, with the two short bars centred on the ends of the arms: 0.15 to
    // 0.35 around 0.25.
    pen.Polyline({{0.6, arm}, {0, arm}, {0, -arm}, {0.6, -arm}});
    pen.Segment(0.6, pen.H(0.15), 0.6, pen.H(0.35));
    pen.Segment(0.6, -pen.H(0.35), 0.6, -pen.H(0.15));
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawGuide1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(-0.1, 0, 0.1, 0);
    pen.Segment(0, 0, 0, 0.2);
    pen.Rectangle(-0.1, 0.1, 0.2, 0.5);
    pen.Segment(-0.1, 0.2, 0.1, 0.5);
    pen.Segment(0.1, 0.2, -0.1, 0.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawGuide2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(-0.15, 0, 0.15, 0);
    pen.Stem(0.15);
    // Spans -0.75 to -0.15, so its lower end just meets the top of the stem. The dots below sit on
    // its two centres and halfway between them.
    pen.Capsule(0, -0.6, -0.3, 0.15);
    pen.Stroke();
    for (double y : {-0.6, -0.45, -0.3})
        pen.Circle(0, y, 0.05);
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawHump1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // Begins and ends in the middle of the base, which encloses the same area as a plain triangle
    // above the track.
    pen.Polyline({{0, 0}, {-0.5, 0}, {0, -0.25}, {0.5, 0}, {0, 0}});
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawHump2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Polyline({{-0.5, 0}, {0, -0.25}, {0.5, 0}, {0, 0.25}, {-0.5, 0}});
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawInstrumentColumnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(-0.15, 0, 0.15, 0);
    pen.Polyline({{0, 0}, {0, 0.6}, {-0.3, 0.6}, {0, 0.3}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawIzostyk1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawIzostyk(cr, *axes, 0.1, false);
}

VGlyphBox DrawIzostyk2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // The ring's radius of 0.2 clears the ends of the ticks, which lie about 0.158 from the
    // anchor.
    return DrawIzostyk(cr, *axes, 0.05, true);
}

VGlyphBox DrawSwitchPlanLeftBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // With y growing downwards a positive rise puts the branch below the track; the four variants
    // combine the signs of side and rise.
    return DrawDiverging(cr, *axes, -1, 0.15);
}

VGlyphBox DrawSwitchPlanRightAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawDiverging(cr, *axes, 1, -0.15);
}

VGlyphBox DrawSwitchPlanLeftAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawDiverging(cr, *axes, -1, -0.15);
}

VGlyphBox DrawSwitchPlanRightBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawDiverging(cr, *axes, 1, 0.15);
}

VGlyphBox DrawKickerPlanLeftBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // The same figure as the switches, told apart only by the steeper rise of 0.25 instead of
    // 0.15.
    return DrawDiverging(cr, *axes, -1, 0.25);
}

VGlyphBox DrawKickerPlanRightAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawDiverging(cr, *axes, 1, -0.25);
}

VGlyphBox DrawKickerPlanLeftAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawDiverging(cr, *axes, -1, -0.25);
}

VGlyphBox DrawKickerPlanRightBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawDiverging(cr, *axes, 1, 0.25);
}

VGlyphBox DrawOverpassPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // White applies to the fill alone, and the restore brings back the caller's colour for the
    // uprights. These are stroked afterwards, on the edges of the filled area, so that the fill
    // does not cover them.
    cairo_save(cr);
    pen.Rectangle(-pen.H(0.1), pen.H(0.1), -0.5, 0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    pen.Fill();
    cairo_restore(cr);
    BuildTubeSides(pen);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawPier1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Circle(0, 0, 0.1);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawPier2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // Centres one radius either side of the anchor make the circles touch there.
    pen.Circle(-0.1, 0, 0.1);
    pen.Circle(0.1, 0, 0.1);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawPier3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Rectangle(-0.1, 0.1, -0.1, 0.1);
    pen.Segment(-0.1, -0.1, 0.1, 0.1);
    pen.Segment(0.1, -0.1, -0.1, 0.1);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawPlatform1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    return DrawPlatform(cr, *axes, length, false);
}

VGlyphBox DrawPlatform2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    return DrawPlatform(cr, *axes, length, true);
}

VGlyphBox DrawPowerLinePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    VGlyphPen pen(cr, *axes);
    const double tip = pen.H(0.075);
    cairo_save(cr);
    // A positive angle turns clockwise on the screen: for side 1 the line's upper end goes from
    // (0, -0.75) to about (0.53, -0.53). Other side codes leave the symbol upright.
    if (side == -1 || side == 1)
        cairo_rotate(cr, Radians(45.0 * side));
    pen.Segment(0, -0.75, 0, 0.75);
    pen.Circle(0, -0.375, tip);
    pen.Circle(0, 0.375, tip);
    for (double y : {0.65625, 0.5625}) {
        pen.Segment(0, y, -tip, y - tip);
        pen.Segment(0, y, tip, y - tip);
    }
    for (double y : {-0.65625, -0.5625}) {
        pen.Segment(0, y, -tip, y + tip);
        pen.Segment(0, y, tip, y + tip);
    }
    // Restored before the stroke, so that the box is measured in the caller's unturned space and
    // the turned path is kept.
    cairo_restore(cr);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawRailBrakePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // The length along the track follows the horizontal conversion, the thickness the vertical
    // one.
    pen.Rectangle(-pen.H(0.25), pen.H(0.25), -0.1, 0.1);
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawSign1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, *axes, {1});
}

VGlyphBox DrawSign2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, *axes, {2});
}

VGlyphBox DrawSign3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, *axes, {3});
}

VGlyphBox DrawSign4Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSign(cr, *axes, {4});
}

VGlyphBox DrawSign5Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // Three heads share the one stem; its length is fixed and only the stack above it grows.
    return DrawSign(cr, *axes, {2, 2, 1});
}

VGlyphBox DrawStationPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    VGlyphPen pen(cr, *axes);
    const VVisibleX visible(cr, pen);
    // As for buildings, the literal comes first so that a length that is not a number falls back
    // to 0.6, which leaves room for the letters.
    const double half = std::max(0.6, DrawnLength(pen, *axes, length)) / 2;
    VisibleRectangle(pen, visible, -half, half, -0.15, 0.15);
    pen.Stroke();
    // The stroke must already be done, since this clears the path. The text stays centred on the
    // anchor even when the rectangle is cut to the visible range.
    ShowPlanText(cr, *axes, L"ПЗ", 0, 0.5);
    return pen.GetBox();
}

VGlyphBox DrawStolbik1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Circle(0, 0, 0.05);
    pen.Fill();
    return pen.GetBox();
}

VGlyphBox DrawStolbik2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Circle(0, 0, 0.05);
    pen.Segment(-0.1, 0, 0.1, 0);
    pen.Segment(0, -0.1, 0, 0.1);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStopBlock1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Circle(0, 0, 0.1);
    // Filled before the lines are added: a fill would also close the bent handle's line and paint
    // the sliver inside it.
    pen.Fill();
    pen.Segment(0, 0, 0, 0.2);
    pen.Polyline({{0, 0}, {0.6, -0.2}, {0.8, -0.4}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawStopBlock2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Circle(0, 0, 0.1);
    pen.Fill();
    pen.Segment(0, 0, 0, -0.2);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawSwitch1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, 0.15, 0, -0.15);
    pen.Polyline({{0, 0}, {-1, -0.15}, {-1, 0.15}, {0, 0}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawSwitch2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, 0.15, 0, -0.15);
    pen.Polyline({{0, 0}, {1, -0.15}, {1, 0.15}, {0, 0}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawSwitch7Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Polyline({{0, 0}, {-0.5, -0.15}, {-0.5, 0.15}, {0, 0}});
    pen.Fill();
    // Left open, unlike the first triangle; cairo closes a sub-path by itself when filling.
    pen.Polyline({{0.5, -0.15}, {0.5, 0.15}, {0, 0}});
    pen.Fill();
    // Outlines both triangles together and adds the long edges they lack.
    pen.Rectangle(-0.5, 0.5, -0.15, 0.15);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawSwitch8Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Polyline({{-1, 0}, {0, 0}, {-1, -0.5}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawTubePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    BuildTubeSides(pen);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawTubingPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    // The end marks take all their sizes through H and keep their proportions, while the line
    // between them keeps its 1 cm in vertical centimetres. Offsets are therefore added to 0.5
    // after the conversion.
    const double h1 = pen.H(0.1);
    const double h2 = pen.H(0.2);
    const double h4 = pen.H(0.4);
    pen.Segment(0, 0.5, 0, -0.5);
    pen.Segment(0, 0.5 + h2, 0, 0.5 + h4);
    pen.Segment(0, -0.5 - h2, 0, -0.5 - h4);
    pen.Segment(-h1, 0.5 + h1, h1, 0.5 + h1);
    pen.Segment(-h1, 0.5, -h1, 0.5 + h2);
    pen.Segment(-h1, -0.5 - h1, h1, -0.5 - h1);
    pen.Segment(-h1, -0.5, -h1, -0.5 - h2);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawUnderpassPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    BuildBridge3(pen);
    // The four lines continue from the rectangle's long edges at 0.1 outwards, leaving its inside
    // to the zig-zag.
    pen.Segment(-0.1, -0.1, -0.1, -0.5);
    pen.Segment(-0.1, 0.1, -0.1, 0.5);
    pen.Segment(0.1, -0.1, 0.1, -0.5);
    pen.Segment(0.1, 0.1, 0.1, 0.5);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawViaductPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    if (!HasLength(length))
        return PathBox(cr);
    VGlyphPen pen(cr, *axes);
    const VVisibleX visible(cr, pen);
    const double drawn = DrawnLength(pen, *axes, length);
    VisibleRectangle(pen, visible, 0, drawn, -0.1, 0.1);
    // For a drawn length of 1 the ticks stand at 0.1, 0.3, 0.5, 0.7 and 0.9, in pairs on the outer
    // edges. They join the rectangle's path and one stroke draws everything.
    visible.ForEachStep(0.1, 0.2, drawn, true, [&](double e) {
        pen.Segment(e, -0.1, e, -0.2);
        pen.Segment(e, 0.1, e, 0.2);
    });
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawWeightBridge1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    const double low = -pen.H(0.3);
    const double high = -pen.H(0.5);
    // Measured from the symbol's left end, while the right edge is measured from the anchor; with
    // equal conversions they are -0.3 and 0.3.
    const double left = pen.H(0.2) - 0.5;
    const double right = pen.H(0.3);
    pen.Polyline({{-0.5, 0},
                  {-0.5, low},
                  {left, low},
                  {left, high},
                  {right, high},
                  {right, low},
                  {0.5, low},
                  {0.5, 0},
                  {-0.5, 0}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawWeightBridge2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    const double h2 = pen.H(0.2);
    const double h4 = pen.H(0.4);
    // The ends stay at 0.55 and the slopes are set in from them through H. With equal conversions
    // x runs -0.55, -0.35, -0.15, 0.15, 0.35, 0.55.
    pen.Polyline({{-0.55, 0}, {h2 - 0.55, 0}, {h4 - 0.55, -h2}, {0.55 - h4, -h2}, {0.55 - h2, 0}, {0.55, 0}});
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawWheelCounterPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, 0.1, 0, 0.3);
    pen.Circle(0, 0.3, 0.05);
    // Keeps the path so that the final stroke draws the lines and the rims of both discs. The
    // straight segments enclose no area, so filling them along with the disc paints nothing extra.
    pen.FillKept();
    pen.Segment(0, -0.1, 0, -0.3);
    pen.Circle(0, -0.3, 0.05);
    pen.FillKept();
    pen.Stroke();
    return pen.GetBox();
}
