/*
 * Runs the X and Y zoom actions and the scale choice against a scene with a top and a bottom axes,
 * and checks the scales that result. The two axes hold different X scale lists, so one action can
 * move them to different values. The scale choice takes its answer from a fake dialog, which has
 * to be given its reply before the action runs and afterwards keeps what it was shown. Zooming is
 * driven by Execute or by the Plus key, and one test sends the scale choice through an action
 * route with counting callbacks.
 */
#include "grlib/actions/zoomaction.h"

#include "baselib/core/exception.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/actions/keycodes.h"
#include "grlib/axes/scalelist.h"
#include "grlib/tests/actions/viewscene.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Passes only if build throws a std::runtime_error whose text starts with the given prefix.
// Searching with rfind from position 0 can match at index 0 alone, so this is a starts-with test.
// An exception not derived from std::runtime_error is not caught here and fails the calling test.
void ExpectNullPointer(const std::function<void()>& build, const char* name)
{
    try
    {
        build();
        ADD_FAILURE() << name << ": built";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << name << ": " << error.what();
    }
}

// Registers the scale choice for both axes of the scene, with the X zoom for its Plus key.
std::shared_ptr<VSetScaleX> AddScaleChoice(VViewScene& scene, const std::shared_ptr<VFakeSelectItemDialog>& dialog)
{
    // The order matters: the dialog's preselection comes from the first axes, and the preselection
    // test changes the top one only.
    const std::vector<std::shared_ptr<VAxes>> both{scene.top, scene.bottom};
    // Without this binding the later scene.Press(Key(PLUS_KEY)) would have no zoom to reach.
    scene.AddKeyAction(std::make_shared<VZoomInXAction>(both, L"Уменьшить масштаб по оси X"), {Key(PLUS_KEY)});
    auto action = std::make_shared<VSetScaleX>(both, VScaleList(OFFERED_X_SCALES), dialog, L"Масштаб по оси X");
    scene.drawing.AddAction(action);
    return action;
}

} // namespace

TEST(ZoomActionTest, AnXStepStopsAtTheEndsOfEachAxesOwnList)
{
    // Top scales 1, 2, 5, 10, 20; bottom 1, 5, 20.
    struct Case
    {
        const char* name;
        bool zoomIn;
        double top;
        double bottom;
        double topAfter;
        double bottomAfter;
    };
    // One step can differ per axes: from 5, zooming in gives 2 on top but 1 at the bottom, whose
    // list has no 2. An axes already at its end stays there while the other still moves, as with 1
    // and 20 becoming 1 and 5.
    const Case cases[] = {
        {"in from the middle", true, 5, 5, 2, 1},
        {"in at the smallest", true, 1, 1, 1, 1},
        {"in with one axes at the smallest", true, 1, 20, 1, 5},
        {"out from the middle", false, 5, 5, 10, 20},
        {"out at the largest", false, 20, 20, 20, 20},
        {"out with one axes at the largest", false, 2, 20, 5, 20},
    };
    for (const auto& c : cases)
    {
        VViewScene scene;
        scene.top->SetScaleX(c.top);
        scene.bottom->SetScaleX(c.bottom);
        const std::vector<std::shared_ptr<VAxes>> both{scene.top, scene.bottom};
        std::shared_ptr<VAction> action;
        if (c.zoomIn)
            action = std::make_shared<VZoomInXAction>(both, L"Уменьшить масштаб по оси X");
        else
            action = std::make_shared<VZoomOutXAction>(both, L"Увеличить масштаб по оси X");
        // The action stays enabled even when both axes are at the end of their lists; running it
        // then changes nothing.
        ASSERT_TRUE(action->IsEnabled()) << c.name;
        action->Execute();
        EXPECT_EQ(scene.top->GetScaleX(), c.topAfter) << c.name;
        EXPECT_EQ(scene.bottom->GetScaleX(), c.bottomAfter) << c.name;
        // The Y scales are not the X actions' business.
        EXPECT_EQ(scene.top->GetScaleY(), 10) << c.name;
    }
}

