#include "grlib/elements/bargraph.h"
#include "grlib/elements/squaregraph.h"
#include "grlib/elements/stickgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t BLUE = 0x0000ffff;
constexpr std::uint32_t YELLOW = 0xffff00ff;
constexpr std::uint32_t YELLOW_RGB = 0xffff00;
// A line colour that strokes nothing, so that only the filled rectangle shows.
constexpr std::uint32_t CLEAR = 0xff000000;

// One millimetre of the graph scene (96 dpi) in pixels.
constexpr double MM = 96 / 25.4;

// The box of the black pixels of the columns left .. right (excluded): the labels' ink.
VInkBox FindBlack(const VTestPicture& picture, int left, int right)
{
    VInkBox box{right, picture.GetHeight(), left, 0};
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = left; x < right; ++x)
            if (picture.At(x, y) == 0x000000)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

// Points of the graph scene: (x, y) lies on drawing pixel (10 + x, 60 - y).
class PointwiseGraphTest : public ::testing::Test, protected VElementScene
{
protected:
    PointwiseGraphTest() : VElementScene(GRAPH_SCENE) {}

    std::shared_ptr<VDequeData> data = std::make_shared<VDequeData>();
};

TEST_F(PointwiseGraphTest, BarOfNoWidthIsLeftOut)
{
    data->AddPoint(20, 20, 30, 0, L"", 0);
    data->AddPoint(70, 0, 40, 0, L"", 0);
    data->AddPoint(110, 30, -20, 0, L"", 0);
    Add(std::make_shared<VBarGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, false));
    const auto picture = Render();
    // The bar of no width at drawing column 80 leaves its columns white.
    EXPECT_TRUE(FindInk(picture, 75, 0, 86, 120).IsEmpty());
    EXPECT_FALSE(FindColor(picture, YELLOW_RGB).IsEmpty());
    EXPECT_TRUE(MatchesGolden(picture, "bargraph.png", EXACT_PICTURE));
}

