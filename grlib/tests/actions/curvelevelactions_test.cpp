/*
 * Runs the actions that edit a curve's level marks, and the one that marks a large-radius curve,
 * mostly on both curve lists. A test puts a curve into a list with SetList, executes an action and
 * compares the frames and values of the marks with those expected. Edits other than large-radius
 * marking are also undone in places, to show that the old marks were stored first. The last test
 * reaches the actions by key presses through a chart instead of calling Execute. Frames are a
 * quarter of a metre apart, so 16 frames make 4 m.
 */
#include "grlib/actions/curvelevelactions.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/actions/keycodes.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/tests/actions/levelactiontrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class CurveLevelActionsTest : public VLevelActionTest
{
protected:
    // The fixture curve's frames with the level marks given.
    static VCurve FourMarkCurve(double radius, const std::vector<double>& levels)
    {
        // The circular part runs from frame 1040 to 1840, which is 200 m. A negative radius gives
        // a curve of the other direction.
        return MakeCurve({800, 1040, 1840, 2080}, {0, radius, radius, 0}, levels);
    }

    // Two circular parts, 600 m and 900 m, on the fixture curve's span; the level marks lie
    // 16 frames (4 m) after the plan marks.
    static VCurve CompoundCurve()
    {
        VCurve curve;
        const std::uint64_t frames[] = {800, 1000, 1300, 1500, 1800, 2080};
        const double radii[] = {0, 600, 600, 900, 900, 0};
        const double levels[] = {0, 100, 100, 80, 80, 0};
        for (std::size_t i = 0; i < 6; ++i)
        {
            // The plan mark holds curvature: 600 m gives 83.33 and 900 m gives 55.56. A radius of
            // 0 marks the straight ends and must not reach the division.
            curve.AddPlanMark(frames[i], radii[i] == 0 ? 0 : 50000 / radii[i]);
            curve.AddLevelMark(frames[i] + 16, levels[i]);
        }
        curve.speeds = VSpeeds(120, 80);
        return curve;
    }
};

const std::int32_t CURVE_LISTS[] = {CURVE_MARKS, MODEL_CURVES};

} // namespace

// One step is 5 mm on the signed value, so "up" takes -40 to -35. The step is refused as a whole
// if it would leave inner marks of opposite signs: -2 and -10 would become 3 and -5, and 2 and 10
// going down would become -3 and 5. Moving only the mark that fits would distort the curve's
// level.
TEST_F(CurveLevelActionsTest, LevelStepsMoveTheInnerMarksOrNothing)
{
    struct VCase
    {
        const char* what;
        bool increase;
        double radius;
        std::vector<double> before;
        std::vector<double> after;
    };
    const std::vector<VCase> cases = {
        {"up, the ends stay", true, 600, {10, 40, 40, 10}, {10, 45, 45, 10}},
        {"up on a negative curve lessens the magnitude", true, -600, {-10, -40, -40, -10}, {-10, -35, -35, -10}},
        {"down", false, 600, {0, 40, 40, 0}, {0, 35, 35, 0}},
        {"down on a negative curve", false, -600, {0, -40, -40, 0}, {0, -45, -45, 0}},
        {"up that would turn the sign between inner marks", true, -600, {0, -2, -10, 0}, {0, -2, -10, 0}},
        {"down that would turn the sign between inner marks", false, 600, {0, 2, 10, 0}, {0, 2, 10, 0}},
    };
    for (const std::int32_t code : CURVE_LISTS)
    {
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", list " << code);
            SetList(code, {FourMarkCurve(c.radius, c.before)}, 0);
            std::unique_ptr<VAction> action;
            if (c.increase)
                action = std::make_unique<VIncreaseLevelAction>(dataSet, L"Увеличить уровень (Ctrl+Up)", code);
            else
                action = std::make_unique<VDecreaseLevelAction>(dataSet, L"Уменьшить уровень (Ctrl+Down)", code);
            ASSERT_TRUE(action->IsEnabled());
            action->Execute();
            EXPECT_EQ(LevelValues(Curve(code, 0)), c.after);
            EXPECT_EQ(PlanValues(Curve(code, 0)), PlanValues(FourMarkCurve(c.radius, c.before)));
            // This holds for the refused steps too: running the action on an active curve marks
            // the list as changed even if no value moves.
            EXPECT_TRUE(dataSet->IsChanged(code));

            // One undo brings back the marks from before a step that was kept.
            Curve(code, 0).RestoreMarks();
            // After a refused step the marks never moved, so the same check shows that undo leaves
            // them alone.
            EXPECT_EQ(LevelValues(Curve(code, 0)), c.before);
        }
    }
}

