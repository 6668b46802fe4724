#include "grlib/elements/insulatedjointselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t JOINT = 0xcc0000ff;
constexpr std::uint32_t JOINT_RGB = 0xcc0000;

// 100 pixels a centimetre: the area spans drawing columns 10 to 189 for X 0 to 180 and rows 10
// to 109, Y 0 on row 60.
constexpr VSceneGeometry JOINT_SCENE{200, 120, 10, 10, 180, 100, 254, 100, 10, 0};

// A joint at X 90 (column 100): a bar 0.3 cm across the track line, rows 45 to 75, and end bars
// 0.2 cm long, columns 90 to 110, whatever the item's length.
TEST(InsulatedJointsElementTest, AJointIsItsBarAcrossTheTrackLineAtTheItemsStart)
{
    VElementScene scene(JOINT_SCENE);
    scene.Add(std::make_shared<VInsulatedJointsElement>(MakeTrackItems({{90, 40, 0, L""}}), scene.axes, JOINT,
                                                        0xffff00ff, 0.1, CLIP_AREA));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox box = FindColor(picture, JOINT_RGB);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_NEAR(box.left, 90, 1);
    EXPECT_NEAR(box.right, 111, 1);
    EXPECT_NEAR(box.top, 45, 1);
    EXPECT_NEAR(box.bottom, 76, 1);
    EXPECT_GT(CountColor(picture, JOINT_RGB, 99, 58, 102, 62), 0);
    // The bar's sides between the end bars stay white.
    EXPECT_EQ(CountColor(picture, JOINT_RGB, 91, 48, 98, 73), 0);
    EXPECT_EQ(CountColor(picture, 0xffff00), 0);
}

TEST(InsulatedJointsElementTest, TheWidthIsTheLineWidthInMillimetres)
{
    VElementScene scene(JOINT_SCENE);
    scene.Add(std::make_shared<VInsulatedJointsElement>(MakeTrackItems({{90, 0, 0, L""}}), scene.axes, JOINT, 0, 0.5,
                                                        CLIP_AREA));
    const VTestPicture picture = RenderPicture(scene.drawing);
    // 0.05 cm: the bar is 5 pixels wide on row 60.
    int inked = 0;
    for (int x = 90; x < 111; ++x)
        inked += picture.At(x, 60) == JOINT_RGB;
    EXPECT_NEAR(inked, 5, 1);
}

TEST(InsulatedJointsElementTest, TheClipModeChoosesWhichEdgesCutTheJoints)
{
    struct VClipCase
    {
        int mode;
        bool leftOfTheArea;
    };
    for (const VClipCase& c : {VClipCase{CLIP_AREA, false}, VClipCase{CLIP_LEFT | CLIP_WIDTH, false},
                               VClipCase{CLIP_TOP | CLIP_HEIGHT, true}})
    {
        VElementScene scene(JOINT_SCENE);
        // A joint at X 0 on column 10, the area's left edge: its left half lies outside.
        scene.Add(std::make_shared<VInsulatedJointsElement>(MakeTrackItems({{0, 0, 0, L""}, {90, 0, 0, L""}}),
                                                            scene.axes, JOINT, 0, 0.1, c.mode));
        const VTestPicture picture = RenderPicture(scene.drawing);
        EXPECT_GT(CountColor(picture, JOINT_RGB, 10, 0, 200, 120), 0) << c.mode;
        EXPECT_EQ(CountColor(picture, JOINT_RGB, 0, 0, 10, 120) > 0, c.leftOfTheArea) << c.mode;
    }
}

TEST(InsulatedJointsElementTest, JointsMatchTheGoldenAndNothingIsDrawnWithoutItems)
{
    VElementScene scene(JOINT_SCENE);
    scene.Add(std::make_shared<VInsulatedJointsElement>(
        MakeTrackItems({{20, 0, 0, L""}, {60, 10, 0, L""}, {120, 0, 1, L""}, {175, 0, 0, L""}}), scene.axes, JOINT, 0,
        0.2, CLIP_AREA));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "insulatedjoints.png", EXACT_PICTURE));
    VElementScene empty(JOINT_SCENE);
    empty.Add(std::make_shared<VInsulatedJointsElement>(MakeTrackItems({}), empty.axes, JOINT, 0, 0.2, CLIP_AREA));
    EXPECT_TRUE(FindInk(RenderPicture(empty.drawing)).IsEmpty());
}

TEST(InsulatedJointsElementTest, ANullProviderOrAxesIsRefused)
{
    VElementScene scene(JOINT_SCENE);
    EXPECT_TRUE(StartsWith(ErrorText([&] { VInsulatedJointsElement(nullptr, scene.axes, JOINT, 0, 0.1, 0); }),
                           "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VInsulatedJointsElement(MakeTrackItems({}), nullptr, JOINT, 0, 0.1, 0); }),
                           "Null pointer ["));
}

} // namespace
