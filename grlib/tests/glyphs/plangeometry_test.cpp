/*
 * Records what the plan painters and glyphs draw and compares it, call by call, with designs
 * written out here as lists of expected drawing calls. A design function builds its paths with a
 * sketch and returns them in the order in which the painter must make them; Mapped then moves the
 * list to where a turn, a side's placement or the caller's matrix puts it. Record runs a painter
 * in a known state, ExpectCalls compares the calls, and DrawnBox derives from the same design the
 * box the painter must return. The tests do this for the painters alone, for the glyphs made from
 * type codes, and for the two elements that draw such symbols. One test instead checks that a
 * glyph leaves the caller's cairo state as it was.
 */
#include "grlib/glyphs/objectglyph.h"
#include "grlib/glyphs/planpainters.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/fontface.h"
#include "grlib/drawing/fontsizes.h"
#include "grlib/elements/insulatedjointselement.h"
#include "grlib/elements/situationobjectselement.h"
#include "grlib/tests/elements/stationobjects.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/glyphs/objectglyphs.h"
#include "grlib/tests/glyphs/pathrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// The plan symbols checked by their geometry: every stroke, fill, clip and text a painter makes is
// recorded with its path and compared with the path of the symbol's design, built here from its
// coordinates in the recorder's pixels (100 a centimetre across, 80 down, so that a size
// converted the wrong way shows). Object lengths are given in data units of 1 cm each.

namespace {

// Colour components from 0 to 1, as cairo takes them. The default is fully transparent, so a
// colour that was left unset does not match a visible one.
struct VRgba
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

// The caller's colour is red, so that a painter's own black shows.
constexpr VRgba CALLER{1, 0, 0, 1};
constexpr VRgba BLACK{0, 0, 0, 1};
constexpr VRgba WHITE{1, 1, 1, 1};
// The divisor is a double on purpose: 192 / 255 in integers would be 0 and turn the grey into
// black. The value is about 0.753.
constexpr VRgba LIGHT_GREY{192 / 255.0, 192 / 255.0, 192 / 255.0, 1};

// One drawing call of a design, in device pixels of the painter's own space.
struct VCall
{
    // Decides which of the other fields count: a text is compared by its string, point and size,
    // the other operations by their path, and a clip by nothing beyond path and kept.
    VPaintOperation operation = VPaintOperation::STROKE;
    // True where the path stays in the context after the operation, so that the next call
    // continues it.
    bool kept = false;
    VRecordedPath path;
    VRgba colour = CALLER;
    // Dash lengths in pixels; empty stands for a solid line.
    std::vector<double> dashes;
    // The sub-paths may come in any order (the design names them as a set).
    bool anyOrder = false;
    // Pixels; cairo keeps device coordinates to 1/256 pixel, which a turn computed here does not.
    double tolerance = 1e-6;
    // SHOW_TEXT: the UTF-8 text at the current point, in the bold face of the size given.
    std::string text;
    // The start of the text's baseline, in the same space as the path points.
    VPlanePoint point;
    double fontSize = 0;
};
using VCalls = std::vector<VCall>;

// The common base of the four makers below. The call takes its own copy of the path as it stands
// now, so the sketch may be extended afterwards for a later call; WheelCounter relies on that.
VCall Call(VPaintOperation operation, bool kept, const VPathSketch& sketch, VRgba colour)
{
    VCall call;
    call.operation = operation;
    call.kept = kept;
    call.path = sketch.Path();
    call.colour = colour;
    return call;
}

VCall Stroke(const VPathSketch& sketch, VRgba colour = CALLER)
{
    return Call(VPaintOperation::STROKE, false, sketch, colour);
}

VCall Fill(const VPathSketch& sketch, VRgba colour = CALLER)
{
    return Call(VPaintOperation::FILL, false, sketch, colour);
}

// A fill that leaves its path for the calls after it. The expected path of the next call must then
// contain this one too.
VCall FillKept(const VPathSketch& sketch)
{
    return Call(VPaintOperation::FILL, true, sketch, CALLER);
}

// The colour is only a filler here, because ExpectCalls does not compare colours for a clip.
VCall Clip(const VPathSketch& sketch)
{
    return Call(VPaintOperation::CLIP, false, sketch, CALLER);
}

// A point in centimetres with both coordinates at the vertical scale, as most symbols keep their
// shape that way: P(0.5, -0.25) is (40, -20) in the recorder's pixels. Designs that mix the two
// scales write their points out instead.
VPlanePoint P(double x, double y)
{
    return {V(x), V(y)};
}

// A stem of n runs from the anchor n cm straight up.
VPathSketch& Stem(VPathSketch& sketch, double n)
{
    // Y grows downwards in cairo, hence the minus sign for a line going up.
    return sketch.Segment(0, 0, 0, V(-n));
}

// A capsule: from (x - r, ya) over the upper half circle around (x, ya), down, over the
// lower half circle around (x, yb) and back up (pixels).
VPathSketch& Capsule(VPathSketch& sketch, double x, double ya, double yb, double r)
{
    // The angles are in degrees and grow clockwise on the screen, so 180 to 360 passes over the
    // top. The arcs begin exactly where the path already is, at (x - r, ya) and (x + r, yb), so no
    // extra joining line appears. ya has to be the upper, smaller value. In Guide2 the centres at
    // -0.6 and -0.3 cm with a radius of 0.15 give a capsule from -0.75 to -0.15 cm, its lower end
    // on the tip of the stem.
    return sketch.MoveTo(x - r, ya).Arc(x, ya, r, 180, 360).LineTo(x + r, yb).Arc(x, yb, r, 0, 180).Close();
}

// The bold plan text measured: its width and height at the chart font size
// (horizontal conversion), and the call that shows it from (-w/2, y + factor * height).
VCall PlanText(const std::string& text, double y, double heightFactor)
{
    // The font size goes by the horizontal scale; the vertical one would give a text a fifth
    // smaller.
    const double size = H(VFontSizes::Instance().GetFontSize());
    VCairoSurface surface;
    VCairoContext context;
    // A recording surface without extents is unbounded and needs no size; it serves only to have a
    // context in which the text can be measured.
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    AttachCairoContext(context, cairo_create(surface.get()));
    cairo_set_font_face(context.get(), GetArialBoldFont().get());
    cairo_set_font_size(context.get(), size);
    cairo_text_extents_t extents;
    // The extents depend on the face and size set just before, so the measuring has to come after
    // both. They are in the untransformed space, which is the space the designs are written in.
    cairo_text_extents(context.get(), text.c_str(), &extents);
    VCall call;
    call.operation = VPaintOperation::SHOW_TEXT;
    call.text = text;
    // The width is that of the inked glyphs, not the advance, and half of it to the left of the
    // anchor centres the text. A factor of 0.5 puts the baseline half a text height below y, as
    // Station does to centre its text; -0.5 puts it half a height above, as in Border2.
    call.point = {-extents.width / 2, y + heightFactor * extents.height};
    call.fontSize = size;
    return call;
}

// The drawing turned (degrees, clockwise on the screen) around the anchor and moved down, as a
// placement or a painter's own turn does it: the device pixels of the calls made in that space.
cairo_matrix_t Placement(double downPixels, double degrees)
{
    cairo_matrix_t matrix;
    // The rotation is added after the translation, and cairo then applies it to the points first.
    // The drawing thus turns around its own anchor and moves straight down afterwards. With 24
    // pixels and 90 degrees the point (10, 0) becomes (0, 10) and then (0, 34); in the other order
    // the shift itself would be turned.
    cairo_matrix_init_translate(&matrix, 0, downPixels);
    cairo_matrix_rotate(&matrix, degrees * std::numbers::pi / 180);
    return matrix;
}

// Works on its own copy, because cairo transforms the coordinates in place.
VPlanePoint Mapped(VPlanePoint point, const cairo_matrix_t& matrix)
{
    cairo_matrix_transform_point(&matrix, &point.x, &point.y);
    return point;
}

// Takes the list by value, so a design can be mapped for one side after another without changing.
// Control points of curves may be mapped like other points, since the matrices are affine. Font
// size, dashes and line width stay as they are, which is right as long as the matrices only turn
// and move, as those built here do.
VCalls Mapped(VCalls calls, const cairo_matrix_t& matrix)
{
    for (VCall& call : calls) {
        for (VPathElement& element : call.path.elements)
            for (VPlanePoint& point : element.points)
                point = Mapped(point, matrix);
        call.point = Mapped(call.point, matrix);
        // Two of cairo's 1/256 pixel steps, instead of the much finer default for calls that were
        // not mapped.
        call.tolerance = 1.0 / 128;
    }
    return calls;
}

// The extents cairo gives for the path (curves by their own bounds, not their control points).
VGlyphBox PathExtents(const VRecordedPath& path)
{
    // Replays the recorded elements into a fresh context and lets cairo measure them. The matrix
    // is the identity, so the extents are in the same space as the path points.
    VCairoSurface surface;
    VCairoContext context;
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    AttachCairoContext(context, cairo_create(surface.get()));
    cairo_t* cr = context.get();
    for (const VPathElement& element : path.elements) {
        const std::vector<VPlanePoint>& p = element.points;
        switch (element.type) {
        case CAIRO_PATH_MOVE_TO:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case CAIRO_PATH_LINE_TO:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case CAIRO_PATH_CURVE_TO:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            cairo_close_path(cr);
            break;
        }
    }
    VGlyphBox box;
    // Path extents leave the line width out, so the box is that of the geometry and not of the
    // inked pixels.
    cairo_path_extents(cr, &box.x1, &box.y1, &box.x2, &box.y2);
    return box;
}

// The glyph box: the extents of all that was stroked or filled.
VGlyphBox DrawnBox(const VCalls& calls)
{
    // Clips and texts do not count, so the box of Station is its frame alone. Strokes count in
    // full even where a clip hides part of them: in Gallery the hatching widens the box to x from
    // -131 to 125, although the clip ends at 75 pixels on either side. A design without calls
    // gives the default box.
    VGlyphBox box;
    bool first = true;
    for (const VCall& call : calls) {
        if (call.operation != VPaintOperation::STROKE && call.operation != VPaintOperation::FILL)
            continue;
        const VGlyphBox part = PathExtents(call.path);
        // The first part replaces the box instead of being joined to it; otherwise the default box
        // would take part in the result.
        if (first)
            box = part;
        box = {std::min(box.x1, part.x1), std::min(box.y1, part.y1), std::max(box.x2, part.x2),
               std::max(box.y2, part.y2)};
        first = false;
    }
    return box;
}

::testing::AssertionResult SameSubPathsInAnyOrder(const VRecordedPath& actual, const VRecordedPath& expected,
                                                  double tolerance)
{
    std::vector<VRecordedPath> left = actual.SubPaths();
    const std::vector<VRecordedPath> wanted = expected.SubPaths();
    // With equal counts, finding a partner for each wanted sub-path also proves that nothing is
    // left over in the recording.
    if (left.size() != wanted.size())
        return ::testing::AssertionFailure() << left.size() << " sub-paths, not " << wanted.size();
    for (const VRecordedPath& sub : wanted) {
        const auto found = std::find_if(left.begin(), left.end(), [&](const VRecordedPath& candidate) {
            return PathsNear(candidate, sub, tolerance);
        });
        if (found == left.end())
            return ::testing::AssertionFailure() << "no sub-path " << DescribePath(sub) << " in "
                                                 << DescribePath(actual);
        // A sub-path that was matched is taken out, so two equal ones in the design need two in
        // the recording.
        left.erase(found);
    }
    return ::testing::AssertionSuccess();
}

// Compared with a small tolerance, because components such as 192/255 are not exact in binary.
void ExpectColour(const VPaintRecord& record, const VRgba& colour)
{
    EXPECT_NEAR(record.red, colour.red, 1e-9);
    EXPECT_NEAR(record.green, colour.green, 1e-9);
    EXPECT_NEAR(record.blue, colour.blue, 1e-9);
    EXPECT_NEAR(record.alpha, colour.alpha, 1e-9);
}

// The recorded calls against the expected ones, one by one, in the caller's line width.
void ExpectCalls(const std::vector<VPaintRecord>& records, const VCalls& expected, double lineWidth = 1)
{
    // The sizes must agree before the loop, which indexes both lists by i. A failed ASSERT ends
    // this function only; the calling test goes on with its next case.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        const VPaintRecord& record = records[i];
        const VCall& call = expected[i];
        // Once the operations differ, the remaining fields would be compared with those of another
        // kind of call, so the comparison stops here.
        ASSERT_EQ(record.operation, call.operation);
        EXPECT_EQ(record.kept, call.kept);
        // A text is checked by its string and its start point, not by the outlines of its letters.
        if (call.operation == VPaintOperation::SHOW_TEXT) {
            EXPECT_EQ(record.text, call.text);
            EXPECT_NEAR(record.currentPoint.x, call.point.x, call.tolerance);
            EXPECT_NEAR(record.currentPoint.y, call.point.y, call.tolerance);
            // The length of each column of the font matrix is the size along one axis of the font.
            // It stays the same if the matrix contains a turn, where xx and yy alone would not.
            EXPECT_NEAR(std::hypot(record.fontMatrix.xx, record.fontMatrix.yx), call.fontSize, 1e-9);
            EXPECT_NEAR(std::hypot(record.fontMatrix.xy, record.fontMatrix.yy), call.fontSize, 1e-9);
        }
        else if (call.anyOrder) {
            EXPECT_TRUE(SameSubPathsInAnyOrder(record.path, call.path, call.tolerance));
        }
        else {
            EXPECT_TRUE(PathsNear(record.path, call.path, call.tolerance));
        }
        // Colour, dashes and line width have no influence on a clip, so whatever they happen to be
        // is accepted.
        if (call.operation == VPaintOperation::CLIP)
            continue;
        ExpectColour(record, call.colour);
        EXPECT_EQ(record.dashes, call.dashes);
        // Compared exactly: a painter must leave the line width it was given alone. Fills are held
        // to it as well.
        EXPECT_EQ(record.lineWidth, lineWidth);
    }
}

