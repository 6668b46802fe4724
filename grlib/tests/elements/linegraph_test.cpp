#include "grlib/elements/linegraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace {

constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t BLUE = 0x0000ffff;
constexpr std::uint32_t RED_RGB = 0xff0000;
constexpr std::uint32_t BLUE_RGB = 0x0000ff;

// Drawing row of data Y 0: a one-pixel line on pixel edge 60 falls on the row above it.
constexpr int ZERO_ROW = 59;

std::shared_ptr<VLineGraph> MakeGraph(const VElementScene& scene, std::shared_ptr<VDataProvider> data,
                                      std::uint32_t flagged = BLUE, const VDash& dash = {},
                                      const VDash& flaggedDash = {}, double width = 0)
{
    return std::make_shared<VLineGraph>(std::move(data), scene.axes, RED, flagged, width, CLIP_AREA, dash,
                                         flaggedDash);
}

// Every line-to of the plain algorithm streamed into cairo, one by one: the reference the column
// reduction of the line graph must match pixel for pixel.
class VStreamedLine : public VElement
{
public:
    VStreamedLine(std::shared_ptr<VDataProvider> data, std::shared_ptr<VAxes> axes, double widthPx)
        : data(std::move(data)), axes(std::move(axes)), widthPx(widthPx)
    {
    }

    void Paint(cairo_t* cr) override
    {
        axes->GetArea()->ClipAndTranslate(cr, CLIP_AREA);
        SetLineWidth(cr, widthPx);
        cairo_move_to(cr, axes->XToPixel(data->GetX(0)), axes->YToPixel(data->GetY(0)));
        for (std::size_t i = 1; i < data->GetCount(); ++i)
        {
            cairo_line_to(cr, axes->XToPixel(data->GetX(i)), axes->YToPixel(data->GetY(i)));
            if (data->GetFlags(i) != data->GetFlags(i - 1) || i + 1 == data->GetCount())
            {
                SetSourceColor(cr, data->GetFlags(i - 1) != 0 ? BLUE : RED);
                cairo_stroke(cr);
                cairo_move_to(cr, axes->XToPixel(data->GetX(i)), axes->YToPixel(data->GetY(i)));
            }
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }

private:
    std::shared_ptr<VDataProvider> data;
    std::shared_ptr<VAxes> axes;
    double widthPx;
};

// A dense noisy series, many points per pixel column, with flagged stretches.
std::shared_ptr<VVectorData> DenseSeries(std::size_t n, double spanX, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 12);
    auto data = std::make_shared<VVectorData>();
    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = spanX * static_cast<double>(i) / static_cast<double>(n);
        const std::uint64_t flags = (i / 997) % 3 == 2 ? 6 : 0;
        data->AddPoint(x, 25 * std::sin(x / 15) + noise(random), flags);
    }
    return data;
}

} // namespace

TEST(LineGraphTest, OneVisiblePointDrawsNothing)
{
    VElementScene scene(GRAPH_SCENE);
    scene.Add(MakeGraph(scene, MakePoints({{50, 10, 0}})));
    const VTestPicture picture = RenderPicture(scene.drawing);
    EXPECT_EQ(CountColor(picture, WHITE_PIXEL), 200 * 120);
}

TEST(LineGraphTest, TwoPointsDrawOneSegmentInTheStyleOfTheFirst)
{
    VElementScene scene(GRAPH_SCENE);
    // Flags 0 dashed 2 mm on, 2 mm off; the flagged style solid blue.
    scene.Add(MakeGraph(scene, MakePoints({{20, 0, 0}, {160, 0, 5}}), BLUE, {2, 2}, {}));
    const VTestPicture picture = RenderPicture(scene.drawing);
    EXPECT_EQ(CountColor(picture, BLUE_RGB), 0);
    const int red = CountColor(picture, RED_RGB, 0, ZERO_ROW, 200, ZERO_ROW + 1);
    // 140 pixels, about half of them dashes.
    EXPECT_GT(red, 60);
    EXPECT_LT(red, 80);
    EXPECT_EQ(CountColor(picture, RED_RGB), red);
    EXPECT_EQ(picture.At(30, ZERO_ROW), RED_RGB);
    EXPECT_EQ(picture.At(40, ZERO_ROW), WHITE_PIXEL);
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_twopoints.png", EXACT_PICTURE));
}

