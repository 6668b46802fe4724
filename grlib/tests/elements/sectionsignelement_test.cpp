#include "grlib/elements/sectionsignelement.h"

#include "grlib/axes/axes.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t SIGN = 0x0000ccff;
constexpr std::uint32_t SIGN_RGB = 0x0000cc;

using VSignFactory = std::function<std::shared_ptr<VElement>(std::shared_ptr<VDataProvider>, std::shared_ptr<VAxes>)>;

template <class T>
VSignFactory Factory()
{
    return [](std::shared_ptr<VDataProvider> p, std::shared_ptr<VAxes> a) {
        return std::make_shared<T>(std::move(p), std::move(a), SIGN);
    };
}

// The chart scene: the area spans drawing columns 20 to 219 for X 1000 to 1200 (1 unit a pixel),
// rows 20 to 119; H = 100, so the wings reach E = 20 pixels. Pixel positions below are those of
// the drawing.
struct VSignCase
{
    const char* name;
    VSignFactory make;
    double x;
    double length;
    bool reversed;
    // The ink box of the sign.
    VInkBox box;
    // Pixels the sign must cover, and pixels it must leave white.
    std::vector<std::pair<int, int>> inked;
    std::vector<std::pair<int, int>> white;
};

void PrintTo(const VSignCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionSignTest : public ::testing::TestWithParam<VSignCase>
{
};

TEST_P(SectionSignTest, TheSignSpansFromTheSmallerToTheLargerPixelWithItsWings)
{
    const VSignCase& c = GetParam();
    VElementScene scene(CHART_SCENE);
    scene.axes->SetReverseX(c.reversed);
    scene.Add(c.make(MakeTrackItems({{c.x, c.length, 0, L""}}), scene.axes));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox box = FindColor(picture, SIGN_RGB);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_NEAR(box.left, c.box.left, 1);
    EXPECT_NEAR(box.right, c.box.right, 1);
    EXPECT_NEAR(box.top, c.box.top, 1);
    EXPECT_NEAR(box.bottom, c.box.bottom, 1);
    for (const auto& [x, y] : c.inked)
        EXPECT_EQ(CountColor(picture, SIGN_RGB, x - 1, y - 1, x + 2, y + 2) > 0, true) << x << "," << y;
    for (const auto& [x, y] : c.white)
        EXPECT_EQ(CountColor(picture, SIGN_RGB, x - 1, y - 1, x + 2, y + 2), 0) << x << "," << y;
}

// X 1020 .. 1120 lies on columns 40 .. 140, reversed on columns 200 .. 100.
INSTANTIATE_TEST_SUITE_P(
    Signs, SectionSignTest,
    ::testing::Values(
        // Lines along rows 40 and 100, wings to the edges at columns 20 and 160.
        VSignCase{"Bridge", Factory<VBridgeElement>(), 1020, 100, false, {20, 20, 161, 120},
                  {{90, 40}, {90, 100}, {30, 30}, {150, 110}}, {{90, 70}, {40, 70}}},
        VSignCase{"BridgeReversed", Factory<VBridgeElement>(), 1020, 100, true, {80, 20, 220, 120},
                  {{150, 40}, {150, 100}}, {{90, 40}, {150, 70}}},
        // Length 0: the wings alone, meeting on column 70; no line along the strip.
        VSignCase{"BridgeOfLengthZero", Factory<VBridgeElement>(), 1050, 0, false, {50, 20, 91, 120},
                  {{70, 40}, {60, 30}, {80, 110}}, {{76, 40}, {64, 40}, {70, 70}}},
        // Bars down columns 40 and 140 from row 40 to 100, flared out to the edges.
        VSignCase{"Crossing", Factory<VCrossingElement>(), 1020, 100, false, {20, 20, 161, 120},
                  {{40, 70}, {140, 70}, {30, 30}, {150, 110}}, {{90, 40}, {90, 100}}},
        VSignCase{"CrossingReversed", Factory<VCrossingElement>(), 1020, 100, true, {80, 20, 220, 120},
                  {{100, 70}, {200, 70}}, {{40, 70}, {140, 70}}},
        // Lines along rows 40 and 100 with wings turned in to rows 60 and 80.
        VSignCase{"Tunnel", Factory<VTunnelElement>(), 1020, 100, false, {20, 40, 161, 101},
                  {{90, 40}, {90, 100}, {30, 50}, {150, 90}}, {{90, 70}, {30, 30}}},
        VSignCase{"TunnelOfLengthZero", Factory<VTunnelElement>(), 1050, 0, false, {50, 40, 91, 101},
                  {{70, 40}, {60, 50}, {80, 90}}, {{76, 40}, {64, 40}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SectionSignElementTest, NothingIsDrawnWithoutVisibleItems)
{
    for (const VSignFactory& make : {Factory<VBridgeElement>(), Factory<VCrossingElement>(), Factory<VTunnelElement>()})
    {
        VElementScene scene(CHART_SCENE);
        scene.Add(make(MakeTrackItems({}), scene.axes));
        EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty());
    }
}

TEST(SectionSignElementTest, SignsOfEveryKindMatchTheirGolden)
{
    VElementScene scene(CHART_SCENE);
    scene.Add(std::make_shared<VBridgeElement>(MakeTrackItems({{1030, 40, 0, L""}, {1150, 0, 0, L""}}), scene.axes,
                                               0x0000ccff));
    scene.Add(std::make_shared<VCrossingElement>(MakeTrackItems({{1090, 10, 0, L""}}), scene.axes, 0xcc0000ff));
    scene.Add(std::make_shared<VTunnelElement>(MakeTrackItems({{1120, 60, 0, L""}, {990, 20, 0, L""}}), scene.axes,
                                               0x008800ff));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "sectionsigns.png", EXACT_PICTURE));
}

TEST(SectionSignElementTest, ANullProviderOrAxesIsRefused)
{
    VElementScene scene(CHART_SCENE);
    const auto items = MakeTrackItems({});
    for (const VSignFactory& make : {Factory<VBridgeElement>(), Factory<VCrossingElement>(), Factory<VTunnelElement>()})
    {
        EXPECT_TRUE(StartsWith(ErrorText([&] { make(nullptr, scene.axes); }), "Null pointer ["));
        EXPECT_TRUE(StartsWith(ErrorText([&] { make(items, nullptr); }), "Null pointer ["));
    }
}

} // namespace

namespace {

// A damaged coordinate: an item that is not a number is left out, a vast one is drawn up to the
// pixel limit, so that the picture inside the area is that of a sign running off its edge.
TEST(SectionSignElementTest, DamagedCoordinatesAreLeftOutOrLimited)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    VElementScene damaged(CHART_SCENE);
    damaged.Add(std::make_shared<VBridgeElement>(MakeTrackItems({{nan, 10, 0, L""}, {1050, 1e300, 0, L""}}),
                                                 damaged.axes, SIGN));
    VElementScene sound(CHART_SCENE);
    sound.Add(std::make_shared<VBridgeElement>(MakeTrackItems({{1050, 1000, 0, L""}}), sound.axes, SIGN));
    const VTestPicture picture = RenderPicture(damaged.drawing);
    EXPECT_TRUE(picture == RenderPicture(sound.drawing));
    EXPECT_NEAR(FindColor(picture, SIGN_RGB).left, 50, 1);
}

} // namespace
