/*
 * Checks the actions that show an image for the frame under the chart's pointer. A run finds the
 * frame from the pointer and the axes, moves the index navigator to it and then needs the trip's
 * parameters for the image. What the kinds share is tested once per kind through a parameterised
 * fixture; what differs, such as missing parameters and names, has its own tests. The trip must be
 * opened before a navigator or an action is built, because the bounds and the data set come from
 * it.
 */
#include "grlib/actions/imageviewactions.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/actions/indexnavigator.h"
#include "grlib/axes/axes.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/tests/actions/viewscene.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A trip behind the top area of the view scene, 5 m per centimetre at 100 pixels per
// centimetre from the area's left edge (drawing pixel 50), with the pointer moved through the
// mouse-position provider as the chart moves it.
class ImageViewActionsTest : public VTripDataSetTest
{
protected:
    static constexpr double areaLeft = 50;
    static constexpr double metresPerPixel = 0.05;

    void SetUp() override { scene.drawing.AddEventHandler(EVENT_MOUSE_MOVE, mouse); }

    // The flag decides whether the trip carries DPP, without which the gap action throws.
    void OpenTrip(bool withDpp) { Open(Spec(100, withDpp ? std::vector<std::int32_t>{DPP} : std::vector<std::int32_t>{})); }

    // The pointer 10 m right of the area's left edge, the frame 10 m right of it too.
    void PointAtFrame(std::size_t frame)
    {
        scene.top->SetOriginValueX(trip.CoordinateOf(frame) - 10);
        scene.MoveMouse(areaLeft + 10 / metresPerPixel, 120);
    }

    // Both bounds are inclusive, hence frameCount - 1; a new navigator starts at its lower bound,
    // here frame 0.
    std::shared_ptr<VIndexNavigator> Navigator()
    {
        return std::make_shared<VIndexNavigator>(0, trip.frameCount - 1);
    }

    VViewScene scene;
    std::shared_ptr<VMousePositionData> mouse = std::make_shared<VMousePositionData>();
    std::shared_ptr<VFakeImageView> imageView = std::make_shared<VFakeImageView>();
};

} // namespace

// The four actions by their place: PPR, linear video, joint step, gap.
class ImageViewActionKindTest : public ImageViewActionsTest, public ::testing::WithParamInterface<int>
{
protected:
    // The test parameter picks the class, and 3 falls to the default branch. dataSet is read at
    // each call, so a test can reset it to build the next action without a trip.
    std::shared_ptr<VShowImageAction> Make(const std::shared_ptr<VIndexNavigator>& navigator,
                                           const std::weak_ptr<VAxes>& axes)
    {
        switch (GetParam())
        {
        case 0:
            return std::make_shared<VShowPPR>(axes, dataSet, mouse, navigator, imageView);
        case 1:
            return std::make_shared<VShowLV>(axes, dataSet, mouse, navigator, imageView, -1);
        case 2:
            return std::make_shared<VShowJoint>(axes, dataSet, mouse, navigator, imageView, 1);
        default:
            return std::make_shared<VShowZazor>(axes, dataSet, mouse, navigator, imageView, -1, L"");
        }
    }
};

TEST_P(ImageViewActionKindTest, APointerBeforeTheTripOpensNothingAndLogsNothing)
{
    OpenTrip(true);
    const auto navigator = Navigator();
    // Frame 7 differs from the start value 0, so a jump to the first frame would show. The pointer
    // set below lies at -10 + 180 * 0.05 = -1 m from the trip's start.
    navigator->SetCurrent(7);
    const auto action = Make(navigator, scene.top);
    scene.top->SetOriginValueX(trip.startCoordinate - 10);
    scene.MoveMouse(areaLeft + 9 / metresPerPixel, 120);
    // Taken after the trip is opened, so that only what Execute logs is checked.
    const std::size_t mark = LogMark();
    action->Execute();
    EXPECT_EQ(navigator->GetCurrent(), 7u);
    EXPECT_THAT(LogTextsSince(mark), IsEmpty());
    EXPECT_THAT(imageView->shown, IsEmpty());
}

TEST_P(ImageViewActionKindTest, IsEnabledWhileItsAxesLivesAndHoldsThePointer)
{
    OpenTrip(true);
    // Separate axes over the same area as scene.top: the scene's pointer helpers fit them, and the
    // test can end them without touching the scene.
    auto axes = std::make_shared<VAxes>(scene.topArea, scene.drawing.GetDevice());
    const auto action = Make(Navigator(), axes);
    scene.PointAtTop();
    EXPECT_TRUE(action->IsEnabled());
    scene.PointOutside();
    EXPECT_FALSE(action->IsEnabled());
    scene.PointAtTop();
    axes.reset();
    EXPECT_FALSE(action->IsEnabled());
    action->Execute();
    EXPECT_FALSE(action->NeedsConfirmation());
}