// Every segment takes the style of its first point; where the flags change, even from one
// non-zero value to another, the stroke is renewed, so the dash pattern starts again there.
// Four points, because with three the break at the third is also the end of the line.
TEST(LineGraphTest, AChangeBetweenFlaggedValuesRenewsTheStroke)
{
    // Dashes of 2 mm (7.56 pixels) on and off: a renewal at X 100 starts a dash there, while the
    // unbroken pattern lies in a gap from 90.7 to 98.3 and in a dash from 98.3 to 105.8.
    const VDash dash{2, 2};
    VElementScene renewed(GRAPH_SCENE);
    renewed.Add(MakeGraph(renewed, MakePoints({{0, 0, 1}, {40, 0, 1}, {100, 0, 2}, {170, 0, 2}}), BLUE, {}, dash));
    VElementScene unbroken(GRAPH_SCENE);
    unbroken.Add(MakeGraph(unbroken, MakePoints({{0, 0, 1}, {40, 0, 1}, {100, 0, 1}, {170, 0, 1}}), BLUE, {}, dash));
    const VTestPicture a = RenderPicture(renewed.drawing);
    const VTestPicture b = RenderPicture(unbroken.drawing);
    EXPECT_EQ(CountColor(a, RED_RGB), 0);
    const int x = static_cast<int>(GRAPH_SCENE.areaLeft) + 100;
    EXPECT_EQ(a.At(x, ZERO_ROW), BLUE_RGB);
    EXPECT_EQ(a.At(x + 1, ZERO_ROW), BLUE_RGB);
    EXPECT_EQ(b.At(x, ZERO_ROW), WHITE_PIXEL);
    EXPECT_EQ(b.At(x + 1, ZERO_ROW), WHITE_PIXEL);
    // Before the break both are the same.
    for (int px = 0; px < x - 1; ++px)
        EXPECT_EQ(a.At(px, ZERO_ROW), b.At(px, ZERO_ROW)) << px;
    EXPECT_TRUE(MatchesGolden(renewed.drawing, "linegraph_renewed.png", EXACT_PICTURE));
}

TEST(LineGraphTest, SolidStrokesOfDensePointsMatchEveryLineToStreamed)
{
    for (const double widthMm : {0.0, 0.8})
    {
        auto data = DenseSeries(20000, 180, 7);
        VElementScene reduced(GRAPH_SCENE);
        reduced.Add(MakeGraph(reduced, data, BLUE, {}, {}, widthMm));
        VElementScene streamed(GRAPH_SCENE);
        streamed.Add(std::make_shared<VStreamedLine>(data, streamed.axes, std::max(1.0, widthMm / 10 * 96 / 2.54)));
        EXPECT_TRUE(RenderPicture(reduced.drawing) == RenderPicture(streamed.drawing)) << widthMm;
    }
    VElementScene golden(GRAPH_SCENE);
    golden.Add(MakeGraph(golden, DenseSeries(20000, 180, 7)));
    EXPECT_TRUE(MatchesGolden(golden.drawing, "linegraph_dense.png", EXACT_PICTURE));
}

TEST(LineGraphTest, DashedStrokesOfDensePointsMatchTheirGolden)
{
    VElementScene scene(GRAPH_SCENE);
    scene.Add(MakeGraph(scene, DenseSeries(20000, 180, 7), BLUE, {1, 0.5}, {0.5, 0.5}));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_dense_dashed.png", EXACT_PICTURE));
}

TEST(LineGraphTest, NullProviderOrAxesRefused)
{
    VElementScene scene(GRAPH_SCENE);
    EXPECT_THROW(VLineGraph(nullptr, scene.axes, RED, BLUE, 0, CLIP_AREA), std::runtime_error);
    EXPECT_THROW(VLineGraph(MakePoints({}), nullptr, RED, BLUE, 0, CLIP_AREA), std::runtime_error);
}