// ---- The designs of the plan symbols, L being the drawn length in pixels ----

VCalls Border1()
{
    // Rectangle takes left, right, top and bottom. The heights here go by the horizontal scale and
    // the widths by the vertical one: a 20-pixel stem, then a box from 50 to 20 pixels above the
    // anchor and 28 to either side.
    VPathSketch s;
    s.Segment(0, 0, 0, -H(0.2)).Rectangle(V(-0.35), V(0.35), -H(0.5), -H(0.2));
    return {Stroke(s)};
}

VCalls Border2()
{
    VPathSketch s;
    s.Segment(0, V(-0.15), 0, V(0.15));
    return {Stroke(s), PlanText("ГПП", V(-0.15), -0.5)};
}

VCalls Brake()
{
    // Two strokes that run outwards from the anchor and leave a gap of 0.1 cm around it. The lower
    // one comes first, and this order is part of what is compared.
    VPathSketch s;
    s.Segment(0, V(0.05), 0, V(0.35)).Segment(0, V(-0.05), 0, V(-0.35));
    return {Stroke(s)};
}

VCalls Bridge1()
{
    VPathSketch s;
    s.Rectangle(V(-0.1), V(0.1), V(-0.3), V(0.3));
    return {Stroke(s)};
}

VCalls Bridge2()
{
    VPathSketch s;
    s.Polyline({P(-0.45, -0.35), P(-0.3, -0.2), P(0.3, -0.2), P(0.45, -0.35)});
    s.Polyline({P(-0.45, 0.35), P(-0.3, 0.2), P(0.3, 0.2), P(0.45, 0.35)});
    return {Stroke(s)};
}

// Adds to the caller's sketch without stroking it, so that Underpass can add its own lines and
// still expect a single stroke. The zigzag begins in the upper left corner of the deck and touches
// the lower edge twice.
void BuildBridge3(VPathSketch& s)
{
    s.Rectangle(V(-0.3), V(0.3), V(-0.1), V(0.1));
    s.Segment(V(-0.45), V(-0.25), V(-0.3), V(-0.1)).Segment(V(0.3), V(-0.1), V(0.45), V(-0.25));
    s.Segment(V(-0.45), V(0.25), V(-0.3), V(0.1)).Segment(V(0.3), V(0.1), V(0.45), V(0.25));
    s.Polyline({P(-0.3, -0.1), P(-0.15, 0.1), P(0, -0.1), P(0.15, 0.1), P(0.3, -0.1)});
}

VCalls Bridge3()
{
    VPathSketch s;
    BuildBridge3(s);
    return {Stroke(s)};
}

VCalls Building(double L)
{
    // The least width is 24 pixels, 0.3 cm at the vertical scale, although L itself is horizontal.
    // Lengths of 0.2, 0 and -1.9 units (20, 0 and -190 pixels) therefore give the same box,
    // centred on the anchor.
    const double w = std::max(L, V(0.3));
    VPathSketch fill;
    fill.Rectangle(-w / 2, w / 2, V(-0.15), V(0.15));
    // The fill does not keep its path, so the outline has to bring the same rectangle again.
    VPathSketch outline;
    outline.Rectangle(-w / 2, w / 2, V(-0.15), V(0.15));
    return {Fill(fill, LIGHT_GREY), Stroke(outline, BLACK)};
}

VCalls CommunicationLine()
{
    VPathSketch line;
    // The radii go by the horizontal scale and the centres by the vertical one: circles of 7.5
    // pixels, 30 pixels above and below the anchor. The filled dots sit at 45, halfway between a
    // circle's centre and the end of the line at 60.
    line.Segment(0, V(-0.75), 0, V(0.75)).Circle(0, V(-0.375), H(0.075)).Circle(0, V(0.375), H(0.075));
    VPathSketch dots;
    dots.Circle(0, V(-0.5625), H(0.05)).Circle(0, V(0.5625), H(0.05));
    return {Stroke(line), Fill(dots)};
}

