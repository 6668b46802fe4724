#include "grlib/elements/xmarkgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t MARK = 0xcc0000ff;
constexpr std::uint32_t FLAGGED_MARK = 0x00aa00ff;

struct VMarkCase
{
    int position;
    // Drawing rows of the mark, top and one past the bottom: the area spans rows 20 to 119.
    int top;
    int bottom;
};

class XMarkGraphPositionTest : public ::testing::TestWithParam<VMarkCase>
{
};

} // namespace

// A mark of 2 mm is 10 pixels long in the chart scene; its X 1100 is drawing column 120.
TEST_P(XMarkGraphPositionTest, TheMarkStandsWhereItsPositionSays)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(1100, 0, 0, 0, L"", 0);
    scene.Add(std::make_shared<VXMarkGraph>(data, scene.axes, MARK, FLAGGED_MARK, 0.2, 2.0, GetParam().position,
                                            false));
    const VInkBox box = FindColor(RenderPicture(scene.drawing), 0xcc0000);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_NEAR(box.top, GetParam().top, 1);
    EXPECT_NEAR(box.bottom, GetParam().bottom, 1);
    EXPECT_NEAR(box.left, 120, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, XMarkGraphPositionTest,
                         ::testing::Values(VMarkCase{XMARK_TOP_INSIDE, 20, 30}, VMarkCase{XMARK_BOTTOM_INSIDE, 110, 120},
                                           VMarkCase{XMARK_TOP_OUTSIDE, 10, 20},
                                           VMarkCase{XMARK_BOTTOM_OUTSIDE, 120, 130},
                                           // Any other position stands inside on the bottom edge.
                                           VMarkCase{7, 110, 120}));

TEST(XMarkGraphTest, AMarkAboveTheTopEdgeStaysVisibleWithItsLabelWhileMarksBesideTheAreaAreCut)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(1050, 0, 0, 0, L"12", 0);
    data->AddPoint(1150, 0, 0, 0, L"34", 1);
    // Left of the area's left edge.
    data->AddPoint(990, 0, 0, 0, L"", 0);
    scene.Add(std::make_shared<VXMarkGraph>(data, scene.axes, MARK, FLAGGED_MARK, 0.2, 2.0, XMARK_TOP_OUTSIDE, true));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox red = FindColor(picture, 0xcc0000);
    const VInkBox green = FindColor(picture, 0x00aa00);
    // The flagged mark takes the second colour, every label the first.
    EXPECT_NEAR(green.left, 170, 1);
    EXPECT_NEAR(green.top, 10, 1);
    EXPECT_NEAR(green.bottom, 20, 1);
    EXPECT_LT(red.top, 10);
    EXPECT_GE(red.left, 20);
    EXPECT_TRUE(FindInk(picture, 0, 0, 20, CHART_SCENE.height).IsEmpty());
    // The labels stand on the marks' free ends, above row 10.
    EXPECT_GT(CountColor(picture, 0xcc0000, 160, 0, 180, 10), 0);
    EXPECT_GT(CountColor(picture, 0xcc0000, 60, 0, 80, 10), 0);
    EXPECT_TRUE(MatchesGolden(picture, "xmarktopoutside.png", TEXT_PICTURE));
}

TEST(XMarkGraphTest, RefusesAMissingProviderOrAxes)
{
    VElementScene scene(CHART_SCENE);
    const auto make = [](std::shared_ptr<VDataProvider> points, std::shared_ptr<VAxes> on) {
        VXMarkGraph(std::move(points), std::move(on), MARK, FLAGGED_MARK, 0.2, 2.0, XMARK_TOP_OUTSIDE, true);
    };
    EXPECT_EQ(ErrorText([&] { make(nullptr, scene.axes); }).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ErrorText([&] { make(std::make_shared<VDequeData>(), nullptr); }).rfind("Null pointer [", 0), 0u);
}

// The label is measured in the bold face it is shown in, so that a wide label stays centred.
TEST(XMarkGraphTest, ALabelIsCentredOnItsMarkInTheBoldFace)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    const std::wstring label = L"mmmmmmmmmm";
    data->AddPoint(1100, 0, 0, 0, label, 0);
    scene.Add(std::make_shared<VXMarkGraph>(data, scene.axes, MARK, FLAGGED_MARK, 0.2, 2.0, XMARK_BOTTOM_OUTSIDE,
                                            true));
    const VTestPicture picture = RenderPicture(scene.drawing);
    VImageContext measure(10, 10);
    SetFont(measure.get(), GetArialBoldFont().get(), scene.axes->GetFontSize());
    cairo_text_extents_t e;
    CairoTextExtents(measure.get(), label, e);
    // The text stands on the mark's free end at row 130, the mark inside its width.
    const VInkBox text = FindInk(picture, 0, 120, CHART_SCENE.width, 131);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR(text.right - text.left, e.width, 2);
    EXPECT_NEAR((text.left + text.right) / 2.0, 120, 1.5);
}