TEST(LineGraphTest, AnEmptyProviderDrawsNothing)
{
    VElementScene scene(GRAPH_SCENE);
    scene.Add(MakeGraph(scene, MakePoints({})));
    EXPECT_EQ(CountColor(RenderPicture(scene.drawing), WHITE_PIXEL), 200 * 120);
}

// Wrapped axes.

TEST(WrappedLineGraphTest, EqualColoursKeepOnePolylineAcrossFlagChanges)
{
    VElementScene scene(GRAPH_SCENE);
    scene.axes->SetWrap(true);
    const auto data = MakePoints({{10, 0, 0}, {40, 20, 1}, {70, -20, 0}, {100, 10, 3}, {130, -30, 0}});
    const auto one = CollectPolylines(*data, *scene.axes, 0, 4, {RED, {}}, {RED, {2, 2}}, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].points.size(), 5u);

    // With different colours each change cuts: the point where the flags change ends a polyline,
    // the next starts empty and takes the style of its first point.
    const auto cut = CollectPolylines(*data, *scene.axes, 0, 4, {RED, {}}, {BLUE, {}}, true);
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_EQ(cut[0].points.size(), 2u);
    EXPECT_EQ(cut[0].style.color, RED);
    EXPECT_EQ(cut[1].style.color, RED);
    EXPECT_EQ(cut[2].style.color, BLUE);
    EXPECT_EQ(cut[3].style.color, RED);
    EXPECT_EQ(cut[3].points.back().x, 130);
    EXPECT_EQ(cut[3].points.back().y, 80);

    scene.Add(MakeGraph(scene, data, RED));
    VElementScene other(GRAPH_SCENE);
    other.axes->SetWrap(true);
    other.Add(MakeGraph(other, data, BLUE));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_wrapped_onecolour.png", EXACT_PICTURE));
    EXPECT_TRUE(MatchesGolden(other.drawing, "linegraph_wrapped_twocolours.png", EXACT_PICTURE));
}

TEST(WrappedLineGraphTest, ALongLineCrossesTheChunksWithoutAGap)
{
    VElementScene scene(GRAPH_SCENE);
    scene.axes->SetWrap(true);
    // A zigzag whose every point has its own pixel.
    std::vector<VTestPoint> points;
    for (int i = 0; i < 3000; ++i)
        points.push_back({i * 0.06, (i % 2 == 0 ? -20.0 : 10.0) + (i % 40) / 2.0, 0});
    const auto data = MakePoints(points);
    const auto polylines = CollectPolylines(*data, *scene.axes, 0, 2999, {RED, {}}, {BLUE, {}}, true);
    ASSERT_EQ(polylines.size(), 4u);
    for (const auto& polyline : polylines)
        EXPECT_EQ(polyline.points.size(), POLYLINE_CHUNK);
    // Each chunk starts with the point after the previous chunk's last one.
    for (std::size_t k = 1; k < polylines.size(); ++k)
    {
        EXPECT_EQ(polylines[k].points.front().x, scene.axes->XToPixel(points[k * POLYLINE_CHUNK].x));
        EXPECT_EQ(polylines[k].points.front().y, scene.axes->YToPixel(points[k * POLYLINE_CHUNK].y));
        EXPECT_EQ(polylines[k - 1].points.back().y, scene.axes->YToPixel(points[k * POLYLINE_CHUNK - 1].y));
    }
    scene.Add(MakeGraph(scene, data, RED));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_wrapped_chunks.png", EXACT_PICTURE));
}

