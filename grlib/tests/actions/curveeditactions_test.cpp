/*
 * Runs the normalise, optimise, set-radius and undo actions on curves of a trip, once for each of
 * the two curve lists. A test puts its curves into the list with SetCurves, executes an action,
 * and compares the marks, the undo history and the list's changed flag with copies taken before.
 * The radius action gets its input from a fake dialog, which is told its answer before Execute and
 * records what it was shown. An edit that is cancelled, refused or fails its checks must leave
 * marks, history and changed flag as they were.
 */
#include "grlib/actions/curveeditactions.h"

#include "baselib/core/exception.h"
#include "grlib/tests/actions/curveactiontrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace curvetrip;

// The trip's curve marked off its true places and values: the fits have something to do.
VCurve RoughCurve()
{
    // The second list holds radii in metres: 700 and 560 lie on either side of the true 600, as
    // the levels 80 and 120 do around 100.
    return VCurvesTripTest::MakeCurve({ENTRY_START + 40, ARC_START - 40, ARC_END + 60, EXIT_END - 20},
                                      {0, 700, 560, 0}, {0, 80, 120, 0});
}

// The trip's curve marked as two circular parts: 600 m, then 50000 / 70 m.
VCurve CompoundCurve()
{
    // The plan values here are curvatures, 50000 divided by the radius in metres, not radii. Each
    // circular part has two marks of one value, and the stretch from 1400 to 1500 joins the parts.
    VCurve curve;
    const std::uint64_t frames[] = {ENTRY_START, ARC_START, 1400, 1500, ARC_END, EXIT_END};
    const double plan[] = {0, CURVATURE, CURVATURE, 70, 70, 0};
    const double level[] = {0, 100, 100, 80, 80, 0};
    for (std::size_t i = 0; i < 6; ++i)
    {
        curve.AddPlanMark(frames[i], plan[i]);
        curve.AddLevelMark(frames[i], level[i]);
    }
    return curve;
}

class CurveEditActionsTest : public VCurveActionTest
{
protected:
    // Needs an active curve: with none the index is -1, which the cast turns into the largest
    // size_t.
    VCurve& Active() { return Curves().GetItem(static_cast<std::size_t>(Curves().GetActiveCurve())); }

    // Shared with the action under test, so a test can set the answer before Execute and read what
    // was shown after it.
    std::shared_ptr<VFakePropertyDialog> dialog = std::make_shared<VFakePropertyDialog>();
};

TEST_P(CurveEditActionsTest, TwoUndoStepsAfterTwoNormalisationsBringBackTheFirstMarks)
{
    SetCurves({RoughCurve()}, 0);
    // Copies, because the actions change the curve's marks in place.
    const std::vector<VCurveMark> plan = PlanMarks(Active());
    const std::vector<VCurveMark> level = LevelMarks(Active());
    VNormalizeCurve normalize(dataSet, L"Нормализовать кривую (Ctrl+Q)", Code());
    VRestoreMarks undo(dataSet, L"Отменить изменения разметки плана (Ctrl+Z)", Code());
    EXPECT_FALSE(undo.IsEnabled());

    ASSERT_TRUE(normalize.IsEnabled());
    normalize.Execute();
    const std::vector<VCurveMark> once = PlanMarks(Active());
    ASSERT_NE(once, plan);
    // The ends of a normalised curve lie at 0 and each circular part has one value.
    EXPECT_EQ(once[0].value, 0);
    EXPECT_EQ(once[3].value, 0);
    EXPECT_EQ(once[1].value, once[2].value);
    EXPECT_TRUE(dataSet->IsChanged(Code()));
    EXPECT_TRUE(undo.IsEnabled());

    // Marks moved by hand between the two.
    Active().DeletePlanMark(1);
    // Puts the deleted mark back 8 frames further on. Editing marks directly stores nothing in the
    // history; the second normalisation stores this state before it changes it.
    Active().AddPlanMark(once[1].index + 8, once[1].value);
    normalize.Execute();

    // The first undo returns the marks as moved by hand, the second the marks from before the
    // first normalisation. After that the history is empty and undo is disabled again.
    undo.Execute();
    undo.Execute();
    EXPECT_EQ(PlanMarks(Active()), plan);
    EXPECT_EQ(LevelMarks(Active()), level);
    EXPECT_FALSE(undo.IsEnabled());
}