VCalls Concourse()
{
    // The bars lie 30 pixels from the anchor and are 10 pixels thick, measured inwards, so the
    // upper one spans -30 to -20 and the lower one 20 to 30. As closures the three shapes can go
    // both into paths of their own and into the common outline.
    const auto upper = [](VPathSketch& s) { s.Rectangle(-H(0.35), H(0.35), V(-0.375), V(-0.375) + H(0.1)); };
    const auto lower = [](VPathSketch& s) { s.Rectangle(-H(0.35), H(0.35), V(0.375) - H(0.1), V(0.375)); };
    const auto upright = [](VPathSketch& s) { s.Rectangle(-H(0.05), H(0.05), V(-0.75), V(0.75)); };
    VPathSketch a, b, c, all;
    upper(a);
    lower(b);
    upright(c);
    upper(all);
    lower(all);
    upright(all);
    // Three separate fills and then one stroke around all of them: the outline comes last, or the
    // upright's fill would cover the lines of the bars where they cross.
    return {Fill(a, LIGHT_GREY), Fill(b, LIGHT_GREY), Fill(c, LIGHT_GREY), Stroke(all, BLACK)};
}

VCalls CraneWay(double L)
{
    // No calls at all for length 0, not even a call with an empty path.
    if (L == 0)
        return {};
    VPathSketch lines;
    lines.Segment(0, V(0.4), L, V(0.4)).Segment(0, V(0.6), 0, V(0.2)).Segment(L, V(0.6), L, V(0.2));
    lines.Segment(0, V(-0.4), L, V(-0.4)).Segment(0, V(-0.2), 0, V(-0.6)).Segment(L, V(-0.2), L, V(-0.6));
    // The box starts at the middle and runs 16 pixels to the right whatever the sign of L: for 190
    // pixels it spans 95 to 111, for -190 it spans -95 to -79.
    const double m = L / 2;
    VPathSketch cover;
    // The opaque white hides what lies beneath the box, such as the middle line the plan element
    // strokes first, so it has to come before the crossed box.
    cover.Rectangle(m, m + V(0.2), V(-0.3), V(0.3));
    VPathSketch box;
    box.Rectangle(m, m + V(0.2), V(-0.3), V(0.3));
    box.Segment(m, V(-0.3), m + V(0.2), V(0.3)).Segment(m + V(0.2), V(-0.3), m, V(0.3));
    return {Stroke(lines), Fill(cover, WHITE), Stroke(box, BLACK)};
}

void BuildCrossing1(VPathSketch& s)
{
    s.Rectangle(V(-0.25), V(0.25), V(-0.15), V(0.15));
    s.Segment(V(-0.35), V(-0.25), V(-0.25), V(-0.15)).Segment(V(0.25), V(-0.15), V(0.35), V(-0.25));
    s.Segment(V(-0.35), V(0.25), V(-0.25), V(0.15)).Segment(V(0.25), V(0.15), V(0.35), V(0.25));
}

VCalls Crossing1()
{
    VPathSketch s;
    BuildCrossing1(s);
    return {Stroke(s)};
}

VCalls Crossing2()
{
    VPathSketch s;
    BuildCrossing1(s);
    s.Segment(V(-0.25), V(-0.2), V(0.25), V(-0.2)).Segment(V(-0.25), V(0.2), V(0.25), V(0.2));
    // The dots end flush with the added lines: the radius is a third of 0.1 cm and the centre lies
    // that much inside 0.25 cm, so centre and radius add up to the line's end at 20 pixels.
    const double r = V(0.1 / 3);
    const double x = V(0.25 - 0.1 / 3);
    VPathSketch dots;
    dots.Circle(-x, V(-0.2), r).Circle(x, V(-0.2), r).Circle(-x, V(0.2), r).Circle(x, V(0.2), r);
    VCall fill = Fill(dots);
    // Applies to the four dots alone; the stroke before them must still match in order.
    fill.anyOrder = true;
    return {Stroke(s), fill};
}

VCalls DeadEnd1()
{
    VPathSketch s;
    s.Segment(0, V(0.15), 0, V(-0.15));
    return {Stroke(s)};
}

VCalls DeadEnd2()
{
    VPathSketch s;
    // The two lines run along the rectangle's upper and lower edges and on to twice its width, 12
    // pixels against 6.
    s.Rectangle(0, V(0.075), V(-0.15), V(0.15));
    s.Segment(0, V(-0.15), V(0.15), V(-0.15)).Segment(0, V(0.15), V(0.15), V(0.15));
    return {Stroke(s)};
}

VCalls DeadEnd3()
{
    VPathSketch s;
    // The outline goes back to the anchor with a line and not with a close, which would be
    // recorded as another kind of path element.
    s.Polyline({P(0, 0), P(0.15, 0.125), P(0.4, 0.125), P(0.4, -0.125), P(0.15, -0.125), P(0, 0)});
    s.Rectangle(V(0.4), V(0.475), V(-0.15), V(0.15));
    s.Segment(V(0.4), V(-0.15), V(0.55), V(-0.15)).Segment(V(0.4), V(0.15), V(0.55), V(0.15));
    return {Stroke(s)};
}

VCalls FootBridge()
{
    VPathSketch s;
    s.Rectangle(-H(0.1), H(0.1), V(-0.5), V(0.5));
    return {Stroke(s)};
}

VCalls Gallery()
{
    const double half = H(0.75);
    VPathSketch clip;
    clip.Rectangle(-half, half, V(-0.35), V(0.35));
    VPathSketch hatch;
    // The lines slant at 45 degrees, 56 pixels to the left over a height of 56, and start 10
    // pixels apart. The loop must go on for those 56 pixels beyond the right edge, or the lower
    // right corner would stay empty: it makes 21 lines, starting at -75 to 125, and the clip cuts
    // off what sticks out.
    for (double x0 = -half; x0 <= half + V(0.7); x0 += H(0.1))
        hatch.Segment(x0, V(-0.35), x0 - V(0.7), V(0.35));
    VPathSketch frame;
    frame.Rectangle(-half, half, V(-0.35), V(0.35));
    frame.Segment(-half, V(-0.35), -half - V(0.2), V(-0.55)).Segment(half, V(-0.35), half + V(0.2), V(-0.55));
    frame.Segment(half, V(0.35), half + V(0.2), V(0.55)).Segment(-half, V(0.35), -half - V(0.2), V(0.55));
    return {Clip(clip), Stroke(hatch), Stroke(frame)};
}

VCalls Gate()
{
    VPathSketch s;
    // The scales change places here: the arms are 48 pixels long along x at the vertical scale and
    // lie 25 pixels above and below the anchor at the horizontal one. Converted the usual way
    // round they would be 60 and 20. The shape stays open on the right.
    s.Polyline({{V(0.6), H(0.25)}, {0, H(0.25)}, {0, -H(0.25)}, {V(0.6), -H(0.25)}});
    s.Segment(V(0.6), H(0.15), V(0.6), H(0.35)).Segment(V(0.6), -H(0.35), V(0.6), -H(0.15));
    return {Stroke(s)};
}

VCalls Guide1()
{
    VPathSketch s;
    // Hangs down from the tick at the anchor, so the placement for side -1 has to turn it by 180
    // degrees to make it stand above the axis.
    s.Segment(V(-0.1), 0, V(0.1), 0).Segment(0, 0, 0, V(0.2)).Rectangle(V(-0.1), V(0.1), V(0.2), V(0.5));
    s.Segment(V(-0.1), V(0.2), V(0.1), V(0.5)).Segment(V(0.1), V(0.2), V(-0.1), V(0.5));
    return {Stroke(s)};
}

VCalls Guide2()
{
    VPathSketch s;
    s.Segment(V(-0.15), 0, V(0.15), 0);
    Stem(s, 0.15);
    Capsule(s, 0, V(-0.6), V(-0.3), V(0.15));
    VPathSketch lamps;
    // The lamps are filled, in a call of their own after the capsule's stroke; those of Sign are
    // stroked together with the heads.
    lamps.Circle(0, V(-0.6), V(0.05)).Circle(0, V(-0.45), V(0.05)).Circle(0, V(-0.3), V(0.05));
    return {Stroke(s), Fill(lamps)};
}

VCalls Hump1()
{
    VPathSketch s;
    s.Polyline({P(0, 0), P(-0.5, 0), P(0, -0.25), P(0.5, 0), P(0, 0)});
    return {Fill(s)};
}

VCalls Hump2()
{
    VPathSketch s;
    s.Polyline({P(-0.5, 0), P(0, -0.25), P(0.5, 0), P(0, 0.25), P(-0.5, 0)});
    return {Fill(s)};
}

VCalls InstrumentColumn()
{
    VPathSketch s;
    // The second part goes down 0.6 cm, to the left and slantwise back to the middle of the post,
    // which leaves a triangle hanging on its lower half.
    s.Segment(V(-0.15), 0, V(0.15), 0).Polyline({P(0, 0), P(0, 0.6), P(-0.3, 0.6), P(0, 0.3)});
    return {Stroke(s)};
}

// Drawn in a space turned by +90 degrees: on the screen a bar across the track.
VCalls Izostyk(double tick, bool ring)
{
    VPathSketch s;
    s.Segment(V(-0.15), 0, V(0.15), 0).Segment(V(-0.15), V(tick), V(-0.15), V(-tick));
    s.Segment(V(0.15), V(tick), V(0.15), V(-tick));
    if (ring)
        s.Circle(0, 0, V(0.2));
    // The turn belongs to the painter and is therefore part of the design: the bar's end at (-12,
    // 0) is expected at (0, -12). The expected box is that of the turned bar too, since DrawnBox
    // works on the mapped points.
    return Mapped({Stroke(s)}, Placement(0, 90));
}