TEST(ZoomActionTest, AnAxesWithoutXScalesTakesTheFallbackScale)
{
    VViewScene scene;
    // A range text of two pieces gives no scales.
    scene.top->SetScalesX(VScaleList(L"1/2"));
    // With an empty list there is nothing to step to, so the scale reads 10 after zooming in and
    // again after zooming out.
    VZoomInXAction zoomIn({scene.top}, L"Уменьшить масштаб по оси X");
    zoomIn.Execute();
    EXPECT_EQ(scene.top->GetScaleX(), 10);
    VZoomOutXAction zoomOut({scene.top}, L"Увеличить масштаб по оси X");
    zoomOut.Execute();
    EXPECT_EQ(scene.top->GetScaleX(), 10);
}

TEST(ZoomActionTest, XActionsWithoutAxesAreDisabledAndAnEmptyAxesIsRefused)
{
    // An empty vector is accepted and only disables the action, unlike a vector that contains a
    // null pointer, which makes the constructor throw.
    EXPECT_FALSE(VZoomInXAction({}, L"Уменьшить масштаб по оси X").IsEnabled());
    EXPECT_FALSE(VZoomOutXAction({}, L"Увеличить масштаб по оси X").IsEnabled());

    VViewScene scene;
    const auto dialog = std::make_shared<VFakeSelectItemDialog>();
    // The null comes second, so a check of the first element alone would not be enough.
    const std::vector<std::shared_ptr<VAxes>> withEmpty{scene.top, nullptr};
    ExpectNullPointer([&] { VZoomInXAction(withEmpty, L"Уменьшить масштаб по оси X"); }, "zoom in");
    ExpectNullPointer([&] { VZoomOutXAction(withEmpty, L"Увеличить масштаб по оси X"); }, "zoom out");
    ExpectNullPointer([&] { VSetScaleX(withEmpty, VScaleList(OFFERED_X_SCALES), dialog, L"Масштаб по оси X"); },
                      "scale choice with an empty axes");
    // The axes here is valid, which leaves the null dialog as the cause of the error.
    ExpectNullPointer([&] { VSetScaleX({scene.top}, VScaleList(OFFERED_X_SCALES), nullptr, L"Масштаб по оси X"); },
                      "scale choice without a dialog");
}

// The Y actions hold their axes weakly: one whose axes is gone stays in the chart's lists,
// disabled, and does nothing when run.
TEST(ZoomActionTest, YActionsOfAGoneAxesAreDisabled)
{
    VViewScene scene;
    scene.PointAtTop();
    // This pointer is the only owner of the new axes, which shares the scene's top area. It must
    // be active and both actions enabled first, so that the change after the reset can be put down
    // to the axes being gone.
    auto gone = std::make_shared<VAxes>(scene.topArea, scene.drawing.GetDevice());
    ASSERT_TRUE(gone->IsActive());
    const std::weak_ptr<VAxes> weak = gone;
    VZoomInYAction zoomIn(weak, L"Уменьшить масштаб по оси Y (Z)");
    VZoomOutYAction zoomOut(weak, L"Увеличить масштаб по оси Y (X)");
    EXPECT_TRUE(zoomIn.IsEnabled());
    EXPECT_TRUE(zoomOut.IsEnabled());
    // Destroys the axes. An action that held a shared pointer would keep it alive here and stay
    // enabled.
    gone.reset();
    EXPECT_FALSE(zoomIn.IsEnabled());
    EXPECT_FALSE(zoomOut.IsEnabled());
    // Running a disabled action directly has to be harmless: the test passes if both calls return
    // without an exception.
    zoomIn.Execute();
    zoomOut.Execute();
    // A weak pointer that never had an axes counts the same as an expired one.
    EXPECT_FALSE(VZoomInYAction(std::weak_ptr<VAxes>(), L"").IsEnabled());
}