TEST_F(CurveLevelActionsTest, ALevelStepRefreshesTheLevelDifference)
{
    for (const std::int32_t code : CURVE_LISTS)
    {
        SCOPED_TRACE(code);
        // Each list has its own level difference, and the step must refresh the one that belongs
        // to the edited list.
        const std::int32_t difference = code == MODEL_CURVES ? DIFF_LEVEL_MODEL : DIFF_LEVEL;
        SetList(code, {FourMarkCurve(600, {0, 100, 100, 0})}, 0);
        ASSERT_TRUE(dataSet->Load(LEVEL));
        ASSERT_TRUE(dataSet->Load(difference));
        // Frame 1440 is the middle of the circular part, (1040 + 1840) / 2, where the full 5 mm
        // shows; on a transition only a share of it would. The value is copied out before the step
        // because the parameter is recalculated.
        const double before = dataSet->GetParameter(difference).GetItem(1440);
        VIncreaseLevelAction(dataSet, L"Увеличить уровень (Ctrl+Up)", code).Execute();
        // Only the size of the change is checked, so the test does not depend on which way the
        // difference is taken.
        EXPECT_NEAR(std::fabs(dataSet->GetParameter(difference).GetItem(1440) - before), 5, 1e-3);
    }
}

// Fixing coordinates needs no more than an active curve. The level edits accept four level marks,
// even of opposite signs, or two plan marks with no level marks yet, but not a set of two or three
// level marks. Large-radius marking wants exactly that bare pair of plan marks, so level marks
// beside them disable it.
TEST_F(CurveLevelActionsTest, EnabledOnlyForAnActiveCurveWithMarksToEdit)
{
    struct VCase
    {
        const char* what;
        // A function and not a curve, so that each list gets one newly built.
        std::function<VCurve()> curve;
        bool active;
        // Level steps and the constant level, coordinate fixing, large-radius marking.
        bool level;
        bool fix;
        bool bigRadius;
    };
    const std::vector<VCase> cases = {
        {"no active curve", [] { return FourMarkCurve(600, {0, 50, 50, 0}); }, false, false, false, false},
        {"an active curve", [] { return FourMarkCurve(600, {0, 50, 50, 0}); }, true, true, true, false},
        {"level marks of opposite signs", [] { return FourMarkCurve(600, {0, 50, -50, 0}); }, true, true, true,
         false},
        {"three level marks",
         [] {
             VCurve curve = FourMarkCurve(600, {0, 50, 50, 0});
             curve.DeleteLevelMark(3);
             return curve;
         },
         true, false, true, false},
        {"two plan marks, no level marks",
         [] {
             VCurve curve;
             curve.AddPlanMark(1100, 0);
             curve.AddPlanMark(1700, 0);
             return curve;
         },
         true, true, true, true},
        {"two plan marks and level marks",
         [] {
             VCurve curve;
             curve.AddPlanMark(1100, 0);
             curve.AddPlanMark(1700, 0);
             curve.AddLevelMark(1100, 0);
             curve.AddLevelMark(1700, 0);
             return curve;
         },
         true, false, true, false},
    };
    for (const std::int32_t code : CURVE_LISTS)
    {
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", list " << code);
            SetList(code, {c.curve()});
            if (c.active)
                dataSet->GetCurveList(code).SetActiveCurve(0);
            // Confirms that SetList without an index leaves no curve active, on which the first
            // case depends.
            ASSERT_EQ(dataSet->GetCurveList(code).GetActiveCurve(), c.active ? 0 : -1);
            EXPECT_EQ(VIncreaseLevelAction(dataSet, L"", code).IsEnabled(), c.level);
            EXPECT_EQ(VDecreaseLevelAction(dataSet, L"", code).IsEnabled(), c.level);
            EXPECT_EQ(VEqualizeLevel(dataSet, L"", code).IsEnabled(), c.level);
            EXPECT_EQ(VFixLevelCoordinates(dataSet, L"", code, true).IsEnabled(), c.fix);
            EXPECT_EQ(VFixLevelCoordinates(dataSet, L"", code, false).IsEnabled(), c.fix);
            EXPECT_EQ(VMarkAsBRC(dataSet, L"", code).IsEnabled(), c.bigRadius);
        }
    }
}