// The diverging switches and the kickers: (end, 0) -> (0, 0) -> (end, rise), in centimetres.
VCalls Diverging(double end, double rise)
{
    // A positive rise goes down the screen, so Diverging(-1, 0.15) is the branch to the left and
    // below. The switches use 0.15 cm and the kickers 0.25.
    VPathSketch s;
    s.Polyline({P(end, 0), P(0, 0), P(end, rise)});
    return {Stroke(s)};
}

VCalls Overpass()
{
    // The white cover hides the lines beneath the roadway between the two sides; Tube has the same
    // sides without it.
    VPathSketch cover;
    cover.Rectangle(-H(0.1), H(0.1), V(-0.5), V(0.5));
    VPathSketch sides;
    sides.Polyline({{-H(0.2), V(-0.5)}, {-H(0.1), V(-0.5)}, {-H(0.1), V(0.5)}, {-H(0.2), V(0.5)}});
    sides.Polyline({{H(0.2), V(-0.5)}, {H(0.1), V(-0.5)}, {H(0.1), V(0.5)}, {H(0.2), V(0.5)}});
    return {Fill(cover, WHITE), Stroke(sides)};
}

VCalls Pier1()
{
    VPathSketch s;
    s.Circle(0, 0, V(0.1));
    return {Stroke(s)};
}

VCalls Pier2()
{
    VPathSketch s;
    // The centres are one radius away from the anchor, so the circles touch there.
    s.Circle(V(-0.1), 0, V(0.1)).Circle(V(0.1), 0, V(0.1));
    return {Stroke(s)};
}

VCalls Pier3()
{
    VPathSketch s;
    s.Rectangle(V(-0.1), V(0.1), V(-0.1), V(0.1));
    s.Segment(V(-0.1), V(-0.1), V(0.1), V(0.1)).Segment(V(0.1), V(-0.1), V(-0.1), V(0.1));
    return {Stroke(s)};
}

VCalls Platform(double L, bool dashed)
{
    // As with the crane way, length 0 means no calls, so neither a clip nor an empty stroke may be
    // recorded.
    if (L == 0)
        return {};
    VPathSketch clip;
    clip.Rectangle(0, L, V(-0.15), V(0.15));
    VPathSketch hatch;
    // Starts at the left end whichever way the platform runs. For 190 pixels the lines are centred
    // at 0, 24 and so on to 168; for -190 they go from -190 to -22, so both directions have 8.
    // Each slants over 24 pixels, so the first one sticks out by 12 beyond the left end, which the
    // clip hides but the box includes.
    for (double f = std::min(0.0, L); f < std::max(0.0, L); f += V(0.3))
        hatch.Segment(f + V(0.15), V(-0.15), f - V(0.15), V(0.15));
    VPathSketch outline;
    outline.Rectangle(0, L, V(-0.15), V(0.15));
    VCall last = Stroke(outline);
    if (dashed)
        last.dashes = {V(0.6), V(0.15)};
    return {Clip(clip), Stroke(hatch), last};
}

VCalls PowerLine(int side)
{
    const double tip = H(0.075);
    VPathSketch s;
    s.Segment(0, V(-0.75), 0, V(0.75)).Circle(0, V(-0.375), tip).Circle(0, V(0.375), tip);
    // Two pairs of short strokes at each end form chevrons whose points face away from the anchor.
    // Below it the arms go up from the point, above it they go down.
    for (double y : {V(0.65625), V(0.5625)})
        s.Segment(0, y, -tip, y - tip).Segment(0, y, tip, y - tip);
    for (double y : {V(-0.65625), V(-0.5625)})
        s.Segment(0, y, -tip, y + tip).Segment(0, y, tip, y + tip);
    // Any side other than -1 and 1 leaves the line upright, which the tests check with side 5. A
    // negative angle turns it anticlockwise on the screen.
    const double turn = side == -1 ? -45 : side == 1 ? 45 : 0;
    return Mapped({Stroke(s)}, Placement(0, turn));
}

VCalls RailBrake()
{
    VPathSketch s;
    s.Rectangle(-H(0.25), H(0.25), V(-0.1), V(0.1));
    return {Fill(s)};
}

// A head of n lamps is 0.3 cm long for one lamp, 0.5 for two or three, 0.7 for four; its lamps
// divide it into n + 1 equal parts. The heads stack upwards from 0.15 cm above the anchor.
VCalls Sign(const std::vector<int>& heads)
{
    const auto length = [](int lamps) { return lamps == 1 ? 0.3 : lamps == 4 ? 0.7 : 0.5; };
    // Measured in centimetres and upwards negative. The first loop finds the top of the whole
    // stack, the second walks down again, so the first entry of heads is the topmost. For {2, 2,
    // 1} the top is -0.15 - 0.5 - 0.5 - 0.3 = -1.45, and the last head ends at -0.15 on the stem.
    double top = -0.15;
    for (int lamps : heads)
        top -= length(lamps);
    VPathSketch s;
    s.Segment(V(-0.1), 0, V(0.1), 0);
    Stem(s, 0.15);
    for (int lamps : heads) {
        const double l = length(lamps);
        // The half circles have a radius of 0.1 cm, so their centres lie that far inside the ends
        // of the head.
        Capsule(s, 0, V(top + 0.1), V(top + l - 0.1), V(0.1));
        for (int k = 1; k <= lamps; ++k)
            s.Circle(0, V(top + k * l / (lamps + 1)), V(0.05));
        top += l;
    }
    return {Stroke(s)};
}

VCalls Station(double L)
{
    // The least width is 48 pixels. The length of 0.45 units is 45 pixels and so is just widened,
    // while 1.9 units keep their 190.
    const double w = std::max(L, V(0.6));
    VPathSketch s;
    s.Rectangle(-w / 2, w / 2, V(-0.15), V(0.15));
    return {Stroke(s), PlanText("ПЗ", 0, 0.5)};
}

VCalls Stolbik1()
{
    VPathSketch s;
    s.Circle(0, 0, V(0.05));
    return {Fill(s)};
}

VCalls Stolbik2()
{
    VPathSketch s;
    s.Circle(0, 0, V(0.05)).Segment(V(-0.1), 0, V(0.1), 0).Segment(0, V(-0.1), 0, V(0.1));
    return {Stroke(s)};
}

VCalls StopBlock1()
{
    VPathSketch dot;
    dot.Circle(0, 0, V(0.1));
    VPathSketch s;
    s.Segment(0, 0, 0, V(0.2)).Polyline({P(0, 0), P(0.6, -0.2), P(0.8, -0.4)});
    return {Fill(dot), Stroke(s)};
}

VCalls StopBlock2()
{
    VPathSketch dot;
    dot.Circle(0, 0, V(0.1));
    VPathSketch s;
    s.Segment(0, 0, 0, V(-0.2));
    return {Fill(dot), Stroke(s)};
}

// The first and second switches: a tick across the anchor and a wedge to the side (-1 or +1).
VCalls Switch12(double side)
{
    VPathSketch s;
    // The wedge has its point at the anchor and opens outwards to 24 pixels at a distance of 80.
    s.Segment(0, V(0.15), 0, V(-0.15)).Polyline({P(0, 0), P(side, -0.15), P(side, 0.15), P(0, 0)});
    return {Stroke(s)};
}

VCalls Switch7()
{
    VPathSketch left;
    left.Polyline({P(0, 0), P(-0.5, -0.15), P(-0.5, 0.15), P(0, 0)});
    VPathSketch right;
    // The left triangle returns to the anchor, the right one ends there without going back to its
    // start. A fill closes the sub-path by itself, so they look alike, but the recorded points
    // differ and the design has to list them this way.
    right.Polyline({P(0.5, -0.15), P(0.5, 0.15), P(0, 0)});
    VPathSketch box;
    box.Rectangle(V(-0.5), V(0.5), V(-0.15), V(0.15));
    return {Fill(left), Fill(right), Stroke(box)};
}

VCalls Switch8()
{
    VPathSketch s;
    s.Polyline({P(-1, 0), P(0, 0), P(-1, -0.5)});
    return {Stroke(s)};
}

VCalls Tube()
{
    VPathSketch s;
    s.Polyline({{-H(0.2), V(-0.5)}, {-H(0.1), V(-0.5)}, {-H(0.1), V(0.5)}, {-H(0.2), V(0.5)}});
    s.Polyline({{H(0.2), V(-0.5)}, {H(0.1), V(-0.5)}, {H(0.1), V(0.5)}, {H(0.2), V(0.5)}});
    return {Stroke(s)};
}