TEST_P(CurveEditActionsTest, NormalisedMarksAreInTheSavedTrip)
{
    // The second curve is a control: it is never edited and has to come back from the file
    // unchanged.
    SetCurves({RoughCurve(), OneRadiusCurve(2300, 20, 800, 40)}, 0);
    VNormalizeCurve(dataSet, L"Нормализовать кривую (Ctrl+Q)", Code()).Execute();
    const std::vector<VCurveMark> plan = PlanMarks(Curves().GetItem(0));
    const std::vector<VCurveMark> level = LevelMarks(Curves().GetItem(0));
    // Without a real change here, the comparison after reopening would also pass if the edit had
    // never been saved.
    ASSERT_NE(plan, PlanMarks(RoughCurve()));
    // Saving ends the marking of a complete curve.
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    // Dropped before the trip is opened again, so that the marks compared below come from the file
    // and not from this data set.
    dataSet.reset();

    const auto reopened = boost::make_shared<VDataSet>();
    reopened->Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(reopened->Load(Code())) << WStringToUtf8(reopened->GetLastError());
    const VCurveList& saved = reopened->GetCurveList(Code());
    ASSERT_EQ(saved.GetCount(), 2u);
    EXPECT_EQ(PlanMarks(saved.GetItem(0)), plan);
    EXPECT_EQ(LevelMarks(saved.GetItem(0)), level);
    EXPECT_EQ(PlanMarks(saved.GetItem(1)), PlanMarks(OneRadiusCurve(2300, 20, 800, 40)));
}

TEST_P(CurveEditActionsTest, OptimisingIsOneUndoStep)
{
    SetCurves({RoughCurve()}, 0);
    const std::vector<VCurveMark> plan = PlanMarks(Active());
    VOptimizeCurve optimize(dataSet, L"Оптимизировать кривую (Ctrl+W)", Code());
    ASSERT_TRUE(optimize.IsEnabled());
    optimize.Execute();
    EXPECT_NE(PlanMarks(Active()), plan);
    EXPECT_TRUE(dataSet->IsChanged(Code()));
    // A single undo must be enough, however many marks the fit has moved.
    VRestoreMarks(dataSet, L"Отменить", Code()).Execute();
    EXPECT_EQ(PlanMarks(Active()), plan);
}

// The three edits share one rule: there must be an active curve, and its plan marks must form a
// complete curve. Two marks are only the start of one, while four and six give one and two
// circular parts.
TEST_P(CurveEditActionsTest, PerCurveEditsWantAnActiveCurveOfValidPlanMarks)
{
    VCurve started;
    started.AddPlanMark(500, 0);
    started.AddPlanMark(700, 80);
    struct Case
    {
        const char* name;
        VCurve curve;
        std::int64_t active;
        bool enabled;
    };
    const Case cases[] = {
        {"none active", RoughCurve(), -1, false},
        {"two plan marks", started, 0, false},
        {"four plan marks", RoughCurve(), 0, true},
        {"six plan marks", CompoundCurve(), 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCurves({c.curve}, c.active);
        EXPECT_EQ(VNormalizeCurve(dataSet, L"Нормализовать", Code()).IsEnabled(), c.enabled);
        EXPECT_EQ(VOptimizeCurve(dataSet, L"Оптимизировать", Code()).IsEnabled(), c.enabled);
        EXPECT_EQ(VSetRadiusCurve(dataSet, L"Установить радиусы", dialog, Code()).IsEnabled(), c.enabled);
        // No history on a curve just listed.
        EXPECT_FALSE(VRestoreMarks(dataSet, L"Отменить", Code()).IsEnabled());
    }
}

TEST_P(CurveEditActionsTest, RadiiAreOfferedInWholeMetresOneFieldPerCircularPart)
{
    SetCurves({CompoundCurve()}, 0);
    // A field left over from an earlier showing. The action has to clear the dialog first, or a
    // curve with two circular parts would offer a third radius.
    dialog->AddProperty(L"Радиус 3:", L"остаток прошлого показа");
    dialog->Cancel();
    VSetRadiusCurve action(dataSet, L"Установить радиусы", dialog, Code());
    action.Execute();
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].title, L"Радиусы");
    // 50000 / 70 = 714.29 m.
    EXPECT_EQ(dialog->shown[0].fields,
              (std::map<std::wstring, std::wstring>{{L"Радиус 1:", L"600"}, {L"Радиус 2:", L"714"}}));
    EXPECT_EQ(PlanMarks(Active()), PlanMarks(CompoundCurve()));
    EXPECT_TRUE(Active().IsHistoryEmpty());
    EXPECT_FALSE(dataSet->IsChanged(Code()));
}