TEST_F(CurveLevelActionsTest, AnotherListCodeFailsAlreadyInIsEnabled)
{
    try
    {
        // The code stands for any list other than the two in CURVE_LISTS. It must be refused
        // before Execute, and the error names it in its details.
        VIncreaseLevelAction(dataSet, L"Увеличить уровень (Ctrl+Up)", 24).IsEnabled();
        FAIL() << "enabled on list 24";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetMessage(), L"Некорректный код параметра");
        EXPECT_EQ(error.GetDetails(), L"(24)");
    }
}

TEST_F(CurveLevelActionsTest, TheConstantLevelIsThePermittedElevationNearestTheMeasuredMean)
{
    struct VCase
    {
        double measured;
        double level;
    };
    // 0 and 15 are equally near 7.5: the lower wins.
    const VCase cases[] = {{7.5, 0}, {8, 15}, {-151, -150}, {42, 40}, {-12, -15}};
    for (const std::int32_t code : CURVE_LISTS)
    {
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.measured << " mm, list " << code);
            // The measured level is the same at every point, so its mean over any curve is that
            // very value.
            SetParameter(LEVEL, [&](std::size_t) { return c.measured; });
            SetList(code, {CompoundCurve()}, 0);
            VEqualizeLevel action(dataSet, L"Установить постоянное значение уровня на всей кривой", code);
            ASSERT_TRUE(action.IsEnabled());
            action.Execute();
            // The four inner marks get one level although the two circular parts differ in radius
            // and had 100 and 80. The ends stay at 0, and the frames keep their offset from the
            // plan marks.
            EXPECT_EQ(LevelValues(Curve(code, 0)), (std::vector<double>{0, c.level, c.level, c.level, c.level, 0}));
            EXPECT_EQ(LevelFrames(Curve(code, 0)), LevelFrames(CompoundCurve()));
            EXPECT_TRUE(dataSet->IsChanged(code));
            Curve(code, 0).RestoreMarks();
            EXPECT_EQ(LevelValues(Curve(code, 0)), LevelValues(CompoundCurve()));
        }
    }
}

// Without the "all" flag only the marks between two circular parts move, numbers 2 and 3 counted
// from 0: 1316 goes to 1300 and 1516 to 1500, while the outer four keep their 16 frames of offset.
// A simple curve has no such marks, so nothing moves there.
TEST_F(CurveLevelActionsTest, FixingTheLevelCoordinatesMovesTheChosenMarksOntoThePlanMarks)
{
    const auto shiftedFourMarks = [] {
        VCurve curve;
        const std::uint64_t frames[] = {800, 1040, 1840, 2080};
        const double levels[] = {0, 100, 100, 0};
        for (std::size_t i = 0; i < 4; ++i)
        {
            curve.AddPlanMark(frames[i], i == 0 || i == 3 ? 0 : curvetrip::CURVATURE);
            curve.AddLevelMark(frames[i] + 16, levels[i]);
        }
        return curve;
    };
    struct VCase
    {
        const char* what;
        std::function<VCurve()> curve;
        bool all;
        std::vector<std::uint64_t> frames;
    };
    const std::vector<VCase> cases = {
        {"inner marks of a simple curve: none", shiftedFourMarks, false, {816, 1056, 1856, 2096}},
        {"every mark of a simple curve", shiftedFourMarks, true, {800, 1040, 1840, 2080}},
        {"inner marks of a compound curve: 2 and 3", CompoundCurve, false, {816, 1016, 1300, 1500, 1816, 2096}},
        {"every mark of a compound curve", CompoundCurve, true, {800, 1000, 1300, 1500, 1800, 2080}},
    };
    for (const std::int32_t code : CURVE_LISTS)
    {
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", list " << code);
            // Kept aside for the comparison, since the action edits the curve in the list.
            const VCurve before = c.curve();
            SetList(code, {before}, 0);
            VFixLevelCoordinates action(dataSet, L"", code, c.all);
            action.Execute();
            EXPECT_EQ(LevelFrames(Curve(code, 0)), c.frames);
            EXPECT_EQ(LevelValues(Curve(code, 0)), LevelValues(before));
            EXPECT_EQ(PlanFrames(Curve(code, 0)), PlanFrames(before));
            // True also for the simple curve none of whose marks moved.
            EXPECT_TRUE(dataSet->IsChanged(code));
        }
    }
}

