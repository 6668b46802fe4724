#include "grlib/elements/switcheselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t SWITCH = 0x0000ccff;
constexpr std::uint32_t SWITCH_RGB = 0x0000cc;

// 100 pixels a centimetre: the area spans drawing columns 10 to 189 for X 0 to 180 and rows 10
// to 109, Y 0 on row 60. A switch at X 90 stands on column 100: its axis runs from row 40 to 80
// (g = 20), tips and diamond are f = 5 pixels wide, a branch reaches 15 pixels aside and 10
// further out.
constexpr VSceneGeometry SWITCH_SCENE{200, 120, 10, 10, 180, 100, 254, 100, 10, 0};

struct VSwitchCase
{
    const char* name;
    std::uint32_t code;
    std::int32_t high;
    VInkBox box;
    bool tipAtTop;
    bool tipAtBottom;
};

void PrintTo(const VSwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwitchSignTest : public ::testing::TestWithParam<VSwitchCase>
{
};

TEST_P(SwitchSignTest, TheCodeChoosesTipAndBranchAndTheHighHalfAddsTheDiamond)
{
    const VSwitchCase& c = GetParam();
    VElementScene scene(SWITCH_SCENE);
    scene.Add(std::make_shared<VSwitchesElement>(MakeTrackItems({{90, 0, KindAndSide(c.code, c.high), L""}}),
                                                 scene.axes, SWITCH, 0xffff00ff, 0.1, CLIP_AREA));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox box = FindColor(picture, SWITCH_RGB);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_NEAR(box.left, c.box.left, 1);
    EXPECT_NEAR(box.right, c.box.right, 1);
    EXPECT_NEAR(box.top, c.box.top, 1);
    EXPECT_NEAR(box.bottom, c.box.bottom, 1);
    // The right stroke of a tip, clear of the axis, the branches and the diamond.
    EXPECT_EQ(CountColor(picture, SWITCH_RGB, 102, 42, 106, 50) > 0, c.tipAtTop);
    EXPECT_EQ(CountColor(picture, SWITCH_RGB, 102, 71, 106, 79) > 0, c.tipAtBottom);
    // The diamond's upper left edge runs from (95, 60) to (100, 55).
    EXPECT_EQ(CountColor(picture, SWITCH_RGB, 96, 56, 99, 60) > 0, c.high != 0);
    // Nothing but the sign's colour: the fill colour is not painted.
    EXPECT_EQ(CountColor(picture, 0xffff00), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SwitchSignTest,
    ::testing::Values(VSwitchCase{"TipUpBranchDownRight", 1, 0, {95, 40, 116, 91}, true, false},
                      VSwitchCase{"TipDownBranchUpLeft", 2, 0, {85, 30, 106, 81}, false, true},
                      VSwitchCase{"TipDownBranchUpRight", 3, 0, {95, 30, 116, 81}, false, true},
                      VSwitchCase{"TipUpBranchDownLeft", 4, 0, {85, 40, 106, 91}, true, false},
                      VSwitchCase{"CodeZeroBothTips", 0, 0, {95, 40, 106, 81}, true, true},
                      VSwitchCase{"OtherCodeBothTips", 7, 0, {95, 40, 106, 81}, true, true},
                      VSwitchCase{"Diamond", 1, 1, {95, 40, 116, 91}, true, false},
                      VSwitchCase{"DiamondOfANegativeHighHalf", 0, -1, {95, 40, 106, 81}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwitchesElementTest, EveryCodeMatchesTheGolden)
{
    VElementScene scene(SWITCH_SCENE);
    std::vector<VTrackItem> items;
    // The diamond on every other switch.
    for (std::uint32_t code = 0; code <= 4; ++code)
        items.push_back({20.0 + 35 * code, 0, KindAndSide(code, code % 2), L""});
    scene.Add(std::make_shared<VSwitchesElement>(MakeTrackItems(items), scene.axes, SWITCH, 0xffff00ff, 0.1,
                                                 CLIP_AREA));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "switches.png", EXACT_PICTURE));
}

TEST(SwitchesElementTest, TheClipModeChoosesWhichEdgesCutTheSigns)
{
    struct VClipCase
    {
        int mode;
        bool aboveTheArea;
    };
    for (const VClipCase& c : {VClipCase{CLIP_AREA, false}, VClipCase{CLIP_LEFT | CLIP_WIDTH, true}})
    {
        VElementScene scene(SWITCH_SCENE);
        // Y 0 on drawing row 15: the axis reaches up to row -5, above the area's top at row 10.
        scene.axes->SetOriginValueY(-4.5);
        scene.Add(std::make_shared<VSwitchesElement>(MakeTrackItems({{90, 0, 0, L""}}), scene.axes, SWITCH, 0, 0.1,
                                                     c.mode));
        const VTestPicture picture = RenderPicture(scene.drawing);
        EXPECT_GT(CountColor(picture, SWITCH_RGB, 0, 10, 200, 120), 0) << c.mode;
        EXPECT_EQ(CountColor(picture, SWITCH_RGB, 0, 0, 200, 10) > 0, c.aboveTheArea) << c.mode;
    }
}

TEST(SwitchesElementTest, NothingIsDrawnWithoutItemsAndNullsAreRefused)
{
    VElementScene scene(SWITCH_SCENE);
    scene.Add(std::make_shared<VSwitchesElement>(MakeTrackItems({}), scene.axes, SWITCH, 0, 0.1, CLIP_AREA));
    EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty());
    EXPECT_TRUE(StartsWith(ErrorText([&] { VSwitchesElement(nullptr, scene.axes, SWITCH, 0, 0.1, 0); }),
                           "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VSwitchesElement(MakeTrackItems({}), nullptr, SWITCH, 0, 0.1, 0); }),
                           "Null pointer ["));
}

} // namespace