VCalls Tubing()
{
    VPathSketch s;
    // The line ends 40 pixels from the anchor by the vertical scale; what follows is added by the
    // horizontal one. The crossbars lie at 50 pixels, the short uprights run from 40 to 60, and
    // the outer pieces from 60 to 80.
    s.Segment(0, V(0.5), 0, V(-0.5));
    s.Segment(0, V(0.5) + H(0.2), 0, V(0.5) + H(0.4));
    s.Segment(0, V(-0.5) - H(0.2), 0, V(-0.5) - H(0.4));
    s.Segment(-H(0.1), V(0.5) + H(0.1), H(0.1), V(0.5) + H(0.1));
    s.Segment(-H(0.1), V(0.5), -H(0.1), V(0.5) + H(0.2));
    s.Segment(-H(0.1), V(-0.5) - H(0.1), H(0.1), V(-0.5) - H(0.1));
    s.Segment(-H(0.1), V(-0.5), -H(0.1), V(-0.5) - H(0.2));
    return {Stroke(s)};
}

VCalls Underpass()
{
    VPathSketch s;
    // The uprights join the bridge's own path, so the whole symbol is one stroke with the bridge's
    // lines first.
    BuildBridge3(s);
    s.Segment(V(-0.1), V(-0.1), V(-0.1), V(-0.5)).Segment(V(-0.1), V(0.1), V(-0.1), V(0.5));
    s.Segment(V(0.1), V(-0.1), V(0.1), V(-0.5)).Segment(V(0.1), V(0.1), V(0.1), V(0.5));
    return {Stroke(s)};
}

VCalls Viaduct(double L)
{
    if (L == 0)
        return {};
    VPathSketch s;
    s.Rectangle(0, L, V(-0.1), V(0.1));
    // Ticks stand at 8, 24, 40 pixels and so on, and one exactly at the end still counts. A length
    // of 40 pixels has three, one of 7 has none because it ends before the first, and a negative
    // length leaves the bare rectangle, as the loop does not start.
    for (double e = V(0.1); e <= L; e += V(0.2))
        s.Segment(e, V(-0.1), e, V(-0.2)).Segment(e, V(0.1), e, V(0.2));
    return {Stroke(s)};
}

VCalls WeightBridge1()
{
    VPathSketch s;
    // In pixels the outline runs (-40, 0), (-40, -30), (-20, -30), (-20, -50), (30, -50), (30,
    // -30), (40, -30), (40, 0) and back by a line. The upper part is off centre because its edges
    // come from different scales.
    s.Polyline({{V(-0.5), 0},
                {V(-0.5), -H(0.3)},
                {H(0.2) - V(0.5), -H(0.3)},
                {H(0.2) - V(0.5), -H(0.5)},
                {H(0.3), -H(0.5)},
                {H(0.3), -H(0.3)},
                {V(0.5), -H(0.3)},
                {V(0.5), 0},
                {V(-0.5), 0}});
    return {Stroke(s)};
}

VCalls WeightBridge2()
{
    VPathSketch s;
    // In pixels: (-44, 0), (-24, 0), (-4, -20), (4, -20), (24, 0), (44, 0). The slopes are 20 by
    // 20 and leave a level top of 8 pixels.
    s.Polyline({{V(-0.55), 0},
                {H(0.2) - V(0.55), 0},
                {H(0.4) - V(0.55), -H(0.2)},
                {V(0.55) - H(0.4), -H(0.2)},
                {V(0.55) - H(0.2), 0},
                {V(0.55), 0}});
    return {Stroke(s)};
}

VCalls WheelCounter()
{
    VPathSketch s;
    s.Segment(0, V(0.1), 0, V(0.3)).Circle(0, V(0.3), V(0.05));
    // Has to be taken before the sketch grows. The path is kept from call to call, so the second
    // fill covers both halves, the lower circle once more included, and the stroke then draws the
    // whole.
    const VCall lower = FillKept(s);
    s.Segment(0, V(-0.1), 0, V(-0.3)).Circle(0, V(-0.3), V(0.05));
    return {lower, FillKept(s), Stroke(s)};
}

// ---- Running painters and glyphs ----

using VPlainPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&);
using VLengthPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&, double);
using VSidePainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&, int);

// What one run left behind: the recorded calls and the box the painter returned.
struct VPainted
{
    std::vector<VPaintRecord> records;
    VGlyphBox box;
};

// Runs the painting with the caller's red, 1-pixel lines and the caller's matrix, X counting the
// units a centimetre given.
VPainted Record(const std::function<VGlyphBox(cairo_t*, const std::shared_ptr<VAxes>&)>& paint,
                const cairo_matrix_t& caller, double scaleX = 1)
{
    VPathRecorder recorder;
    // Has to precede the painting, because a length in data units is converted with this scale
    // while the painter runs.
    recorder.scene.axes->SetScaleX(scaleX);
    const VGlyphBox box = recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
        // Set inside the paint callback, so the painter starts with exactly this matrix and
        // colour, whatever the context held before. The expected points are therefore the
        // design's, mapped by the caller's matrix.
        cairo_set_matrix(cr, &caller);
        cairo_set_source_rgba(cr, CALLER.red, CALLER.green, CALLER.blue, CALLER.alpha);
        return paint(cr, axes);
    });
    return {recorder.Records(), box};
}

// With this matrix the anchor is the device origin and the design's points can be compared
// unmapped.
cairo_matrix_t Identity()
{
    cairo_matrix_t matrix;
    cairo_matrix_init_identity(&matrix);
    return matrix;
}

// A painter with its extra arguments bound, and the calls it must make. The name appears in the
// trace of a failure.
struct VPainterCase
{
    std::string name;
    std::function<VGlyphBox(cairo_t*, const std::shared_ptr<VAxes>&)> paint;
    VCalls expected;
};

VPainterCase Plain(std::string name, VPlainPainter painter, VCalls expected)
{
    return {std::move(name), painter, std::move(expected)};
}

VPainterCase WithLength(std::string name, VLengthPainter painter, double units, VCalls expected)
{
    // The length becomes part of the name, since the same painter occurs with several lengths.
    return {std::move(name) + " of " + std::to_string(units),
            [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return painter(cr, axes, units); },
            std::move(expected)};
}

VPainterCase WithSide(std::string name, VSidePainter painter, int side, VCalls expected)
{
    return {std::move(name) + " side " + std::to_string(side),
            [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return painter(cr, axes, side); },
            std::move(expected)};
}

} // namespace