TEST_F(CurveLevelActionsTest, FixingTheLevelCoordinatesBuildsMissingLevelMarksFromThePlan)
{
    VCurve curve = FourMarkCurve(600, {0, 100, 100, 0});
    curve.DeleteLevelMark(3);
    // The higher index goes first; deleting mark 2 before it would shift mark 3 down to 2. The
    // curve is left with two level marks against four plan marks, too few to move one by one.
    curve.DeleteLevelMark(2);
    SetList(CURVE_MARKS, {curve}, 0);
    VFixLevelCoordinates(dataSet, L"", CURVE_MARKS, true).Execute();
    EXPECT_EQ(LevelFrames(Curve(CURVE_MARKS, 0)), (std::vector<std::uint64_t>{800, 1040, 1840, 2080}));
}

TEST_F(CurveLevelActionsTest, ALargeRadiusCurveShorterThan40MetresHasAStraightCircularPart)
{
    // The curvature is worked out from the course, so the course must be loaded before the action
    // runs.
    ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
    for (const std::int32_t code : CURVE_LISTS)
    {
        SCOPED_TRACE(code);
        VCurve curve;
        // 30 m inside the fixture curve's circular part.
        curve.AddPlanMark(1200, 50);
        curve.AddPlanMark(1320, 50);
        SetList(code, {curve}, 0);
        VMarkAsBRC action(dataSet, L"Разметить как кривую большого радиуса", code);
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        const VCurve& marked = Curve(code, 0);
        EXPECT_EQ(PlanValues(marked), (std::vector<double>{0, 0, 0, 0}));
        EXPECT_EQ(LevelFrames(marked), PlanFrames(marked));
        EXPECT_EQ(LevelValues(marked), (std::vector<double>{0, 0, 0, 0}));
        EXPECT_TRUE(dataSet->IsChanged(code));
        // Not stored: there is nothing for Ctrl+Z to undo.
        EXPECT_TRUE(marked.IsHistoryEmpty());
    }
}

TEST_F(CurveLevelActionsTest, ALargeRadiusCurveTakesTheCurvatureFromTheCourse20MetresInside)
{
    ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
    VCurve curve;
    // 150 m of the fixture curve's circular part of 600 m.
    curve.AddPlanMark(1100, 0);
    curve.AddPlanMark(1700, 0);
    SetList(MODEL_CURVES, {curve}, 0);
    VMarkAsBRC(dataSet, L"Разметить как кривую большого радиуса", MODEL_CURVES).Execute();
    const VCurve& marked = Curve(MODEL_CURVES, 0);
    // The inner marks lie 20 m, or 80 frames, inside the ends: 1100 + 80 = 1180 and 1700 - 80 =
    // 1620.
    EXPECT_EQ(PlanFrames(marked), (std::vector<std::uint64_t>{1100, 1180, 1620, 1700}));
    ASSERT_EQ(marked.GetPlanMarkCount(), 4u);
    EXPECT_EQ(marked.GetPlanMark(0).value, 0);
    EXPECT_EQ(marked.GetPlanMark(3).value, 0);
    EXPECT_EQ(marked.GetPlanMark(1).value, marked.GetPlanMark(2).value);
    // The marks turn by the course over 150 m of 50000 / 600 (the transitions count half).
    EXPECT_NEAR(marked.GetPlanMark(1).value, curvetrip::CURVATURE * 150 / 130, 1);
    EXPECT_EQ(LevelFrames(marked), PlanFrames(marked));
}

TEST_F(CurveLevelActionsTest, WithoutAnActiveCurveNothingChanges)
{
    for (const std::int32_t code : CURVE_LISTS)
    {
        SCOPED_TRACE(code);
        // No index is given, so the list has a curve but none is active. Execute is called without
        // asking IsEnabled first, and must then return without an error.
        SetList(code, {FourMarkCurve(600, {0, 40, 40, 0})});
        VIncreaseLevelAction(dataSet, L"", code).Execute();
        VDecreaseLevelAction(dataSet, L"", code).Execute();
        VEqualizeLevel(dataSet, L"", code).Execute();
        VFixLevelCoordinates(dataSet, L"", code, true).Execute();
        VMarkAsBRC(dataSet, L"", code).Execute();
        EXPECT_EQ(LevelValues(Curve(code, 0)), (std::vector<double>{0, 40, 40, 0}));
        EXPECT_FALSE(dataSet->IsChanged(code));
    }
}