TEST(SetScaleXTest, OffersTheChartsScalesInAscendingOrder)
{
    VViewScene scene;
    const auto dialog = std::make_shared<VFakeSelectItemDialog>();
    const auto action = AddScaleChoice(scene, dialog);
    ASSERT_TRUE(action->IsEnabled());
    // The reply is set first because the dialog is shown and answered inside Execute.
    dialog->Cancel();
    action->Execute();
    ASSERT_EQ(dialog->shown.size(), 1u);
    // The steps widen with the scale: by 1 from 5 to 25, by 5 to 100, by 10 to 200, by 100 to
    // 1000, by 500 to 5000 and by 1000 to 10000. The vectors are compared element by element, so
    // the order is checked as well as the content.
    const std::vector<std::wstring> expected{
        L"1",    L"2",    L"5",    L"6",    L"7",    L"8",    L"9",    L"10",   L"11",   L"12",   L"13",   L"14",
        L"15",   L"16",   L"17",   L"18",   L"19",   L"20",   L"21",   L"22",   L"23",   L"24",   L"25",   L"30",
        L"35",   L"40",   L"45",   L"50",   L"55",   L"60",   L"65",   L"70",   L"75",   L"80",   L"85",   L"90",
        L"95",   L"100",  L"110",  L"120",  L"130",  L"140",  L"150",  L"160",  L"170",  L"180",  L"190",  L"200",
        L"300",  L"400",  L"500",  L"600",  L"700",  L"800",  L"900",  L"1000", L"1500", L"2000", L"2500", L"3000",
        L"3500", L"4000", L"4500", L"5000", L"6000", L"7000", L"8000", L"9000", L"10000"};
    // Guards the table above against a dropped or doubled entry.
    EXPECT_EQ(expected.size(), 69u);
    EXPECT_EQ(dialog->shown[0].items, expected);
    EXPECT_EQ(dialog->shown[0].title, L"Выбор масштаба");
    EXPECT_EQ(dialog->shown[0].message, L"Масштаб (метров на сантиметр)");
}

TEST(SetScaleXTest, PreselectsTheFirstAxesScaleOrTheFirstItem)
{
    struct Case
    {
        const char* name;
        VScaleList topScales;
        double topScale;
        // What the action hands to the dialog, and what the dialog then shows selected.
        std::wstring selection;
        std::wstring preselected;
    };
    // The preselection goes by text. 17 becomes "17" and is found among the items; 0.5 becomes
    // "0.5", matches none, and the dialog falls back to its first item, "1". The scale list is
    // written with a decimal comma, but the text handed over has a point.
    const Case cases[] = {
        {"an offered scale", VScaleList(L"1;17;50"), 17, L"17", L"17"},
        {"the largest offered scale", VScaleList(L"1;17;10000"), 10000, L"10000", L"10000"},
        {"a scale not offered", VScaleList(L"0,5;17"), 0.5, L"0.5", L"1"},
        // The sixth of the standard series, as repeated addition gives it.
        {"a scale of the standard series", VScaleList(), VScaleList().GetAt(5), L"0.060000000000000005", L"1"},
    };
    for (const auto& c : cases)
    {
        VViewScene scene;
        // The list goes in before the scale, because setting a list also sets the scale to that
        // list's current one and would overwrite the case's value.
        scene.top->SetScalesX(c.topScales);
        scene.top->SetScaleX(c.topScale);
        const auto dialog = std::make_shared<VFakeSelectItemDialog>();
        const auto action = AddScaleChoice(scene, dialog);
        dialog->Cancel();
        action->Execute();
        ASSERT_EQ(dialog->shown.size(), 1u) << c.name;
        // The bottom axes keeps its scale of 5 in each case, so these values can only come from
        // the top one.
        EXPECT_EQ(dialog->GetSelection(), c.selection) << c.name;
        EXPECT_EQ(dialog->shown[0].preselected, c.preselected) << c.name;
    }
}