// Every plan painter builds the paths of its design in the design's order, strokes and fills them
// in the caller's colour or the design's own, and returns the extents of what it drew. Lengths are
// 1.9 units (190 pixels across), with the cases that stand out: below the buildings' and
// stations' least widths, a viaduct ending on a tick or before its first one, a platform running
// left, and length 0, which draws nothing at all.
TEST(PlanPainterGeometryTest, EveryPainterDrawsItsDesign)
{
    // The painters get their lengths in data units and the designs get pixels: 1.9 on the left
    // goes with H(1.9), 190, on the right, at one unit a centimetre. A new painter needs a design
    // function above and a line here.
    const std::vector<VPainterCase> cases = {
        Plain("VBorder1", DrawBorder1Plan, Border1()),
        Plain("VBorder2", DrawBorder2Plan, Border2()),
        Plain("VBrake", DrawBrakePlan, Brake()),
        Plain("VBridge1", DrawBridge1Plan, Bridge1()),
        Plain("VBridge2", DrawBridge2Plan, Bridge2()),
        Plain("VBridge3", DrawBridge3Plan, Bridge3()),
        WithLength("VBuilding", DrawBuildingPlan, 1.9, Building(H(1.9))),
        WithLength("VBuilding", DrawBuildingPlan, 0.2, Building(H(0.2))),
        WithLength("VBuilding", DrawBuildingPlan, 0, Building(0)),
        WithLength("VBuilding", DrawBuildingPlan, -1.9, Building(-H(1.9))),
        Plain("VCommunicationLine", DrawCommunicationLinePlan, CommunicationLine()),
        Plain("VConcourse", DrawConcoursePlan, Concourse()),
        WithLength("VCraneWay", DrawCraneWayPlan, 1.9, CraneWay(H(1.9))),
        WithLength("VCraneWay", DrawCraneWayPlan, -1.9, CraneWay(-H(1.9))),
        WithLength("VCraneWay", DrawCraneWayPlan, 0, CraneWay(0)),
        Plain("VCrossing1", DrawCrossing1Plan, Crossing1()),
        Plain("VCrossing2", DrawCrossing2Plan, Crossing2()),
        Plain("VDeadEnd1", DrawDeadEnd1Plan, DeadEnd1()),
        Plain("VDeadEnd2", DrawDeadEnd2Plan, DeadEnd2()),
        Plain("VDeadEnd3", DrawDeadEnd3Plan, DeadEnd3()),
        Plain("VDefaultGlyph", DrawEmptyGlyph, {}),
        Plain("VFootBridge", DrawFootBridgePlan, FootBridge()),
        Plain("VGallery", DrawGalleryPlan, Gallery()),
        Plain("VGate", DrawGatePlan, Gate()),
        Plain("VGuide1", DrawGuide1Plan, Guide1()),
        Plain("VGuide2", DrawGuide2Plan, Guide2()),
        Plain("VHump1", DrawHump1Plan, Hump1()),
        Plain("VHump2", DrawHump2Plan, Hump2()),
        Plain("VInstrumentColumn", DrawInstrumentColumnPlan, InstrumentColumn()),
        Plain("VIzostyk1", DrawIzostyk1Plan, Izostyk(0.1, false)),
        Plain("VIzostyk2", DrawIzostyk2Plan, Izostyk(0.05, true)),
        Plain("switch left below", DrawSwitchPlanLeftBelow, Diverging(-1, 0.15)),
        Plain("switch right above", DrawSwitchPlanRightAbove, Diverging(1, -0.15)),
        Plain("switch left above", DrawSwitchPlanLeftAbove, Diverging(-1, -0.15)),
        Plain("switch right below", DrawSwitchPlanRightBelow, Diverging(1, 0.15)),
        Plain("kicker left below", DrawKickerPlanLeftBelow, Diverging(-1, 0.25)),
        Plain("kicker right above", DrawKickerPlanRightAbove, Diverging(1, -0.25)),
        Plain("kicker left above", DrawKickerPlanLeftAbove, Diverging(-1, -0.25)),
        Plain("kicker right below", DrawKickerPlanRightBelow, Diverging(1, 0.25)),
        Plain("VOverpass", DrawOverpassPlan, Overpass()),
        Plain("VPier1", DrawPier1Plan, Pier1()),
        Plain("VPier2", DrawPier2Plan, Pier2()),
        Plain("VPier3", DrawPier3Plan, Pier3()),
        WithLength("VPlatform1", DrawPlatform1Plan, 1.9, Platform(H(1.9), false)),
        WithLength("VPlatform1", DrawPlatform1Plan, -1.9, Platform(-H(1.9), false)),
        WithLength("VPlatform1", DrawPlatform1Plan, 0, Platform(0, false)),
        WithLength("VPlatform2", DrawPlatform2Plan, 1.9, Platform(H(1.9), true)),
        WithLength("VPlatform2", DrawPlatform2Plan, -1.9, Platform(-H(1.9), true)),
        WithLength("VPlatform2", DrawPlatform2Plan, 0, Platform(0, true)),
        WithSide("VPowerLine", DrawPowerLinePlan, -1, PowerLine(-1)),
        WithSide("VPowerLine", DrawPowerLinePlan, 0, PowerLine(0)),
        WithSide("VPowerLine", DrawPowerLinePlan, 1, PowerLine(1)),
        WithSide("VPowerLine", DrawPowerLinePlan, 5, PowerLine(5)),
        Plain("VRailBrake", DrawRailBrakePlan, RailBrake()),
        Plain("VSign1", DrawSign1Plan, Sign({1})),
        Plain("VSign2", DrawSign2Plan, Sign({2})),
        Plain("VSign3", DrawSign3Plan, Sign({3})),
        Plain("VSign4", DrawSign4Plan, Sign({4})),
        Plain("VSign5", DrawSign5Plan, Sign({2, 2, 1})),
        WithLength("VStation", DrawStationPlan, 1.9, Station(H(1.9))),
        WithLength("VStation", DrawStationPlan, 0.45, Station(H(0.45))),
        WithLength("VStation", DrawStationPlan, 0, Station(0)),
        Plain("VStolbik1", DrawStolbik1Plan, Stolbik1()),
        Plain("VStolbik2", DrawStolbik2Plan, Stolbik2()),
        Plain("VStopBlock1", DrawStopBlock1Plan, StopBlock1()),
        Plain("VStopBlock2", DrawStopBlock2Plan, StopBlock2()),
        Plain("VSwitch1", DrawSwitch1Plan, Switch12(-1)),
        Plain("VSwitch2", DrawSwitch2Plan, Switch12(1)),
        Plain("VSwitch7", DrawSwitch7Plan, Switch7()),
        Plain("VSwitch8", DrawSwitch8Plan, Switch8()),
        Plain("VTube", DrawTubePlan, Tube()),
        Plain("VTubing", DrawTubingPlan, Tubing()),
        Plain("VUnderpass", DrawUnderpassPlan, Underpass()),
        WithLength("VViaduct", DrawViaductPlan, 1.9, Viaduct(H(1.9))),
        WithLength("VViaduct", DrawViaductPlan, 0.4, Viaduct(H(0.4))),
        WithLength("VViaduct", DrawViaductPlan, 0.07, Viaduct(H(0.07))),
        WithLength("VViaduct", DrawViaductPlan, -1.9, Viaduct(-H(1.9))),
        WithLength("VViaduct", DrawViaductPlan, 0, Viaduct(0)),
        Plain("VWeightBridge1", DrawWeightBridge1Plan, WeightBridge1()),
        Plain("VWeightBridge2", DrawWeightBridge2Plan, WeightBridge2()),
        Plain("VWheelCounter", DrawWheelCounterPlan, WheelCounter()),
    };
    for (const VPainterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VPainted painted = Record(c.paint, Identity());
        ExpectCalls(painted.records, c.expected);
        // The painter's box must agree with the one computed from the design, within a thousandth
        // of a pixel. Cases that draw nothing are compared with the default box.
        EXPECT_TRUE(BoxNear(painted.box, DrawnBox(c.expected), 1e-3));
    }
}

namespace {

// Where a placement puts the drawing: centimetres down (negative: up), then degrees turned.
struct VPlace
{
    double down = 0;
    double turn = 0;
};

// For the sides -1, 0, +1 and 5 (no side), in this order.
constexpr int SIDES[] = {-1, 0, 1, 5};
using VPlaces = std::array<VPlace, 4>;

// Zeros throughout: neither moved nor turned for any side.
constexpr VPlaces ON_AXIS{};
// Side -1 alone goes above the axis, by 24 pixels; 0 and the side 5 are treated like +1.
constexpr VPlaces BUILDING_PLACES{{{-0.3, 0}, {0.3, 0}, {0.3, 0}, {0.3, 0}}};
constexpr VPlaces STATION_PLACES{{{-0.7, 0}, {0.7, 0}, {0.7, 0}, {0.7, 0}}};
constexpr VPlaces STATION5_PLACES{{{-1.4, 0}, {1.4, 0}, {1.4, 0}, {1.4, 0}}};
// Raised by the same amount for every side.
constexpr VPlaces WEIGHT_BRIDGE_PLACES{{{-0.2, 0}, {-0.2, 0}, {-0.2, 0}, {-0.2, 0}}};
// Here, unlike with the buildings, side 0 and side 5 stay on the axis.
constexpr VPlaces PIER_PLACES{{{-0.2, 0}, {0, 0}, {0.2, 0}, {0, 0}}};
constexpr VPlaces GUIDE1_PLACES{{{-0.2, 180}, {0, 0}, {0.2, 0}, {0, 0}}};
// The symbol points up in its own space, so -90 degrees lay it to the left and 90 to the right.
// Side 0 leaves it upright on the axis.
constexpr VPlaces GUIDE2_PLACES{{{-0.2, -90}, {0, 0}, {0.2, 90}, {0, 0}}};
constexpr VPlaces SIGN_PLACES{{{-0.3, -90}, {0, 0}, {0.3, 90}, {0, 0}}};
// Moved like the ordinary signs but turned the other way, so a variant sign at side 1 points to
// the left.
constexpr VPlaces VARIANT_SIGN_PLACES{{{-0.3, 90}, {0, 0}, {0.3, -90}, {0, 0}}};

// A class by one of its type codes: the drawing and the place for each side.
struct VGlyphCase
{
    std::string name;
    std::uint32_t code;
    // Indexed like SIDES; the places below have the same order.
    std::array<VCalls, 4> drawings;
    VPlaces places;
};

// For classes whose drawing is the same on every side and at most its place changes.
VGlyphCase Placed(std::string name, std::uint32_t code, const VCalls& drawing, const VPlaces& places = ON_AXIS)
{
    return {std::move(name), code, {drawing, drawing, drawing, drawing}, places};
}

// For classes that stay on the axis and choose another drawing by their side instead.
VGlyphCase BySide(std::string name, std::uint32_t code, std::array<VCalls, 4> drawings)
{
    return {std::move(name), code, std::move(drawings), ON_AXIS};
}

// The objects' length: 1.9 units, 190 pixels across.
constexpr double LENGTH = 1.9;

// cairo_matrix_multiply applies its first operand first. A placement passed as first is thus
// carried out in the symbol's own space and the caller's matrix on top of it.
cairo_matrix_t Then(const cairo_matrix_t& first, const cairo_matrix_t& second)
{
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &first, &second);
    return result;
}

} // namespace

