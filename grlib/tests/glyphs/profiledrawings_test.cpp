/*
 * Paints the glyph of each case through DrawOnProfile into a path recorder and compares the
 * strokes, fills and clips it made, in order, with hand-built ones. DrawingCases collects the
 * rows: small builders sketch a path into a VExpectedDrawing, whose Stroke, Fill and Clip store it
 * as a step. The test also checks the returned box and that the caller's clip, colour and line
 * width survive. Coordinates are relative to the anchor with y growing downward, so heights are
 * negative.
 */
#include "grlib/axes/axes.h"
#include "grlib/glyphs/objectglyph.h"
#include "grlib/tests/glyphs/objectglyphs.h"
#include "grlib/tests/glyphs/pathrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every class's profile drawing read back as paths and compared with the drawing tables: each
// expected path is built here from the table's coordinates in centimetres, plain sizes with the
// vertical conversion (V) and sizes marked h with the horizontal one (H), which differ by a fifth.

namespace {

// One stroke, fill or clip and the path it used.
struct VExpectedStep
{
    VPaintOperation operation;
    bool kept;
    VRecordedPath path;
};

// The drawing of a row as its table gives it: the parts in order, each stroke, fill or clip taking
// the path built since the previous one unless that one was kept.
class VExpectedDrawing
{
public:
    // The reference holds until the next step that does not keep its path, because Step then
    // replaces the sketch. Builders therefore call Path() again after a stroke, fill or clip.
    VPathSketch& Path() { return *sketch; }
    VExpectedDrawing& Stroke(bool kept = false) { return Step(VPaintOperation::STROKE, kept); }
    VExpectedDrawing& Fill(bool kept = false) { return Step(VPaintOperation::FILL, kept); }
    VExpectedDrawing& Clip() { return Step(VPaintOperation::CLIP, false); }

    std::vector<VExpectedStep> steps;

private:
    VExpectedDrawing& Step(VPaintOperation operation, bool kept)
    {
        // The path is stored before the sketch is replaced. A kept sketch goes on growing, so
        // Fill(true) followed directly by Stroke() gives two steps with equal paths.
        steps.push_back({operation, kept, sketch->Path()});
        if (!kept)
            sketch = std::make_shared<VPathSketch>();
        return *this;
    }