TEST(SetScaleXTest, AChosenScaleGoesToEveryAxesAndIntoItsList)
{
    VViewScene scene;
    const auto dialog = std::make_shared<VFakeSelectItemDialog>();
    const auto action = AddScaleChoice(scene, dialog);
    dialog->ChooseText(L"1500");
    action->Execute();
    EXPECT_EQ(scene.top->GetScaleX(), 1500);
    EXPECT_EQ(scene.bottom->GetScaleX(), 1500);
    // Neither list held 1500; each steps from it to its own next smaller scale.
    scene.Press(Key(PLUS_KEY));
    EXPECT_EQ(scene.top->GetScaleX(), 20);
    EXPECT_EQ(scene.bottom->GetScaleX(), 20);
    // The second press shows that the lists stay separate: below 20 the top list has 10, the
    // bottom one 5.
    scene.Press(Key(PLUS_KEY));
    EXPECT_EQ(scene.top->GetScaleX(), 10);
    EXPECT_EQ(scene.bottom->GetScaleX(), 5);

    // A scale the list holds is taken as it is.
    dialog->ChooseText(L"2");
    action->Execute();
    // Only the top list had 2 from the start; the bottom one, with 1, 5 and 20, ends on it as
    // well.
    EXPECT_EQ(scene.top->GetScaleX(), 2);
    EXPECT_EQ(scene.bottom->GetScaleX(), 2);
    EXPECT_EQ(scene.top->GetScaleY(), 10);
}

TEST(SetScaleXTest, CancelChangesNothing)
{
    VViewScene scene;
    const auto dialog = std::make_shared<VFakeSelectItemDialog>();
    const auto action = AddScaleChoice(scene, dialog);
    dialog->Cancel();
    action->Execute();
    // Both axes of a new scene start at X scale 5.
    EXPECT_EQ(scene.top->GetScaleX(), 5);
    EXPECT_EQ(scene.bottom->GetScaleX(), 5);
    // Shows that the dialog really was opened, so the unchanged scales are due to the cancel.
    ASSERT_EQ(dialog->shown.size(), 1u);
}

TEST(SetScaleXTest, IsDisabledWithNothingToOfferAndRunsWithoutAxes)
{
    const auto dialog = std::make_shared<VFakeSelectItemDialog>();
    // The text "1/2" yields no scales. What disables the action is the empty offer and not the
    // lack of axes, as the next action shows.
    EXPECT_FALSE(VSetScaleX({}, VScaleList(L"1/2"), dialog, L"Масштаб по оси X").IsEnabled());

    VSetScaleX withoutAxes({}, VScaleList(L"1;2"), dialog, L"Масштаб по оси X");
    ASSERT_TRUE(withoutAxes.IsEnabled());
    dialog->ChooseText(L"2");
    withoutAxes.Execute();
    ASSERT_EQ(dialog->shown.size(), 1u);
    // With no axes to read a scale from, the first offered item is preselected, and the chosen 2
    // goes nowhere.
    EXPECT_EQ(dialog->shown[0].preselected, L"1");
}

// The tool-bar button: the route asks no question and repaints once after the choice.
TEST(SetScaleXTest, RunsFromTheToolBarWithoutAQuestion)
{
    VViewScene scene;
    const auto dialog = std::make_shared<VFakeSelectItemDialog>();
    const auto action = AddScaleChoice(scene, dialog);
    int questions = 0;
    int repaints = 0;
    VActionRoute route;
    route.ask = [&](const std::wstring&) {
        ++questions;
        return false;
    };
    route.repaint = [&] { ++repaints; };
    // Either report callback fails the test, so the run has to end without an error being
    // reported.
    route.reportError = [](const VException&) { ADD_FAILURE() << "reported"; };
    route.reportStdError = [](const std::exception& error) { ADD_FAILURE() << error.what(); };
    dialog->ChooseText(L"100");
    EXPECT_EQ(RunAction(*action, route), VActionFate::EXECUTED);
    EXPECT_EQ(questions, 0);
    // Two axes change their scale, yet the whole action causes a single repaint.
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(scene.top->GetScaleX(), 100);
}