// Every class's plan symbol for the sides -1, 0, +1 and 5: its design (for the diverging switches
// and the kickers the branch its side picks), moved and turned as its side places it on top of the
// caller's own transformation, with the painter's box in the placed space.
TEST(PlanGlyphGeometryTest, EveryClassDrawsItsDesignInItsPlace)
{
    const double L = H(LENGTH);
    const VCalls switchLeftBelow = Diverging(-1, 0.15);
    const VCalls switchRightAbove = Diverging(1, -0.15);
    const VCalls switchLeftAbove = Diverging(-1, -0.15);
    const VCalls switchRightBelow = Diverging(1, 0.15);
    const VCalls kickerLeftBelow = Diverging(-1, 0.25);
    const VCalls kickerRightAbove = Diverging(1, -0.25);
    const VCalls kickerLeftAbove = Diverging(-1, -0.25);
    const VCalls kickerRightBelow = Diverging(1, 0.25);
    // Drawings given by side are in the order -1, 0, 1, 5. VSwitch3 and VSwitch5 differ only at 0
    // and 5: the former goes above for side 1 alone, the latter goes below for side -1 alone. The
    // kickers and the variant signs have the codes of the matching switches and signs plus 1000.
    const std::vector<VGlyphCase> cases = {
        Placed("VDefaultGlyph", 0, {}),
        Placed("VStation0", 1, Station(L), STATION_PLACES),
        Placed("VStation1", 2, Station(L), STATION_PLACES),
        Placed("VStation2", 3, Station(L), STATION_PLACES),
        Placed("VStation3", 4, Station(L), STATION_PLACES),
        Placed("VStation4", 5, Station(L), STATION_PLACES),
        Placed("VStation5", 6, Station(L), STATION5_PLACES),
        Placed("VStation6", 7, Station(L), STATION_PLACES),
        Placed("VStation7", 8, Station(L), STATION_PLACES),
        Placed("VSwitch1", 9, Switch12(-1)),
        Placed("VSwitch2", 10, Switch12(1)),
        BySide("VSwitch3", 11, {switchLeftBelow, switchLeftBelow, switchLeftAbove, switchLeftBelow}),
        BySide("VSwitch4", 12, {switchRightAbove, switchRightAbove, switchRightBelow, switchRightAbove}),
        BySide("VSwitch5", 13, {switchLeftBelow, switchLeftAbove, switchLeftAbove, switchLeftAbove}),
        BySide("VSwitch6", 14, {switchRightAbove, switchRightBelow, switchRightBelow, switchRightBelow}),
        Placed("VSwitch7", 15, Switch7()),
        Placed("VSwitch8", 16, Switch8()),
        Placed("VSign1", 17, Sign({1}), SIGN_PLACES),
        Placed("VSign2", 18, Sign({2}), SIGN_PLACES),
        Placed("VSign3", 19, Sign({3}), SIGN_PLACES),
        Placed("VSign4", 20, Sign({4}), SIGN_PLACES),
        Placed("VSign5", 21, Sign({2, 2, 1}), SIGN_PLACES),
        Placed("VBuilding1", 22, Building(L), BUILDING_PLACES),
        Placed("VBuilding2", 23, Building(L), BUILDING_PLACES),
        Placed("VBuilding3", 24, Building(L), BUILDING_PLACES),
        Placed("VBuilding4", 25, Building(L), BUILDING_PLACES),
        Placed("VIzostyk1", 26, Izostyk(0.1, false)),
        Placed("VIzostyk2", 27, Izostyk(0.05, true)),
        Placed("VStolbik1", 28, Stolbik1(), BUILDING_PLACES),
        Placed("VStolbik2", 29, Stolbik2(), BUILDING_PLACES),
        Placed("VDeadEnd1", 30, DeadEnd1()),
        Placed("VDeadEnd2", 31, DeadEnd2()),
        Placed("VDeadEnd3", 32, DeadEnd3()),
        Placed("VBridge1", 33, Bridge1()),
        Placed("VBridge2", 34, Bridge2()),
        Placed("VBridge3", 35, Bridge3()),
        Placed("VBridge4", 36, Bridge3()),
        Placed("VBrake", 37, Brake()),
        Placed("VCrossing1", 38, Crossing1()),
        Placed("VCrossing2", 39, Crossing2()),
        Placed("VCrossing3", 40, Crossing1()),
        Placed("VCrossing4", 41, Crossing2()),
        Placed("VTubing", 42, Tubing()),
        Placed("VFootBridge", 43, FootBridge()),
        Placed("VOverpass", 44, Overpass()),
        Placed("VUnderpass", 45, Underpass()),
        Placed("VTube1", 46, Tube()),
        Placed("VTube2", 47, Tube()),
        Placed("VTube3", 48, Tube()),
        Placed("VTube4", 49, Tube()),
        Placed("VCraneWay", 50, CraneWay(L)),
        Placed("VViaduct", 51, Viaduct(L)),
        BySide("VPowerLine", 52, {PowerLine(-1), PowerLine(0), PowerLine(1), PowerLine(5)}),
        Placed("VCommunicationLine", 53, CommunicationLine()),
        Placed("VConcourse", 54, Concourse()),
        Placed("VGallery", 55, Gallery()),
        Placed("VPlatform1", 56, Platform(L, false), BUILDING_PLACES),
        Placed("VPlatform2", 57, Platform(L, true), BUILDING_PLACES),
        Placed("VStopBlock1", 58, StopBlock1()),
        Placed("VStopBlock2", 59, StopBlock2()),
        Placed("VHump1", 60, Hump1()),
        Placed("VHump2", 61, Hump2()),
        Placed("VGate", 62, Gate()),
        Placed("VBorder1", 63, Border1()),
        Placed("VWeightBridge1", 64, WeightBridge1(), WEIGHT_BRIDGE_PLACES),
        Placed("VWeightBridge2", 65, WeightBridge2(), WEIGHT_BRIDGE_PLACES),
        Placed("VRailBrake", 66, RailBrake()),
        Placed("VInstrumentColumn", 67, InstrumentColumn(), GUIDE1_PLACES),
        Placed("VGuide1", 68, Guide1(), GUIDE1_PLACES),
        Placed("VBorder2", 69, Border2()),
        Placed("VGuide2", 70, Guide2(), GUIDE2_PLACES),
        Placed("VWheelCounter", 71, WheelCounter()),
        Placed("VPier1", 72, Pier1(), PIER_PLACES),
        Placed("VPier2", 73, Pier2(), PIER_PLACES),
        Placed("VPier3", 74, Pier3(), PIER_PLACES),
        Placed("a type without a symbol", 75, {}),
        BySide("VKicker1", 1011, {kickerLeftBelow, kickerLeftBelow, kickerLeftAbove, kickerLeftBelow}),
        BySide("VKicker2", 1012, {kickerRightAbove, kickerRightAbove, kickerRightBelow, kickerRightAbove}),
        BySide("VKicker3", 1013, {kickerLeftBelow, kickerLeftAbove, kickerLeftAbove, kickerLeftAbove}),
        BySide("VKicker4", 1014, {kickerRightAbove, kickerRightBelow, kickerRightBelow, kickerRightBelow}),
        Placed("VSign1 of the variant", 1017, Sign({1}), VARIANT_SIGN_PLACES),
        Placed("VSign2 of the variant", 1018, Sign({2}), VARIANT_SIGN_PLACES),
        Placed("VSign3 of the variant", 1019, Sign({3}), VARIANT_SIGN_PLACES),
        Placed("VSign4 of the variant", 1020, Sign({4}), VARIANT_SIGN_PLACES),
        Placed("VSign5 of the variant", 1021, Sign({2, 2, 1}), VARIANT_SIGN_PLACES),
    };
    // The plan element's translation to the object's pixel on the middle line.
    cairo_matrix_t caller;
    cairo_matrix_init_translate(&caller, 30, 40);
    for (const VGlyphCase& c : cases) {
        for (std::size_t i = 0; i < std::size(SIDES); ++i) {
            SCOPED_TRACE(c.name + " side " + std::to_string(SIDES[i]));
            const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(c.code, SIDES[i], LENGTH);
            const VPainted painted = Record(
                [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return glyph->DrawOnPlan(cr, axes); }, caller);
            const VPlace& place = c.places[i];
            // The placement comes first and the caller's translation second. VSign1 at side 1 thus
            // has its anchor at (30, 64), 24 pixels below the caller's origin, and is turned by 90
            // degrees around it.
            ExpectCalls(painted.records, Mapped(c.drawings[i], Then(Placement(V(place.down), place.turn), caller)));
            // Compared with the unmapped design: the returned box knows nothing of the placement
            // or the caller's matrix, so it is the same for the sides of a class that is merely
            // placed.
            EXPECT_TRUE(BoxNear(painted.box, DrawnBox(c.drawings[i]), 1e-3));
        }
    }
}