    std::shared_ptr<VPathSketch> sketch = std::make_shared<VPathSketch>();
};

// Points of the table: x and y in centimetres of the vertical conversion.
VPlanePoint P(double x, double y)
{
    return {V(x), V(y)};
}

// The side of a half: +1 for the right, any other side the left.
int Half(int side)
{
    return side == 1 ? 1 : -1;
}

void Stem(VPathSketch& path, double n)
{
    path.Segment(0, 0, 0, V(-n));
}

// Takes centimetres, unlike the member function of the same name, which takes converted sizes.
// Passing a point made by P here would convert it twice.
void Segment(VPathSketch& path, double x1, double y1, double x2, double y2)
{
    path.Segment(V(x1), V(y1), V(x2), V(y2));
}

void Circle(VPathSketch& path, double x, double y, double r)
{
    path.Circle(V(x), V(y), V(r));
}

// A half-disc of the side, from the arc's own start or from the point given.
void HalfDisc(VPathSketch& path, double x, double y, double r, int side)
{
    // NewSubPath keeps the arc from being joined to what was drawn before, such as the pennant's
    // outline. For the left the angles are 90 and -90, which a growing angle runs as 90 to 270,
    // round the left.
    path.NewSubPath().Arc(V(x), V(y), V(r), -90.0 * Half(side), 90.0 * Half(side));
}

// For the right the arc starts at the top, which is the point the callers give. For the left it
// starts at the bottom, so a line down the diameter comes first: with centre -3.5 and radius 0.5,
// from (0, -4) to (0, -3).
void HalfDiscFrom(VPathSketch& path, double x, double y, double r, int side, double fromX, double fromY)
{
    path.MoveTo(V(fromX), V(fromY)).Arc(V(x), V(y), V(r), -90.0 * Half(side), 90.0 * Half(side));
}

// From (x - r, ya) over the upper half circle, down the right, over the lower one and back up.
void Capsule(VPathSketch& path, double x, double ya, double yb, double r)
{
    path.MoveTo(V(x - r), V(ya))
        .Arc(V(x), V(ya), V(r), 180, 360)
        .LineTo(V(x + r), V(yb))
        .Arc(V(x), V(yb), V(r), 0, 180)
        .Close();
}

VExpectedDrawing StemUp()
{
    VExpectedDrawing d;
    Stem(d.Path(), 2.3);
    return d.Stroke();
}

VExpectedDrawing StemDown()
{
    VExpectedDrawing d;
    Segment(d.Path(), 0, 0, 0, 2.3);
    return d.Stroke();
}

// The swallow-tailed pennant of the crossings hanging at the pole from `top` (its upper half open,
// its lower half solid), with a circle and a half-disc around `disc` when there is a side.
void Pennant(VExpectedDrawing& d, double top, bool fromAnchor, int side, double disc)
{
    const std::vector<VPlanePoint> open = {P(0, top), P(1, top), P(0.9, top + 0.1), P(0, top + 0.1)};
    std::vector<VPlanePoint> outline = open;
    // Starting at the anchor makes the pole part of the pennant's line, so no separate stem is
    // drawn. The second pennant, with its top at -2.5, hangs on the same pole, which reaches -2.7.
    if (fromAnchor)
        outline.insert(outline.begin(), P(0, 0));
    d.Path().Polyline(outline);
    if (side != 0)
        Circle(d.Path(), 0, disc, 0.25);
    d.Stroke();
    // The stroke has taken its path, so this one holds the solid half alone, with the half-disc
    // when there is a side. The polyline may stay open because a fill closes it.
    d.Path().Polyline({P(0, top + 0.2), P(1, top + 0.2), P(0.9, top + 0.1), P(0, top + 0.1)});
    if (side != 0)
        HalfDisc(d.Path(), 0, disc, 0.25, side);
    d.Fill();
}

// The side is marked under the lowest pennant, so with two pennants the first one gets side 0. The
// circle of radius 0.25 starts 0.2 below that pennant either way: at -2.3 under -2.5 for one, at
// -2.1 under -2.3 for two.
VExpectedDrawing Crossing(int pennants, int side)
{
    VExpectedDrawing d;
    Pennant(d, -2.7, true, pennants == 1 ? side : 0, -2.05);
    if (pennants == 2)
        Pennant(d, -2.5, false, side, -1.85);
    return d;
}

// The arc begins at the rightmost point of its circle, so the MoveTo adds a short line from the
// crossbar's end to that point. An offset equal to the radius makes the circle touch the crossbar
// from above (-0.05) or below (0.05).
VExpectedDrawing Line(double circleOffset)
{
    VExpectedDrawing d;
    Stem(d.Path(), 2.3);
    Segment(d.Path(), -0.5, -2.3, 0.5, -2.3);
    for (double x : {-0.5, 0.5})
        d.Path().MoveTo(V(x), V(-2.3)).Arc(V(x), V(-2.3 + circleOffset), V(0.05), 0, 360);
    return d.Stroke();
}

VExpectedDrawing Kicker(std::vector<VPlanePoint> branch)
{
    VExpectedDrawing d;
    Stem(d.Path(), 1.75);
    d.Path().Polyline(branch);
    return d.Stroke();
}

VExpectedDrawing CommonKicker()
{
    return Kicker({P(-0.5, -1.75), P(0.25, -1.75), P(0.5, -2.0)});
}

// Unlike the branch of Kicker, which P has converted, the tip and the ends are in plain
// centimetres, since Segment converts them.
VExpectedDrawing Switch(double stem, double tipX, double tipY, std::vector<VPlanePoint> ends)
{
    VExpectedDrawing d;
    Stem(d.Path(), stem);
    for (const VPlanePoint& end : ends)
        Segment(d.Path(), tipX, tipY, end.x, end.y);
    return d.Stroke();
}

// Heads of 1 lamp are 0.3 long, of 2 or 3 lamps 0.5 and of 4 lamps 0.7, capsules of radius 0.1
// hanging from -3 down, each followed by its lamps.
VExpectedDrawing Sign(double mast, const std::vector<int>& heads, const std::vector<double>& lamps)
{
    VExpectedDrawing d;
    Stem(d.Path(), mast);
    // The heads hang without gaps and the mast ends where the last one does: heads {2, 2, 1} have
    // their tops at -3.0, -2.5 and -2.0, and the last ends at -1.7, matching a mast of 1.7.
    double top = -3.0;
    std::size_t lamp = 0;
    for (int n : heads)
    {
        const double length = n == 1 ? 0.3 : n < 4 ? 0.5 : 0.7;
        Capsule(d.Path(), 0, top + 0.1, top + length - 0.1, 0.1);
        // The lamp index runs on across the heads, and at() throws if the list is shorter than the
        // heads call for.
        for (int k = 0; k < n; ++k)
            Circle(d.Path(), 0, lamps.at(lamp++), 0.05);
        top += length;
    }
    return d.Stroke();
}

VExpectedDrawing Station0(int side)
{
    VExpectedDrawing d;
    Stem(d.Path(), 4.2);
    Circle(d.Path(), 0, -3.6, 0.6);
    Circle(d.Path(), 0, -3.6, 0.5);
    d.Stroke();
    HalfDisc(d.Path(), 0, -3.6, 0.5, side);
    return d.Fill();
}

// Fills half of the ring between the radii 0.4 and 0.5: out along one arc and back along the other
// in the opposite direction, which leaves the inside empty. For the left the arcs start at the
// other end of the diameter, so the path also runs along it, without adding area.
VExpectedDrawing Station1(int side)
{
    const int s = Half(side);
    VExpectedDrawing d;
    d.Path()
        .MoveTo(V(0), V(-4))
        .Arc(0, V(-3.5), V(0.5), -90.0 * s, 90.0 * s)
        .LineTo(V(0), V(-3.0))
        .LineTo(V(0), V(-3.1))
        .ArcNegative(0, V(-3.5), V(0.4), 90.0 * s, -90.0 * s)
        .LineTo(V(0), V(-3.9))
        .LineTo(V(0), V(-4));
    d.Fill();
    Stem(d.Path(), 4);
    Circle(d.Path(), 0, -3.5, 0.5);
    Circle(d.Path(), 0, -3.5, 0.4);
    return d.Stroke();
}

VExpectedDrawing Station2()
{
    VExpectedDrawing d;
    Stem(d.Path(), 4);
    Circle(d.Path(), 0, -3.5, 0.5);
    return d.Stroke();
}

VExpectedDrawing Station3(int side)
{
    VExpectedDrawing d;
    HalfDiscFrom(d.Path(), 0, -3.5, 0.5, side, 0, -4);
    d.Fill();
    Stem(d.Path(), 4);
    Circle(d.Path(), 0, -3.5, 0.5);
    return d.Stroke();
}

// Stem 4 continued by the half circle of the side: stroked, or filled, kept and stroked.
VExpectedDrawing HalfCircleStation(int side, bool filled)
{
    const int s = Half(side);
    VExpectedDrawing d;
    Stem(d.Path(), 4);
    // No new subpath here: the arc goes on from the stem's top at (0, -4). On the right it starts
    // right there; on the left it starts at (0, -3), and the line back down the stem belongs to
    // the path.
    d.Path().Arc(0, V(-3.5), V(0.5), -90.0 * s, 90.0 * s);
    if (filled)
        d.Fill(true);
    return d.Stroke();
}

// The fill is a lower quarter of the ring with radii 0.4 and 0.5 around (0, -4). The left is the
// mirror image, so its angles run the other way and Arc and ArcNegative change places.
VExpectedDrawing Station6(int side)
{
    VExpectedDrawing d;
    if (side == 1)
        d.Path()
            .MoveTo(V(0.4), V(-4))
            .LineTo(V(0.5), V(-4))
            .Arc(0, V(-4), V(0.5), 0, 90)
            .LineTo(V(0), V(-3.6))
            .ArcNegative(0, V(-4), V(0.4), 90, 0);
    else
        d.Path()
            .MoveTo(V(-0.4), V(-4))
            .LineTo(V(-0.5), V(-4))
            .ArcNegative(0, V(-4), V(0.5), 180, 90)
            .LineTo(V(0), V(-3.6))
            .Arc(0, V(-4), V(0.4), 90, 180);
    d.Fill();
    d.Path().Polyline({P(0, 0), P(0, -4), P(0.5, -4)}).Arc(0, V(-4), V(0.5), 0, 180).LineTo(0, V(-4));
    return d.Stroke();
}

VExpectedDrawing Station7()
{
    VExpectedDrawing d;
    Stem(d.Path(), 3.4);
    // The arguments are left, right, top and bottom, not cairo's corner, width and height.
    d.Path().Rectangle(V(-0.5), V(0.5), V(-3.4), V(-3.0));
    return d.Stroke();
}

VExpectedDrawing Building1(int side)
{
    VExpectedDrawing d;
    HalfDiscFrom(d.Path(), 0, -2.25, 0.25, side, 0, -2.5);
    d.Fill();
    Stem(d.Path(), 2.5);
    Circle(d.Path(), 0, -2.25, 0.25);
    return d.Stroke();
}

VExpectedDrawing Building2(int side)
{
    VExpectedDrawing d;
    Stem(d.Path(), 3);
    d.Path().Polyline({P(0, -2.5), P(-0.5, -3), P(0.5, -3), P(0, -2.5)});
    d.Stroke();
    d.Path().Polyline({P(0, -2.5), P(0, -3), P(0.5 * Half(side), -3), P(0, -2.5)});
    return d.Fill();
}

VExpectedDrawing Building3(int side)
{
    VExpectedDrawing d;
    Stem(d.Path(), 2);
    d.Path().Rectangle(V(-0.5), V(0.5), V(-2.3), V(-2.0));
    d.Stroke();
    // The diagonal from the upper left to the lower right corner splits the box; side 1 fills the
    // part above it, any other side the part below.
    if (side == 1)
        d.Path().Polyline({P(-0.5, -2.3), P(0.5, -2.0), P(0.5, -2.3)});
    else
        d.Path().Polyline({P(-0.5, -2.3), P(0.5, -2.0), P(-0.5, -2.0)});
    return d.Fill();
}

VExpectedDrawing Building4(int side)
{
    VExpectedDrawing d;
    Stem(d.Path(), 2);
    d.Path().Rectangle(V(-0.5), V(0.5), V(-2.3), V(-2.0));
    Segment(d.Path(), -0.5, -2.3, 0.5, -2.0);
    Segment(d.Path(), 0.5, -2.3, -0.5, -2.0);
    d.Stroke();
    const double x = 0.5 * Half(side);
    // The diagonals cross at y = (-2.3 - 2.0) / 2 = -2.15, so this is the triangle they cut off at
    // the side.
    d.Path().Polyline({P(0, -2.15), P(x, -2.0), P(x, -2.3)});
    return d.Fill();
}

// The drawn deck: the length in pixels rounded to whole steps (halves up), at least one.
double Deck(double lengthCm, double step)
{
    // 0.44 / 0.3 + 0.5 is 1.97 and gives one step, 0.46 / 0.3 + 0.5 is 2.03 and gives two. For
    // -0.9 floor gives -3, which max lifts to one.
    return H(step) * std::max(1.0, std::floor(lengthCm / step + 0.5));
}

VExpectedDrawing Bridge1(double L)
{
    VExpectedDrawing d;
    d.Path().Rectangle(-L / 2, L / 2, 0, V(0.2));
    d.Path().Segment(-L / 2, V(0.2), -L / 2, V(0.6)).Segment(L / 2, V(0.2), L / 2, V(0.6));
    d.Path().Segment(0, V(0.2), 0, V(2.3));
    return d.Stroke();
}

// Kept fills pile up: the second fill's path holds the deck, the left leg and the left foot, the
// third adds the right foot, and the stroke covers all of it with the right leg and the stem.
VExpectedDrawing Bridge2(double L)
{
    VExpectedDrawing d;
    d.Path().Rectangle(-L / 2, L / 2, 0, V(0.2));
    d.Fill(true);
    d.Path().Segment(-L / 2, V(0.2), -L / 2, V(0.6));
    d.Path().Rectangle(-L / 2 - H(0.05), -L / 2, V(0.4), V(0.6));
    d.Fill(true);
    d.Path().Rectangle(L / 2, L / 2 + H(0.05), V(0.4), V(0.6));
    d.Fill(true);
    d.Path().Segment(L / 2, V(0.2), L / 2, V(0.6)).Segment(0, V(0.2), 0, V(2.3));
    return d.Stroke();
}

VExpectedDrawing Bridge3(double L, int cells)
{
    VExpectedDrawing d;
    d.Path().Rectangle(-L / 2, L / 2, 0, V(0.4)).Segment(0, V(0.4), 0, V(2.3));
    // The stroke keeps its path so that the clip is the deck itself; the stem in it encloses no
    // area. The cells then go into a new path.
    d.Stroke(true).Clip();
    // Runs one cell past the deck. For 0.9 cm the cells start at -0.45, -0.15, 0.15 and 0.45 cm,
    // the last at the right end, outside the clip.
    for (int i = 0; i <= cells; ++i)
    {
        const double g = i * H(0.3) - L / 2;
        d.Path().Segment(g, 0, g + H(0.3), V(0.4)).Segment(g + H(0.3), 0, g, V(0.4));
    }
    return d.Stroke();
}

// The truss is a trapezoid whose upper edge is 0.3 cm shorter at both ends. A cell is 0.6 cm wide,
// half a deck step: for 1.2 cm the cells start at -0.6, 0 and 0.6 cm, the last beyond the clip.
VExpectedDrawing Bridge4(double L, int cells)
{
    VExpectedDrawing d;
    d.Path().Polyline({{-L / 2, 0}, {-L / 2 + H(0.3), V(-0.6)}, {L / 2 - H(0.3), V(-0.6)}, {L / 2, 0}, {-L / 2, 0}});
    d.Path().Segment(0, 0, 0, V(2.3));
    d.Stroke(true).Clip();
    for (int i = 0; i <= cells; ++i)
    {
        const double l = i * H(0.6) - L / 2;
        d.Path().Polyline({{l, 0}, {l + H(0.3), V(-0.6)}, {l + H(0.6), 0}});
        d.Path().Segment(l, 0, l, V(-0.6)).Segment(l + H(0.3), 0, l + H(0.3), V(-0.6));
    }
    return d.Stroke();
}

// Which box a row returns: the stroke of a stem or the path of the first stroke. Where a fill comes
// first it lies within that stroke, whose path reaches down to the anchor as the label needs.
enum class VBox
{
    STROKE,
    FIRST,
    // The row names the box.
    GIVEN,
};

struct VDrawingCase
{
    std::string name;
    std::uint32_t code;
    int side;
    // Data units; the recorder's axes show 2 a centimetre.
    double length;
    VExpectedDrawing drawing;
    VBox box;
    VGlyphBox given{};
};

// Case lengths are centimetres times this, and the test sets the same number as the axes' scale,
// so 0.9 cm is passed as 1.8.
constexpr double UNITS_PER_CM = 2;
// The caller's line: the stems' boxes widen by half of it.
constexpr double LINE_WIDTH = 3;

// Adds the rows of one class for the four sides, each side's drawing made by `drawing`; side 0 of a
// class that marks its side draws the upward stem.
void AddSides(std::vector<VDrawingCase>& cases, const std::string& name, std::uint32_t code,
              const std::function<VExpectedDrawing(int)>& drawing, VBox box, bool stemForNoSide)
{
    // 5 lies outside the range of sides; Half turns it into the left, so its expected drawing
    // equals that of -1.
    for (int side : {-1, 0, 1, 5})
    {
        const bool stem = stemForNoSide && side == 0;
        cases.push_back({name + " side " + std::to_string(side), code, side, 0, stem ? StemUp() : drawing(side),
                         stem ? VBox::STROKE : box});
    }
}

// Expects the same drawing for all four sides, which also checks that the class ignores its side.
void AddPlain(std::vector<VDrawingCase>& cases, const std::string& name, std::uint32_t code,
              const std::function<VExpectedDrawing()>& drawing, VBox box = VBox::FIRST)
{
    AddSides(cases, name, code, [drawing](int) { return drawing(); }, box, false);
}

std::vector<VDrawingCase> DrawingCases()
{
    std::vector<VDrawingCase> cases;
    const std::vector<std::pair<std::string, std::uint32_t>> up = {
        {"VCraneWay", 50}, {"VViaduct", 51}, {"VPlatform1", 56}, {"VPlatform2", 57},
        {"VBorder1", 63},  {"VBorder2", 69}, {"VDefaultGlyph", 999}};
    for (const auto& [name, code] : up)
        AddPlain(cases, name, code, StemUp, VBox::STROKE);
    const std::vector<std::pair<std::string, std::uint32_t>> down = {
        {"VStolbik2", 29},       {"VDeadEnd1", 30},      {"VDeadEnd2", 31},         {"VDeadEnd3", 32},
        {"VBrake", 37},          {"VUnderpass", 45},     {"VConcourse", 54},        {"VGallery", 55},
        {"VStopBlock1", 58},     {"VStopBlock2", 59},    {"VHump1", 60},            {"VHump2", 61},
        {"VWeightBridge1", 64},  {"VWeightBridge2", 65}, {"VRailBrake", 66},        {"VInstrumentColumn", 67},
        {"VGuide1", 68},         {"VWheelCounter", 71},  {"VPier1", 72},            {"VPier2", 73},
        {"VPier3", 74}};
    for (const auto& [name, code] : down)
        AddPlain(cases, name, code, StemDown, VBox::STROKE);

    AddSides(cases, "VStation0", 1, Station0, VBox::FIRST, true);
    AddSides(cases, "VStation1", 2, Station1, VBox::FIRST, true);
    AddPlain(cases, "VStation2", 3, Station2);
    AddSides(cases, "VStation3", 4, Station3, VBox::FIRST, true);
    AddSides(cases, "VStation4", 5, [](int side) { return HalfCircleStation(side, false); }, VBox::FIRST, true);
    AddSides(cases, "VStation5", 6, [](int side) { return HalfCircleStation(side, true); }, VBox::FIRST, true);
    AddSides(cases, "VStation6", 7, Station6, VBox::FIRST, true);
    AddPlain(cases, "VStation7", 8, Station7);
    AddSides(cases, "VBuilding1", 22, Building1, VBox::FIRST, true);
    AddSides(cases, "VBuilding2", 23, Building2, VBox::FIRST, true);
    AddSides(cases, "VBuilding3", 24, Building3, VBox::FIRST, true);
    AddSides(cases, "VBuilding4", 25, Building4, VBox::FIRST, true);

    AddPlain(cases, "VSwitch1", 9, [] { return Switch(2.5, 0.5, -2.35, {{-0.5, -2.5}, {-0.5, -2.2}}); });
    AddPlain(cases, "VSwitch2", 10, [] { return Switch(2.5, -0.5, -2.35, {{0.5, -2.5}, {0.5, -2.2}}); });
    AddPlain(cases, "VSwitch3", 11, [] { return Switch(2.5, 0.5, -2.35, {{-0.5, -2.35}, {-0.5, -2.2}}); });
    AddPlain(cases, "VSwitch4", 12, [] { return Switch(2.5, -0.5, -2.35, {{0.5, -2.5}, {0.5, -2.35}}); });
    AddPlain(cases, "VSwitch5", 13, [] { return Switch(2.5, 0.5, -2.35, {{-0.5, -2.5}, {-0.5, -2.35}}); });
    AddPlain(cases, "VSwitch6", 14, [] { return Switch(2.5, -0.5, -2.35, {{0.5, -2.35}, {0.5, -2.2}}); });
    AddPlain(cases, "VSwitch7", 15, [] {
        VExpectedDrawing d;
        Stem(d.Path(), 2.25);
        Segment(d.Path(), -0.5, -2.25, 0.5, -1.95);
        Segment(d.Path(), -0.5, -1.95, 0.5, -2.25);
        return d.Stroke();
    });
    AddPlain(cases, "VSwitch8", 16, CommonKicker);
    AddPlain(cases, "VKicker1", 1011, [] { return Kicker({P(0.5, -1.75), P(-0.25, -1.75), P(-0.5, -1.5)}); });
    AddPlain(cases, "VKicker2", 1012, CommonKicker);
    AddPlain(cases, "VKicker3", 1013, [] { return Kicker({P(0.5, -1.75), P(-0.25, -1.75), P(-0.5, -2.0)}); });
    AddPlain(cases, "VKicker4", 1014, [] { return Kicker({P(-0.5, -1.75), P(0.25, -1.75), P(0.5, -1.5)}); });

    // The lamp centres as the signs' table lists them.
    for (std::uint32_t reversed : {0u, 1000u})
    {
        // The reversed signs have codes 1000 higher, 1017 for 17, and are expected to draw the
        // same.
        const std::string suffix = reversed ? " reversed" : "";
        // Lamps divide a head evenly: lamp k of n, counted from 1, lies at top + length * k / (n +
        // 1), so two lamps in the head from -3 to -2.5 are at -3 + 0.5 / 3 = -2.8333 and -3 + 1.0
        // / 3 = -2.6667.
        AddPlain(cases, "VSign1" + suffix, 17 + reversed, [] { return Sign(2.7, {1}, {-2.85}); });
        AddPlain(cases, "VSign2" + suffix, 18 + reversed, [] { return Sign(2.5, {2}, {-2.8333, -2.6667}); });
        AddPlain(cases, "VSign3" + suffix, 19 + reversed,
                 [] { return Sign(2.5, {3}, {-2.875, -2.75, -2.625}); });
        AddPlain(cases, "VSign4" + suffix, 20 + reversed,
                 [] { return Sign(2.3, {4}, {-2.86, -2.72, -2.58, -2.44}); });
        AddPlain(cases, "VSign5" + suffix, 21 + reversed,
                 [] { return Sign(1.7, {2, 2, 1}, {-2.8333, -2.6667, -2.3333, -2.1667, -1.85}); });
    }

    AddPlain(cases, "VCommunicationLine", 53, [] { return Line(-0.05); });
    AddPlain(cases, "VPowerLine", 52, [] { return Line(0.05); });
    AddPlain(cases, "VCrossing1", 38, [] { return Crossing(1, 0); });
    AddSides(cases, "VCrossing2", 39, [](int side) { return Crossing(1, side); }, VBox::FIRST, true);
    AddPlain(cases, "VCrossing3", 40, [] { return Crossing(2, 0); });
    AddSides(cases, "VCrossing4", 41, [](int side) { return Crossing(2, side); }, VBox::FIRST, true);
    AddPlain(cases, "VFootBridge", 43, [] {
        VExpectedDrawing d;
        Stem(d.Path(), 3.2);
        d.Path().Polyline({P(-0.5, -3.4), P(-0.5, -3.2), P(0.5, -3.2), P(0.5, -3.4)});
        return d.Stroke();
    });
    AddPlain(cases, "VOverpass", 44, [] {
        VExpectedDrawing d;
        Stem(d.Path(), 3.2);
        d.Path().Polyline({P(-0.5, -2.8), P(-0.5, -3.0), P(0.5, -3.4), P(0.5, -3.6)});
        return d.Stroke();
    });
    AddPlain(cases, "VGate", 62, [] {
        VExpectedDrawing d;
        d.Path().Polyline({P(0, 0), P(0, -2.5), P(-0.1, -2.5), P(-0.1, -3.1)});
        d.Path().Arc(0, V(-3.1), V(0.1), 180, 360).LineTo(V(0.1), V(-2.5)).LineTo(0, V(-2.5));
        return d.Stroke();
    });
    AddPlain(cases, "VGuide2", 70, [] {
        VExpectedDrawing d;
        Stem(d.Path(), 2.4);
        // The capsule's lower end is -2.55 + 0.15 = -2.4, the top of the stem. The dots are a
        // separate path, so that they are filled and the capsule is not.
        Capsule(d.Path(), 0, -2.85, -2.55, 0.15);
        d.Stroke();
        for (double y : {-2.85, -2.7, -2.55})
            Circle(d.Path(), 0, y, 0.05);
        return d.Fill();
    });
    const auto izostyk = [](bool ring) {
        VExpectedDrawing d;
        Stem(d.Path(), 2.3);
        Segment(d.Path(), -0.15, -2.3, 0.15, -2.3);
        Segment(d.Path(), -0.15, -2.25, -0.15, -2.35);
        Segment(d.Path(), 0.15, -2.25, 0.15, -2.35);
        if (ring)
            Circle(d.Path(), 0, -2.3, 0.2);
        return d.Stroke();
    };
    AddPlain(cases, "VIzostyk1", 26, [izostyk] { return izostyk(false); });
    AddPlain(cases, "VIzostyk2", 27, [izostyk] { return izostyk(true); });
    AddPlain(cases, "VStolbik1", 28, [] {
        VExpectedDrawing d;
        Stem(d.Path(), 2.3);
        Circle(d.Path(), 0, -2.3, 0.05);
        return d.Fill(true).Stroke();
    });
    AddPlain(cases, "VTubing", 42, [] {
        VExpectedDrawing d;
        Stem(d.Path(), 2.5);
        Circle(d.Path(), 0, -2.5, 0.1);
        return d.Stroke();
    });
    for (const auto& [name, code] : std::vector<std::pair<std::string, std::uint32_t>>{{"VTube1", 46}, {"VTube2", 47}})
        AddPlain(cases, name, code, [] {
            VExpectedDrawing d;
            Stem(d.Path(), 2.5);
            Circle(d.Path(), 0, -2.5, 0.1);
            return d.Stroke();
        });
    // The expected box is the bare stem, without line width and without the two rectangles above
    // it. The case is built by hand since AddPlain takes no given box.
    VDrawingCase tube4{"VTube4", 49, 0, 0, {}, VBox::GIVEN, {0, V(-2.0), 0, 0}};
    Stem(tube4.drawing.Path(), 2.0);
    tube4.drawing.Path().Rectangle(V(-0.2), V(0.2), V(-2.8), V(-2.4));
    tube4.drawing.Stroke();
    tube4.drawing.Path().Rectangle(V(-0.2), V(0.2), V(-2.4), V(-2.0));
    tube4.drawing.Fill();
    cases.push_back(std::move(tube4));
    AddPlain(cases, "VTube3", 48, [] {
        VExpectedDrawing d;
        d.Path().Polyline({P(0, 0), P(0, -2.5), P(-0.1, -2.5)});
        d.Path().Arc(0, V(-2.5), V(0.1), 180, 360).LineTo(0, V(-2.5));
        return d.Stroke();
    });

    // Drawn lengths: 0, 0.44 cm and a negative length give one step of 0.3h, 0.46 cm two, 0.9 cm
    // three (three X cells of the lattice deck and a fourth from its right end).
    for (double cm : {0.0, 0.44, 0.46, 0.9, -0.9})
    {
        const double L = Deck(cm, 0.3);
        const int steps = static_cast<int>(std::lround(L / H(0.3)));
        const std::string at = " " + std::to_string(cm) + " cm";
        // The glyph gets the unrounded length, so it has to do the rounding itself; L serves the
        // expected drawing alone.
        cases.push_back({"VBridge1" + at, 33, 0, cm * UNITS_PER_CM, Bridge1(L), VBox::FIRST});
        cases.push_back({"VBridge2" + at, 34, 0, cm * UNITS_PER_CM, Bridge2(L), VBox::FIRST});
        cases.push_back({"VBridge3" + at, 35, 0, cm * UNITS_PER_CM, Bridge3(L, steps), VBox::FIRST});
    }
    // 1.2 cm steps; 2.5 cm gives two, whose lattice has four cells of 0.6h and one from its end.
    for (double cm : {0.0, 1.2, 2.5})
    {
        const double L = Deck(cm, 1.2);
        const int cells = static_cast<int>(std::lround(L / H(0.6)));
        cases.push_back(
            {"VBridge4 " + std::to_string(cm) + " cm", 36, 0, cm * UNITS_PER_CM, Bridge4(L, cells), VBox::FIRST});
    }
    return cases;
}

// Closes and lines that end where they start change no fill and no outline of butt ends.
VRecordedPath WithoutEmptyParts(const VRecordedPath& path, bool dropCloses)
{
    VRecordedPath result;
    VPlanePoint current;
    for (const auto& element : path.elements)
    {
        // Fills and clips close their subpaths anyway. In a stroke a close draws a line, so it
        // stays.
        if (element.type == CAIRO_PATH_CLOSE_PATH && dropCloses)
            continue;
        if (element.type == CAIRO_PATH_LINE_TO && std::abs(element.points[0].x - current.x) < 1e-9 &&
            std::abs(element.points[0].y - current.y) < 1e-9)
            continue;
        if (!element.points.empty())
            current = element.points.back();
        result.elements.push_back(element);
    }
    return result;
}

const char* OperationName(VPaintOperation operation)
{
    switch (operation)
    {
    case VPaintOperation::STROKE:
        return "stroke";
    case VPaintOperation::FILL:
        return "fill";
    case VPaintOperation::CLIP:
        return "clip";
    default:
        return "other";
    }
}

} // namespace