TEST_F(PointwiseGraphTest, BarGraphWithNothingInViewLeavesTheCairoState)
{
    data->AddPoint(500, 20, 30, 0, L"", 0);
    data->AddPoint(600, 20, 30, 0, L"", 0);
    VBarGraph graph(data, axes, RED, YELLOW, 0, CLIP_AREA, true);
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 120));
    VCairoContext context;
    AttachCairoContext(context, cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_translate(cr, 3, 4);
    cairo_rectangle(cr, 1, 2, 150, 90);
    cairo_clip(cr);
    cairo_matrix_t before;
    cairo_get_matrix(cr, &before);
    double clip[4];
    cairo_clip_extents(cr, &clip[0], &clip[1], &clip[2], &clip[3]);

    graph.Paint(cr);

    ASSERT_TRUE(IsCairoOk(cr));
    cairo_matrix_t after;
    cairo_get_matrix(cr, &after);
    EXPECT_EQ(after.x0, before.x0);
    EXPECT_EQ(after.y0, before.y0);
    EXPECT_EQ(after.xx, before.xx);
    double clipAfter[4];
    cairo_clip_extents(cr, &clipAfter[0], &clipAfter[1], &clipAfter[2], &clipAfter[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(clipAfter[i], clip[i]);
    // Every save of the graph was restored: one more restore has nothing to restore.
    cairo_restore(cr);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_INVALID_RESTORE);

    Add(std::make_shared<VBarGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    EXPECT_TRUE(FindInk(Render()).IsEmpty());
}

TEST_F(PointwiseGraphTest, BarLabelReadsUpwardsCentredInTheBar)
{
    // Drawing pixels 50 .. 110 across, 20 .. 60 down: centre 80, 40.
    data->AddPoint(40, 60, 40, 0, L"Label", 0);
    Add(std::make_shared<VBarGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    const auto picture = Render();
    const VInkBox text = FindColor(picture, 0x000000);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_GT(text.bottom - text.top, text.right - text.left);
    EXPECT_NEAR((text.left + text.right) / 2.0, 80, 2);
    EXPECT_NEAR((text.top + text.bottom) / 2.0, 40, 2);
    EXPECT_EQ(Words(PdfText()), std::vector<std::wstring>{L"Label"});
    EXPECT_TRUE(MatchesGolden(picture, "bargraph_label.png", TEXT_PICTURE));
}

TEST_F(PointwiseGraphTest, StickLabelsStandAboveOrBelowTheStick)
{
    data->AddPoint(30, 0, 20, 0, L"ABCD", 0);
    data->AddPoint(80, 0, 0, 0, L"CDEF", 1);
    data->AddPoint(130, 0, -30, 0, L"EFGH", 1);
    Add(std::make_shared<VStickGraph>(data, axes, RED, BLUE, 0, CLIP_AREA, true));
    const auto picture = Render();
    // The text runs upwards from the point it starts at: its ink ends just above that point.
    struct VCase
    {
        int column;
        double start;
    };
    const VCase cases[] = {
        {40, 40 - MM},          // 1 mm above the top of the stick
        {90, 60 - MM},          // value 0: 1 mm above the zero line
        {140, 90 + 2.5 * MM}, // 2.5 mm below the end of a negative stick
    };
    for (const VCase& c : cases)
    {
        const VInkBox box = FindBlack(picture, c.column - 10, c.column + 11);
        ASSERT_FALSE(box.IsEmpty()) << c.column;
        EXPECT_NEAR(box.bottom, c.start, 2.5) << c.column;
        EXPECT_NEAR((box.left + box.right) / 2.0, c.column + 0.5, 2) << c.column;
        EXPECT_GT(box.bottom - box.top, box.right - box.left) << c.column;
    }
    EXPECT_EQ(SortedWords(PdfText()), (std::vector<std::wstring>{L"ABCD", L"CDEF", L"EFGH"}));
    EXPECT_TRUE(MatchesGolden(picture, "stickgraph.png", TEXT_PICTURE));
}

TEST_F(PointwiseGraphTest, SquareOfNoWidthOrHeightIsOnePixel)
{
    data->AddPoint(20, 30, 10, 20, L"", 0);
    data->AddPoint(80, 0, 10, 20, L"", 0);
    data->AddPoint(120, 30, -10, 0, L"", 0);
    Add(std::make_shared<VSquareGraph>(data, axes, CLEAR, YELLOW, 0, CLIP_AREA, false));
    const auto picture = Render();
    const VInkBox column = FindInk(picture, 85, 0, 96, 120);
    EXPECT_EQ(column.right - column.left, 1);
    EXPECT_EQ(column.bottom - column.top, 20);
    const VInkBox row = FindInk(picture, 125, 0, 170, 120);
    EXPECT_EQ(row.right - row.left, 30);
    EXPECT_EQ(row.bottom - row.top, 1);
    EXPECT_TRUE(MatchesGolden(picture, "squaregraph.png", EXACT_PICTURE));
}

TEST_F(PointwiseGraphTest, SquareGraphWithNothingInViewDrawsNothing)
{
    data->AddPoint(500, 30, 10, 20, L"Far", 0);
    Add(std::make_shared<VSquareGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    EXPECT_TRUE(FindInk(Render()).IsEmpty());
    EXPECT_TRUE(Words(PdfText()).empty());
}

TEST_F(PointwiseGraphTest, SquareLabelIsCentredOnItsVisiblePart)
{
    // From X -50 to 100: inside the area from drawing pixel 10 to 110, centre 60.
    data->AddPoint(-50, 150, -20, 40, L"Wide", 0);
    Add(std::make_shared<VSquareGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    const auto picture = Render();
    const VInkBox text = FindColor(picture, 0x000000);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR((text.left + text.right) / 2.0, 60, 2);
    EXPECT_NEAR((text.top + text.bottom) / 2.0, 60, 2);
    EXPECT_TRUE(MatchesGolden(picture, "squaregraph_label.png", TEXT_PICTURE));
}

} // namespace

// A corrupt value (3.4e38, infinite, undefined) must not hand cairo a non-finite pixel, which it
// draws from wherever: a huge bar or stick runs off the area, an infinite or undefined one is left
// out, and the points beside them are drawn as they are.
TEST_F(PointwiseGraphTest, CorruptValuesDrawNoStrayLines)
{
    data->AddPoint(20, 20, 3.4e38, 0, L"a", 0);
    data->AddPoint(50, 20, std::numeric_limits<double>::infinity(), 0, L"b", 0);
    data->AddPoint(80, 20, std::numeric_limits<double>::quiet_NaN(), 0, L"c", 0);
    data->AddPoint(110, 20, -3.4e38, 3.4e38, L"d", 0);
    data->AddPoint(140, 20, 30, 0, L"e", 0);
    Add(std::make_shared<VBarGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    Add(std::make_shared<VStickGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    Add(std::make_shared<VSquareGraph>(data, axes, RED, YELLOW, 0, CLIP_AREA, true));
    const auto picture = Render();
    // Nothing between the huge bar at 20..40 and the one at 110..130 (drawing columns 30..50 and
    // 120..140): the infinite and undefined points left no line across them.
    EXPECT_TRUE(FindInk(picture, 55, 0, 115, 120).IsEmpty());
    // The huge bar fills its columns up to the area's top edge, the ordinary one stands as drawn.
    EXPECT_EQ(picture.At(40, 10), YELLOW_RGB);
    EXPECT_EQ(picture.At(153, 35), YELLOW_RGB);
}