// The area is 100 pixels high, Y 0 at its middle, one unit a pixel: the unwrapped pixel Y of a
// value y is 50 - y. Segments from X 0 to X 100.
TEST(WrappedLineGraphTest, CrossingsOfTheBottomAndTopEdges)
{
    VElementScene scene(GRAPH_SCENE);
    scene.axes->SetWrap(true);
    const double H = GRAPH_SCENE.areaHeight;
    struct Case
    {
        double from, to; // unwrapped pixel Y
        std::vector<VPixelPoint> crossings;
    };
    const Case cases[] = {
        // 0.25 H to 2.75 H: across H at X 30 and 2H at X 70, each leaving at the bottom.
        {0.25 * H, 2.75 * H, {{30, H}, {30, 0}, {70, H}, {70, 0}}},
        // 0.75 H to -1.75 H: across 0 at X 30 and -H at X 70, each leaving at the top.
        {0.75 * H, -1.75 * H, {{30, 0}, {30, H}, {70, 0}, {70, H}}},
        // 0.75 H to -0.75 H reaches only the top edge, at X 50.
        {0.75 * H, -0.75 * H, {{50, 0}, {50, H}}},
        // Inside the area: nothing.
        {0.2 * H, 0.9 * H, {}},
        // Starting two heights up: the same crossing as from 0.5 H to 1.5 H.
        {2.5 * H, 3.5 * H, {{50, H}, {50, 0}}},
    };
    for (const auto& c : cases)
    {
        const auto crossings = WrapCrossings(*scene.axes, 0, 50 - c.from, 100, 50 - c.to);
        ASSERT_EQ(crossings.size(), c.crossings.size()) << c.from << " to " << c.to;
        for (std::size_t k = 0; k < crossings.size(); ++k)
        {
            EXPECT_NEAR(crossings[k].x, c.crossings[k].x, 1e-9) << c.from << " to " << c.to << " #" << k;
            EXPECT_EQ(crossings[k].y, c.crossings[k].y) << c.from << " to " << c.to << " #" << k;
        }
    }
    // X decreasing: no crossings.
    EXPECT_TRUE(WrapCrossings(*scene.axes, 100, 25, 0, -225).empty());

    scene.Add(MakeGraph(scene, MakePoints({{0, 25, 0}, {100, -225, 0}, {170, 30, 0}})));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_wrapped_crossings.png", EXACT_PICTURE));
}

// A corrupt value used to make the crossing search run without end.
TEST(WrappedLineGraphTest, CorruptValuesNeitherHangNorCrossWithoutBound)
{
    VElementScene scene(GRAPH_SCENE);
    scene.axes->SetWrap(true);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double corrupt : {3.4e38, -3.4e38, 1e300, DBL_MAX})
    {
        const auto crossings = WrapCrossings(*scene.axes, 0, 10, 100, corrupt);
        EXPECT_EQ(crossings.size(), 2u) << corrupt;
        const auto back = WrapCrossings(*scene.axes, 0, corrupt, 100, 10);
        EXPECT_LE(back.size(), 2u) << corrupt;
    }
    // Ten heights: one vertical run instead of ten crossings.
    EXPECT_EQ(WrapCrossings(*scene.axes, 0, 0, 100, -1000).size(), 2u);
    for (const double corrupt : {inf, -inf, nan})
    {
        EXPECT_TRUE(WrapCrossings(*scene.axes, 0, 10, 100, corrupt).empty()) << corrupt;
        EXPECT_TRUE(WrapCrossings(*scene.axes, 0, corrupt, 100, 10).empty()) << corrupt;
        EXPECT_TRUE(WrapCrossings(*scene.axes, corrupt, 10, 100, 20).empty()) << corrupt;
    }

    const auto data = MakePoints({{0, 10, 0}, {30, 3.4e38, 0}, {60, inf, 0}, {90, nan, 0}, {120, -20, 0}, {170, 5, 0}});
    const auto polylines = CollectPolylines(*data, *scene.axes, 0, 5, {RED, {}}, {BLUE, {}}, true);
    ASSERT_EQ(polylines.size(), 1u);
    for (const auto& p : polylines[0].points)
    {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, GRAPH_SCENE.areaHeight);
    }
    scene.Add(MakeGraph(scene, data));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_wrapped_corrupt.png", EXACT_PICTURE));
}