TEST_F(CurveLevelActionsTest, AnEmptyDataSetIsRefused)
{
    // Each construction is wrapped in a function, so the loop can catch its error and still go on
    // to the next action.
    const std::vector<std::function<void()>> builds = {
        [] { VIncreaseLevelAction(nullptr, L"", CURVE_MARKS); },
        [] { VDecreaseLevelAction(nullptr, L"", CURVE_MARKS); },
        [] { VFixLevelCoordinates(nullptr, L"", CURVE_MARKS, true); },
        [] { VEqualizeLevel(nullptr, L"", CURVE_MARKS); },
        [] { VMarkAsBRC(nullptr, L"", CURVE_MARKS); },
    };
    for (std::size_t i = 0; i < builds.size(); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            builds[i]();
            ADD_FAILURE() << "built without a data set";
        }
        catch (const std::runtime_error& error)
        {
            // Compares only the start of the message, leaving out the file and line that follow
            // the bracket.
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}

TEST_F(CurveLevelActionsTest, TheHotKeysRunTheLevelEditsAsTheChartRegistersThem)
{
    struct VCase
    {
        const char* what;
        // As the cases show, the second flag of VHotKey is Ctrl and the third is Shift.
        VHotKey key;
        std::vector<double> levels;
        std::vector<std::uint64_t> frames;
    };
    // The level marks start 16 frames after the plan marks, so the frames tell whether Ctrl+V ran
    // and the levels tell whether a step did.
    const std::vector<std::uint64_t> shifted = {816, 1056, 1856, 2096};
    const std::vector<std::uint64_t> onPlan = {800, 1040, 1840, 2080};
    const std::vector<VCase> cases = {
        {"Ctrl+Up", VHotKey(UP_KEY, false, true, false), {0, 45, 45, 0}, shifted},
        {"Ctrl+Down", VHotKey(DOWN_KEY, false, true, false), {0, 35, 35, 0}, shifted},
        {"Ctrl+V", VHotKey('V', false, true, false), {0, 40, 40, 0}, onPlan},
        {"Up alone", VHotKey(UP_KEY, false, false, false), {0, 40, 40, 0}, shifted},
        {"Shift+Ctrl+Up", VHotKey(UP_KEY, false, true, true), {0, 40, 40, 0}, shifted},
        {"V alone", VHotKey('V', false, false, false), {0, 40, 40, 0}, shifted},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VCurve curve;
        const double levels[] = {0, 40, 40, 0};
        for (std::size_t i = 0; i < 4; ++i)
        {
            curve.AddPlanMark(onPlan[i], i == 0 || i == 3 ? 0 : curvetrip::CURVATURE);
            curve.AddLevelMark(shifted[i], levels[i]);
        }
        SetList(MODEL_CURVES, {curve}, 0);
        // A new chart for each case: handlers left from the case before would run as well, and
        // Ctrl+Up would step more than once.
        VDrawing chart;
        const std::vector<std::pair<std::shared_ptr<VAction>, VHotKey>> actions = {
            {std::make_shared<VIncreaseLevelAction>(dataSet, L"Увеличить уровень (Ctrl+Up)", MODEL_CURVES),
             VHotKey(UP_KEY, false, true, false)},
            {std::make_shared<VDecreaseLevelAction>(dataSet, L"Уменьшить уровень (Ctrl+Down)", MODEL_CURVES),
             VHotKey(DOWN_KEY, false, true, false)},
            {std::make_shared<VFixLevelCoordinates>(
                 dataSet, L"Приравнять координаты всех меток на уровне к меткам на кривизне (Ctrl+V)", MODEL_CURVES,
                 true),
             VHotKey('V', false, true, false)},
        };
        // All three actions are registered in every case, so a key press must reach the right one
        // and leave the others idle. Modifiers have to match exactly: Shift+Ctrl+Up does not count
        // as Ctrl+Up.
        for (const auto& [action, key] : actions)
        {
            action->AddHotkey(key);
            chart.AddEventHandler(EVENT_KEY_DOWN, action);
        }
        std::vector<std::wstring> errors;
        // The first function agrees to whatever it is asked. The two error handlers collect the
        // texts, so an action that fails under the key press shows up in the check below.
        const VActionRoute route{[](const std::wstring&) { return true; }, [] {},
                                 [&](const VException& error) { errors.push_back(error.GetDescription()); },
                                 [&](const std::exception& error) { errors.push_back(Utf8ToWString(error.what())); }};
        VKeyEvent press(EVENT_KEY_DOWN, c.key);
        ProcessKeyEvent(chart, press, route);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(LevelValues(Curve(MODEL_CURVES, 0)), c.levels);
        EXPECT_EQ(LevelFrames(Curve(MODEL_CURVES, 0)), c.frames);
    }
}