// Whatever a class sets for its symbol (a move or turn, its own colours, the platform's dashes,
// the bold font of the texts) ends with it: the caller's transformation, dashes, colour, line width
// and font are as they were, and no path is left behind.
TEST(PlanGlyphGeometryTest, CallersStateIsKept)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code <= 75; ++code)
        codes.push_back(code);
    for (std::uint32_t code : {1011, 1012, 1013, 1014, 1017, 1018, 1019, 1020, 1021})
        codes.push_back(code);
    // One context serves all codes and sides and is not reset in between. A state that leaks from
    // one glyph therefore goes on failing for the following ones, and the first trace names the
    // culprit.
    VPathRecorder recorder;
    cairo_t* cr = recorder.get();
    // The values set from here on differ from cairo's defaults, so a glyph that resets the state
    // instead of restoring it is noticed as well.
    cairo_translate(cr, 30, 40);
    cairo_scale(cr, 1.5, 1.5);
    const double dashes[] = {3, 2};
    cairo_set_dash(cr, dashes, 2, 1);
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_set_font_face(cr, GetArialFont().get());
    cairo_set_font_size(cr, 7);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // A borrowed pointer that is not released here; comparing it later tells whether the very same
    // face is set again.
    const cairo_font_face_t* font = cairo_get_font_face(cr);
    for (std::uint32_t code : codes)
        for (int side : SIDES) {
            SCOPED_TRACE("code " + std::to_string(code) + " side " + std::to_string(side));
            MakeObjectGlyph(code, side, LENGTH)->DrawOnPlan(cr, recorder.scene.axes);
            cairo_matrix_t after;
            cairo_get_matrix(cr, &after);
            // Compared exactly, because a saved and restored matrix has the same bits, whereas
            // undoing a turn by an opposite one would leave rounding errors.
            EXPECT_EQ(std::vector<double>({after.xx, after.yx, after.xy, after.yy, after.x0, after.y0}),
                      std::vector<double>({matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0}));
            // An ASSERT, since cairo_get_dash writes as many values as there are dashes and the
            // array below has room for two.
            ASSERT_EQ(cairo_get_dash_count(cr), 2);
            double dashesAfter[2] = {};
            double offset = 0;
            cairo_get_dash(cr, dashesAfter, &offset);
            EXPECT_EQ(std::vector<double>(dashesAfter, dashesAfter + 2), std::vector<double>(dashes, dashes + 2));
            EXPECT_EQ(offset, 1);
            double red = -1, green = -1, blue = -1, alpha = -1;
            // Fails if the source is no longer a plain colour; the -1 values preset above cannot
            // be mistaken for components.
            ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha), CAIRO_STATUS_SUCCESS);
            EXPECT_EQ(std::vector<double>({red, green, blue, alpha}), std::vector<double>({0, 0, 1, 0.5}));
            EXPECT_EQ(cairo_get_line_width(cr), 2);
            EXPECT_EQ(cairo_get_font_face(cr), font);
            cairo_matrix_t fontMatrix;
            cairo_get_font_matrix(cr, &fontMatrix);
            EXPECT_EQ(fontMatrix.xx, 7);
            // A leftover current point would be the start of the caller's next path.
            EXPECT_FALSE(cairo_has_current_point(cr));
            // Errors stick to a cairo context and turn later drawing into no-ops, so the status is
            // looked at after each glyph.
            EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
        }
}

// An object's length is in units of X: at 2.5 units a centimetre, 4.75 units are drawn as 1.9 cm,
// for the painters and for the glyphs that pass their length on.
TEST(PlanGlyphGeometryTest, LengthsAreUnitsOfX)
{
    constexpr double SCALE = 2.5;
    constexpr double UNITS = 4.75;
    // 4.75 units at 2.5 a centimetre are 1.9 cm, so the designs are the same as at scale 1. A
    // painter that ignored the scale would draw 475 pixels instead of 190.
    const double L = H(1.9);
    const std::vector<VPainterCase> painters = {
        WithLength("VBuilding", DrawBuildingPlan, UNITS, Building(L)),
        WithLength("VCraneWay", DrawCraneWayPlan, UNITS, CraneWay(L)),
        WithLength("VPlatform1", DrawPlatform1Plan, UNITS, Platform(L, false)),
        WithLength("VPlatform2", DrawPlatform2Plan, UNITS, Platform(L, true)),
        WithLength("VStation", DrawStationPlan, UNITS, Station(L)),
        WithLength("VViaduct", DrawViaductPlan, UNITS, Viaduct(L)),
    };
    for (const VPainterCase& c : painters) {
        SCOPED_TRACE(c.name);
        ExpectCalls(Record(c.paint, Identity(), SCALE).records, c.expected);
    }
    const std::vector<VGlyphCase> glyphs = {
        Placed("VStation3", 4, Station(L), STATION_PLACES), Placed("VBuilding2", 23, Building(L), BUILDING_PLACES),
        Placed("VCraneWay", 50, CraneWay(L)),               Placed("VViaduct", 51, Viaduct(L)),
        Placed("VPlatform1", 56, Platform(L, false), BUILDING_PLACES),
        Placed("VPlatform2", 57, Platform(L, true), BUILDING_PLACES),
    };
    for (const VGlyphCase& c : glyphs) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(c.code, 1, UNITS);
        const VPainted painted = Record(
            [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return glyph->DrawOnPlan(cr, axes); }, Identity(),
            SCALE);
        // The glyphs were made for side 1, which is index 2 of the arrays. The turn can be left at
        // 0 because none of these places has one for that side, and the caller's matrix is the
        // identity.
        ExpectCalls(painted.records, Mapped(c.drawings[2], Placement(V(c.places[2].down), 0)));
    }
}

// The insulated-joints element draws each joint with the first izostyk's plan drawing, at the
// joint's start on the track line, whatever its length.
TEST(PlanGlyphGeometryTest, EveryInsulatedJointIsTheFirstIzostyk)
{
    VPathRecorder recorder;
    const auto joints = MakeTrackItems({{0.2, 0, 0, L""}, {0.5, 0.3, 0, L""}, {0.8, 0, 1, L""}});
    VInsulatedJointsElement element(joints, recorder.scene.axes, 0x000000ff, 0, 0.1, CLIP_AREA);
    // The element is painted through the recorder's callback; the empty box just satisfies its
    // signature and is not used.
    recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>&) {
        element.Paint(cr);
        return VGlyphBox{};
    });
    const std::vector<VPaintRecord> strokes = recorder.Records(VPaintOperation::STROKE);
    const double y0 = recorder.scene.axes->YToPixel(0);
    const std::vector<double> xs = {H(0.2), H(0.5), H(0.8)};
    // One stroke for each joint, so the second joint's different values must not add any further
    // line.
    ASSERT_EQ(strokes.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(i);
        cairo_matrix_t joint;
        cairo_matrix_init_translate(&joint, xs[i], y0);
        // The design is already turned by 90 degrees, and this moves it to the joint's pixel. It
        // consists of one stroke, so front() is the whole of it; colours are not compared here.
        const VCalls expected = Mapped(Izostyk(0.1, false), joint);
        EXPECT_TRUE(PathsNear(strokes[i].path, expected.front().path, expected.front().tolerance));
    }
}

// The plan element strokes the middle line from its first object to its last in lines of 0.02 cm
// (horizontal conversion) and draws each glyph in its place around the object's pixel on that
// line; only the switch and the sign write their names.
TEST(PlanGlyphGeometryTest, PlanElementDrawsEachGlyphAroundItsObjectOnTheMiddleLine)
{
    VPathRecorder recorder;
    // The three cover a class that picks its drawing by side, one with a length that is moved up,
    // and one that is moved and turned. Their positions are 20, 50 and 80 pixels across.
    const std::vector<VStationObject> objects = {
        {0.2, 0, 11, 1, L"Стрелка 1;100", L"", 0},
        {0.5, 0, 22, -1, L"Дом;200", L"", 0.2},
        {0.8, 0, 17, 1, L"Знак;300", L"", 0},
    };
    // The caller's red, so that the colours are those of the designs.
    VSituationObjectsElement element(std::make_shared<VStationObjectsData>(objects), recorder.scene.axes, 0xff0000ff,
                                     0x00ff00ff, CLIP_AREA);
    recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>&) {
        element.Paint(cr);
        return VGlyphBox{};
    });
    std::vector<VPaintRecord> drawn;
    std::vector<std::string> texts;
    for (const VPaintRecord& record : recorder.Records()) {
        // Texts are gathered separately and clips are dropped, so names do not disturb the
        // comparison of the drawing calls.
        if (record.operation == VPaintOperation::STROKE || record.operation == VPaintOperation::FILL)
            drawn.push_back(record);
        if (record.operation == VPaintOperation::SHOW_TEXT)
            texts.push_back(record.text);
    }
    const double middle = recorder.scene.area->GetHeight() / 2;
    // Places a design as the glyph tests do, with a move to the object's pixel on the middle line
    // as the caller's matrix.
    const auto at = [&](double x, VCalls calls, VPlace place) {
        cairo_matrix_t object;
        cairo_matrix_init_translate(&object, H(x), middle);
        return Mapped(std::move(calls), Then(Placement(V(place.down), place.turn), object));
    };
    VPathSketch line;
    line.Segment(H(0.2), middle, H(0.8), middle);
    // The line is expected first and the glyphs after it in the order of the objects, since later
    // calls paint over earlier ones. The building's 0.2 cm are 20 pixels and so are widened to 24.
    VCalls expected = {Stroke(line)};
    for (const VCalls& calls : {at(0.2, Diverging(-1, -0.15), {}), at(0.5, Building(H(0.2)), {-0.3, 0}),
                                at(0.8, Sign({1}), {0.3, 90})})
        expected.insert(expected.end(), calls.begin(), calls.end());
    // The glyphs must inherit the element's width of 2 pixels, so the same value applies to the
    // line and to every symbol.
    ExpectCalls(drawn, expected, H(0.02));
    // The written names end before the semicolon, and the building's name must not turn up.
    EXPECT_EQ(texts, (std::vector<std::string>{"Стрелка 1", "Знак"}));
}