// A corrupt 3.4e38 runs off the top of the area; an infinite or undefined value breaks the line,
// which goes on from the next point.
TEST(LineGraphTest, CorruptValuesRunOffTheAreaOrBreakTheLine)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    VElementScene scene(GRAPH_SCENE);
    scene.Add(MakeGraph(scene, MakePoints({{20, 10, 0}, {50, 3.4e38, 0}, {80, inf, 0}, {110, nan, 1}, {120, -20, 0},
                                           {170, 5, 0}})));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const int left = static_cast<int>(GRAPH_SCENE.areaLeft);
    // From (20, 10) straight up: the column of X 20 from the area's top down to the point.
    EXPECT_EQ(CountColor(picture, RED_RGB, left + 19, 0, left + 21, 120), 40);
    // Nothing between X 21 and 119, the last segment from 120 on.
    EXPECT_EQ(CountColor(picture, RED_RGB, left + 21, 0, left + 119, 120), 0);
    EXPECT_EQ(CountColor(picture, BLUE_RGB), 0);
    EXPECT_GT(CountColor(picture, RED_RGB, left + 120, 0, left + 171, 120), 40);
    EXPECT_TRUE(MatchesGolden(scene.drawing, "linegraph_corrupt.png", EXACT_PICTURE));
}

// Points packed into single pixel columns: the column's lowest and highest point are reached,
// in the order they came, and the flags change inside a column as they do in the data. The
// reduced line must draw every pixel the streamed one does.
TEST(LineGraphTest, ASpikeInsideOnePixelColumnReachesItsFullHeight)
{
    std::vector<VTestPoint> points;
    for (int k = 0; k < 1700; ++k)
    {
        const double x = 5 + k * 0.1;
        double y = 0;
        if (k == 455) // column of X 50: up to 40
            y = 40;
        if (k == 853 || k == 856) // column of X 90: down to -35, then up to 30
            y = k == 853 ? -35 : 30;
        points.push_back({x, y, k >= 1203 && k <= 1215 ? 1u : 0u});
    }
    const auto data = MakePoints(points);
    VElementScene reduced(GRAPH_SCENE);
    reduced.Add(MakeGraph(reduced, data));
    VElementScene streamed(GRAPH_SCENE);
    streamed.Add(std::make_shared<VStreamedLine>(data, streamed.axes, 1));
    const VTestPicture picture = RenderPicture(reduced.drawing);
    EXPECT_TRUE(picture == RenderPicture(streamed.drawing));

    const int left = static_cast<int>(GRAPH_SCENE.areaLeft);
    // The spike of 40 reaches row 20 and no further; the column of X 90 reaches -35 and 30.
    EXPECT_GT(CountColor(picture, RED_RGB, left + 48, ZERO_ROW - 41, left + 53, ZERO_ROW - 37), 0);
    EXPECT_EQ(CountColor(picture, RED_RGB, left + 48, 0, left + 53, ZERO_ROW - 42), 0);
    EXPECT_GT(CountColor(picture, RED_RGB, left + 88, ZERO_ROW + 33, left + 93, ZERO_ROW + 38), 0);
    EXPECT_GT(CountColor(picture, RED_RGB, left + 88, ZERO_ROW - 32, left + 93, ZERO_ROW - 28), 0);
    // The flagged stretch from inside the column of X 125 to inside that of X 126 keeps its colour.
    EXPECT_GT(CountColor(picture, BLUE_RGB, left + 124, 0, left + 127, 120), 0);
}

// An undefined value inside a pixel column breaks the line there: the points on either side of
// it, in the same column, are not joined.
TEST(LineGraphTest, AGapInsideOnePixelColumnIsNotBridged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<VTestPoint> points;
    for (int k = 0; k <= 600; ++k)
        points.push_back({20 + k * 0.1, 20, 0});
    points.push_back({80.35, nan, 0});
    for (int k = 0; k <= 600; ++k)
        points.push_back({80.6 + k * 0.1, -20, 0});
    VElementScene scene(GRAPH_SCENE);
    scene.Add(MakeGraph(scene, MakePoints(points)));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const int left = static_cast<int>(GRAPH_SCENE.areaLeft);
    // Rows 40 (Y 20) and 80 (Y -20), nothing between them anywhere.
    EXPECT_EQ(CountColor(picture, RED_RGB, 0, ZERO_ROW - 18, 200, ZERO_ROW + 18), 0);
    EXPECT_EQ(picture.At(left + 79, ZERO_ROW - 20), RED_RGB);
    EXPECT_EQ(picture.At(left + 82, ZERO_ROW + 20), RED_RGB);
}