TEST_P(CurveEditActionsTest, RadiiThatAreNoNumberChangeNothing)
{
    struct Case
    {
        std::wstring text;
        bool accepted;
    };
    const Case cases[] = {{L"600.5", true}, {L"600м", false}, {L"6e", false}, {L"", false}};
    // The accepted text comes first and leaves the list changed, so the refused ones also rely on
    // SetCurves starting afresh with an unchanged list and an empty history.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.text));
        SetCurves({CompoundCurve()}, 0);
        dialog->Edit(L"Радиус 1:", c.text);
        VSetRadiusCurve action(dataSet, L"Установить радиусы", dialog, Code());
        VRouteRecorder route;
        // RunAction turns the exception into a fate and a message for the route. The message joins
        // the exception's text and details, which RadiusTextTest checks apart.
        const VActionFate fate = RunAction(action, route.Route());
        if (c.accepted)
        {
            EXPECT_EQ(fate, VActionFate::EXECUTED);
            EXPECT_TRUE(route.shown.empty());
            EXPECT_TRUE(dataSet->IsChanged(Code()));
            EXPECT_FALSE(Active().IsHistoryEmpty());
            continue;
        }
        EXPECT_EQ(fate, VActionFate::FAILED);
        EXPECT_EQ(route.shown, std::vector<std::wstring>{L"Неверное значение радиуса Радиус 1: «" + c.text + L"»"});
        EXPECT_EQ(PlanMarks(Active()), PlanMarks(CompoundCurve()));
        EXPECT_TRUE(Active().IsHistoryEmpty());
        EXPECT_FALSE(dataSet->IsChanged(Code()));
    }
}

// A comma serves as the decimal sign too, and a minus is allowed. The refused texts include some
// that strtod would take by itself: it skips a leading space, reads "nan" and "inf", and stops
// quietly at the "м" of "600м". 1e400 is beyond the range of a double.
TEST(RadiusTextTest, TheWholeTextMustBeAFiniteNumber)
{
    struct Case
    {
        std::wstring text;
        double value;
    };
    const Case accepted[] = {{L"600", 600}, {L"600.5", 600.5}, {L"600,5", 600.5}, {L"+600", 600},
                             {L"-600", -600}, {L"6e2", 600}, {L".5", 0.5}};
    for (const Case& c : accepted)
        EXPECT_EQ(ParseRadiusText(L"Радиус 1:", c.text), c.value) << WStringToUtf8(c.text);
    for (const std::wstring text : {L"", L"600м", L"6e", L" 600", L"600 ", L"6 00", L"nan", L"inf", L"1e400", L"-"})
    {
        try
        {
            ParseRadiusText(L"Радиус 2:", text);
            ADD_FAILURE() << "accepted " << WStringToUtf8(text);
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Неверное значение радиуса");
            EXPECT_EQ(e.GetDetails(), L"Радиус 2: «" + text + L"»");
        }
    }
}

TEST_P(CurveEditActionsTest, RadiiWhoseFitFailsTheMarkChecksLeaveTheCurveAndItsHistory)
{
    // A curve stored once in its history, then given a circular part of either sign: its plan
    // marks pass their check only without signs, so no fit of it passes the mark checks.
    VCurve curve = CompoundCurve();
    SetCurves({curve}, 0);
    Active().StoreMarks();
    // Index 3 is the mark at frame 1500. It returns at the same frame with the opposite sign while
    // the mark at ARC_END stays positive, so the sign turns within the second circular part.
    Active().DeletePlanMark(3);
    Active().AddPlanMark(1500, -70);
    Active().DeleteLevelMark(3);
    Active().AddLevelMark(1500, -80);
    const std::vector<VCurveMark> plan = PlanMarks(Active());
    const std::vector<VCurveMark> level = LevelMarks(Active());

    VSetRadiusCurve action(dataSet, L"Установить радиусы", dialog, Code());
    ASSERT_TRUE(action.IsEnabled());
    dialog->Edit(L"Радиус 2:", L"500");
    action.Execute();
    // The dialog did appear, so the edit was given up only after the radii had been entered.
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(PlanMarks(Active()), plan);
    EXPECT_EQ(LevelMarks(Active()), level);
    EXPECT_FALSE(dataSet->IsChanged(Code()));
    // The one stored state is still the next undo step.
    Active().RestoreMarks();
    EXPECT_EQ(PlanMarks(Active()), PlanMarks(curve));
    EXPECT_TRUE(Active().IsHistoryEmpty());
}

TEST_P(CurveEditActionsTest, TheRadiusActionRefusesAMissingDialog)
{
    try
    {
        VSetRadiusCurve(dataSet, L"Установить радиусы", nullptr, Code());
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        // rfind from position 0 tests for a prefix. It stops at the colon, so the line number that
        // follows may change freely.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [curveeditactions.cpp:", 0), 0u) << e.what();
    }
}

// Repeats each TEST_P for both lists; RadiusTextTest needs no list and runs once.
INSTANTIATE_TEST_SUITE_P(BothLists, CurveEditActionsTest, ::testing::Values(CURVE_MARKS, MODEL_CURVES),
                         CurveListName);

} // namespace