TEST(ProfileDrawingsTest, EveryClassDrawsTheTableRowOfItsSide)
{
    for (const VDrawingCase& c : DrawingCases())
    {
        SCOPED_TRACE(c.name);
        VPathRecorder recorder;
        recorder.scene.axes->SetScaleX(UNITS_PER_CM);
        const auto glyph = MakeObjectGlyph(c.code, c.side, c.length);
        double before[4] = {};
        double after[4] = {};
        const VGlyphBox box = recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            // Taken around the glyph's own drawing, since the lattice bridges clip to their deck
            // and have to undo that before they return.
            cairo_clip_extents(cr, &before[0], &before[1], &before[2], &before[3]);
            cairo_set_source_rgba(cr, 0.25, 0.5, 0.75, 1);
            cairo_set_line_width(cr, LINE_WIDTH);
            const VGlyphBox drawn = glyph->DrawOnProfile(cr, axes);
            cairo_clip_extents(cr, &after[0], &after[1], &after[2], &after[3]);
            return drawn;
        });
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], before[i]) << "the clip stays as the caller set it";

        std::vector<VPaintRecord> drawn;
        for (const VPaintRecord& record : recorder.Records())
            if (record.operation == VPaintOperation::STROKE || record.operation == VPaintOperation::FILL ||
                record.operation == VPaintOperation::CLIP)
                drawn.push_back(record);
        const auto& expected = c.drawing.steps;
        // The loop below indexes both lists by the expected size, so a different count must stop
        // here. The assertion leaves the whole test, and the cases after this one do not run.
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(std::to_string(i) + " " + OperationName(expected[i].operation));
            EXPECT_EQ(drawn[i].operation, expected[i].operation);
            EXPECT_EQ(drawn[i].kept, expected[i].kept);
            EXPECT_EQ(drawn[i].lineWidth, LINE_WIDTH) << "painters keep the caller's line width";
            EXPECT_EQ(drawn[i].red, 0.25) << "and its colour";
            EXPECT_EQ(drawn[i].blue, 0.75);
            EXPECT_TRUE(drawn[i].dashes.empty());
            // Areas are compared without their closes, strokes with them. The tolerance leaves
            // room for cairo's path steps of 1/256, about 0.004.
            const bool area = expected[i].operation != VPaintOperation::STROKE;
            EXPECT_TRUE(PathsNear(WithoutEmptyParts(drawn[i].path, area), WithoutEmptyParts(expected[i].path, area),
                                  0.01));
        }

        const auto firstStroke = std::find_if(expected.begin(), expected.end(), [](const VExpectedStep& step) {
            return step.operation == VPaintOperation::STROKE;
        });
        ASSERT_NE(firstStroke, expected.end());
        VGlyphBox expectedBox = firstStroke->path.Extents();
        if (c.box == VBox::STROKE)
        {
            // The path of a vertical stem has no width of its own: with a line width of 3 its box
            // runs from x = -1.5 to 1.5, while its height stays that of the path.
            const double half = LINE_WIDTH / 2;
            expectedBox = {expectedBox.x1 - half, expectedBox.y1, expectedBox.x2 + half, expectedBox.y2};
        }
        else if (c.box == VBox::GIVEN)
            expectedBox = c.given;
        EXPECT_TRUE(BoxNear(box, expectedBox, 0.01));
    }
}