TEST_P(ImageViewActionKindTest, NeedsItsTripPointerAndNavigator)
{
    OpenTrip(true);
    const auto navigator = Navigator();
    EXPECT_NO_THROW(Make(navigator, std::weak_ptr<VAxes>()));
    // Missing axes are accepted when an action is built, a missing trip is not; Make picks up the
    // null on its next call.
    dataSet.reset();
    EXPECT_THROW(Make(navigator, scene.top), std::runtime_error);
}

std::string KindName(const ::testing::TestParamInfo<int>& info)
{
    // The order follows the switch in Make. Test values, names and switch must change together: a
    // value of 4 would index past this array and build a gap action.
    static const char* const names[] = {"Ppr", "LinearVideo", "Joint", "Gap"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageViewActionKindTest, ::testing::Values(0, 1, 2, 3), KindName);

TEST_F(ImageViewActionsTest, TheNavigatorMovesToTheFrameUnderThePointer)
{
    OpenTrip(true);
    const auto navigator = Navigator();
    VShowLV action(scene.top, dataSet, mouse, navigator, imageView, 1);
    // One action serves all three frames, so it has to read the pointer anew at each run. The
    // first and last frames lie on the navigator's bounds and must be accepted.
    for (const std::size_t frame : {std::size_t{0}, std::size_t{150}, trip.frameCount - 1})
    {
        PointAtFrame(frame);
        action.Execute();
        EXPECT_EQ(navigator->GetCurrent(), frame);
    }
    EXPECT_EQ(action.GetSide(), 1);
}

TEST_F(ImageViewActionsTest, PprAndJointLogTheFirstMissingParameter)
{
    OpenTrip(true);
    VShowPPR ppr(scene.top, dataSet, mouse, Navigator(), imageView);
    VShowJoint joint(scene.top, dataSet, mouse, Navigator(), imageView, -1);
    PointAtFrame(20);
    const std::wstring line = L"В файле отсутствует необходимый параметр: " + GetParameterTitle(PPR_FILE_CODE);
    // Pins the title, so that a wrong lookup shared by the test and the action cannot make the
    // lines agree.
    ASSERT_EQ(GetParameterTitle(PPR_FILE_CODE), L"ППР: Код файла");
    for (VShowImageAction* action : std::initializer_list<VShowImageAction*>{&ppr, &joint})
    {
        // A new mark for each action makes it answer for exactly one line of its own. The
        // navigator still reaches frame 20 although the parameter is missing.
        const std::size_t mark = LogMark();
        EXPECT_NO_THROW(action->Execute());
        EXPECT_THAT(LogTextsSince(mark), ElementsAre(line));
        EXPECT_EQ(action->GetNavigator()->GetCurrent(), 20u);
    }
    EXPECT_THAT(imageView->shown, IsEmpty());
}

TEST_F(ImageViewActionsTest, TheGapImageOfATripWithoutOdometerIsAnError)
{
    OpenTrip(false);
    VShowZazor gap(scene.top, dataSet, mouse, Navigator(), imageView, 1, L"Зазор справа");
    VShowLV video(scene.top, dataSet, mouse, Navigator(), imageView, 1);
    PointAtFrame(20);
    try
    {
        gap.Execute();
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        // Only the beginning is compared; what follows the colon is left open.
        EXPECT_THAT(e.what(), StartsWith("В файле отсутствует код ДПП [imageviewactions.cpp:"));
    }
    // Linear video runs on the same trip, so the lack of DPP stops the gap action and not this
    // one.
    EXPECT_NO_THROW(video.Execute());
    EXPECT_EQ(video.GetNavigator()->GetCurrent(), 20u);
}

TEST_F(ImageViewActionsTest, TheGapActionIsNamedByItsEntry)
{
    OpenTrip(true);
    // The gap action is the one kind here that takes a caption from its caller.
    EXPECT_EQ(VShowZazor(scene.top, dataSet, mouse, Navigator(), imageView, -1, L"").GetName(), L"Показать изображение");
    EXPECT_EQ(VShowZazor(scene.top, dataSet, mouse, Navigator(), imageView, -1, L"Зазор").GetName(), L"Зазор");
    EXPECT_EQ(VShowPPR(scene.top, dataSet, mouse, Navigator(), imageView).GetName(), L"Показать кадр ППР");
    EXPECT_EQ(VShowLV(scene.top, dataSet, mouse, Navigator(), imageView, -1).GetName(),
              L"Показать изображение линейного видео");
    EXPECT_EQ(VShowJoint(scene.top, dataSet, mouse, Navigator(), imageView, -1).GetName(),
              L"Показать ступеньку в стыке");
}

TEST(IndexNavigatorTest, IgnoresAValueOutsideItsBounds)
{
    // The bounds 2 and 5 are both valid values; 1 and 6 are refused with false and leave the
    // current index at 2.
    VIndexNavigator navigator(2, 5);
    EXPECT_EQ(navigator.GetCurrent(), 2u);
    EXPECT_FALSE(navigator.SetCurrent(1));
    EXPECT_FALSE(navigator.SetCurrent(6));
    EXPECT_EQ(navigator.GetCurrent(), 2u);
    EXPECT_TRUE(navigator.SetCurrent(5));
    EXPECT_EQ(navigator.GetCurrent(), 5u);
}
