#include "grlib/actions/activecurveactions.h"

#include "grlib/actions/curveeditactions.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/tests/actions/curveactiontrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using curvetrip::Coord;

// A chart whose page and start the test sets, and which writes down where it was scrolled.
class VScrolledChart : public VDrawing
{
public:
    double GetMinX() const override { return minX; }
    double GetPageWidth() const override { return pageWidth; }
    // Only notes the position; GetMinX stays as set, so one scroll doesn't affect the next.
    void SetCurrentX(double x) override { scrolledTo.push_back(x); }
    // The context menu offers every action added, as over an area without a group of its own.
    void UpdateActions(double /*x*/, double /*y*/) override { CurrentActions() = GetAllActions(); }

    // The chart's start, the lowest position it may be scrolled to.
    double minX = 1000;
    double pageWidth = 100;
    std::vector<double> scrolledTo;
};

// Three curves of 60 m transitions around 40 m of radius 600 m; the middles of their plan marks
// lie at 1105, 1330 and 1580 m.
std::vector<VCurve> ThreeCurves()
{
    // The first argument is the index of the first plan mark. Indices are 0.25 m apart and start
    // at 1000 m, so index 100 lies at 1025 m; half of the 160 m curve adds 80 and gives the
    // middle, 1105 m.
    return {VCurvesTripTest::OneRadiusCurve(100, 40, 600, 50), VCurvesTripTest::OneRadiusCurve(1000, 40, 600, 50),
            VCurvesTripTest::OneRadiusCurve(2000, 40, 600, 50)};
}

// The second curve with neighbouring plan marks of opposite signs (and level marks to match),
// which passes the mark checks only without signs.
std::vector<VCurve> ThreeCurvesWithAnSCurve()
{
    std::vector<VCurve> curves = ThreeCurves();
    // The marks stand where those of the curve replaced stood: 1000, then 240 indices (60 m), 160
    // (40 m) and 240 again. Only the values differ, 500 followed by -500.
    curves[1] = VCurvesTripTest::MakeCurve({1000, 1240, 1400, 1640}, {0, 500, -500, 0}, {0, 50, -50, 0});
    return curves;
}

const VHotKey DELETE_KEY(127, false, false, false);

class ActiveCurveActionsTest : public VCurveActionTest
{
protected:
    // Builds a new action on each call. The action is given a plain pointer to the fixture's
    // chart, so it must not outlive the test.
    VActivateNextCurve Next() { return VActivateNextCurve(dataSet, &chart, L"Следующая кривая (Tab)", Code()); }

    VScrolledChart chart;
};

TEST_P(ActiveCurveActionsTest, TabActivatesTheNextCurveAndCentresTheChartOnIt)
{
    struct Case
    {
        const char* name;
        std::vector<VCurve> curves;
        std::int64_t active;
        double pageWidth;
        std::int64_t activeAfter;
        double scrolledTo;
    };
    // The expected position is the left edge that puts the curve in mid-page: 1330 - 100 / 2 =
    // 1280. With a page of 400 the first curve would need 1105 - 200 = 905, before the start, so
    // 1000 is used. A single curve is its own successor and still causes a scroll. In the last row
    // the chart goes on to the third curve while the second stays active.
    const Case cases[] = {
        {"to the next", ThreeCurves(), 0, 100, 1, 1330 - 50},
        {"wraps from the last to the first", ThreeCurves(), 2, 100, 0, 1105 - 50},
        {"never before the chart's start", ThreeCurves(), 2, 400, 0, 1000},
        {"one curve stays active and is centred again", {ThreeCurves()[1]}, 0, 100, 0, 1330 - 50},
        {"a curve of opposite signs stays active; the chart moves on", ThreeCurvesWithAnSCurve(), 1, 100, 1,
         1580 - 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCurves(c.curves, c.active);
        chart.pageWidth = c.pageWidth;
        // The chart is shared by all the rows, so the positions of the row before must go or the
        // size check below fails.
        chart.scrolledTo.clear();
        VActivateNextCurve action = Next();
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        EXPECT_EQ(Curves().GetActiveCurve(), c.activeAfter);
        ASSERT_EQ(chart.scrolledTo.size(), 1u);
        EXPECT_DOUBLE_EQ(chart.scrolledTo[0], c.scrolledTo);
        // Moving between curves is not an edit, so nothing may be left marked for saving.
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    }
}

TEST_P(ActiveCurveActionsTest, SpaceEndsTheMarkingOfACompleteCurveOnly)
{
    VApplyActiveCurve action(dataSet, L"Применить разметку активной кривой (Space)", Code());
    // The first curve passes the checks, so its marking ends and no curve is active afterwards.
    SetCurves(ThreeCurvesWithAnSCurve(), 0);
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    EXPECT_EQ(Curves().GetActiveCurve(), -1);

    // The curve of opposite signs is enabled but not released: IsEnabled checks the marks without
    // signs, while Execute also minds the signs and leaves the curve active.
    SetCurves(ThreeCurvesWithAnSCurve(), 1);
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    EXPECT_EQ(Curves().GetActiveCurve(), 1);
}

TEST_P(ActiveCurveActionsTest, TabAndSpaceWantAnActiveCurveWithCompleteMarks)
{
    // Two plan marks, where a complete curve of these tests has four.
    VCurve started;
    started.AddPlanMark(500, 0);
    started.AddPlanMark(700, 80);
    // The flag has to agree with the list under test, as this curve is put into either one.
    started.isModel = IsModel();
    struct Case
    {
        const char* name;
        std::vector<VCurve> curves;
        std::int64_t active;
        bool enabled;
    };
    const Case cases[] = {
        {"no curve active", ThreeCurves(), -1, false},
        {"no curves", {}, -1, false},
        {"a curve being marked, two plan marks", {started}, 0, false},
        {"a complete curve active", ThreeCurves(), 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCurves(c.curves, c.active);
        EXPECT_EQ(Next().IsEnabled(), c.enabled);
        EXPECT_EQ(VApplyActiveCurve(dataSet, L"Применить", Code()).IsEnabled(), c.enabled);
        // Delete takes the curve being marked whatever its marks.
        EXPECT_EQ(VDeleteActiveCurveAction(dataSet, L"Удалить кривую (Delete)", Code()).IsEnabled(),
                  Curves().GetActiveCurve() >= 0);
    }
}

TEST_P(ActiveCurveActionsTest, DeleteAsksOnTheMenuAndNotOnTheHotKey)
{
    // Shared because the drawing is given the same object as a key handler while the test also
    // runs it directly.
    const auto action = std::make_shared<VDeleteActiveCurveAction>(dataSet, L"Удалить кривую (Delete)", Code());
    action->AddHotkey(DELETE_KEY);
    VDrawing drawing;
    drawing.AddEventHandler(EVENT_KEY_DOWN, action);

    SetCurves(ThreeCurves(), 1);
    VRouteRecorder declining;
    declining.answer = false;
    EXPECT_EQ(RunAction(*action, declining.Route()), VActionFate::DECLINED);
    EXPECT_EQ(declining.questions, std::vector<std::wstring>{L"Разметка кривой будет удалена. Продолжить?"});
    EXPECT_EQ(Curves().GetCount(), 3u);
    // A declined question must leave no trace: same curves, nothing to save.
    EXPECT_FALSE(dataSet->IsChanged(Code()));

    VRouteRecorder accepting;
    EXPECT_EQ(RunAction(*action, accepting.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(accepting.questions.size(), 1u);
    ASSERT_EQ(Curves().GetCount(), 2u);
    // With the middle curve gone, the one that starts at index 2000 moves from place 2 to place 1.
    EXPECT_EQ(Curves().GetItem(1).GetPlanMark(0).index, 2000u);
    // The neighbour doesn't become active by itself, so a second Delete can't take it by accident.
    EXPECT_EQ(Curves().GetActiveCurve(), -1);
    EXPECT_TRUE(dataSet->IsChanged(Code()));

    // An active curve is set again, because the deletion above left none and the action would be
    // disabled.
    SetCurves(ThreeCurves(), 0);
    VRouteRecorder keys;
    VKeyEvent press(EVENT_KEY_DOWN, DELETE_KEY);
    EXPECT_TRUE(ProcessKeyEvent(drawing, press, keys.Route()));
    EXPECT_TRUE(keys.questions.empty());
    EXPECT_TRUE(keys.shown.empty());
    ASSERT_EQ(Curves().GetCount(), 2u);
    // The first curve was the active one, so the list now begins with the curve that starts at
    // index 1000.
    EXPECT_EQ(Curves().GetItem(0).GetPlanMark(0).index, 1000u);
}

TEST_P(ActiveCurveActionsTest, DeleteTakesACurveOfLevelMarksOnly)
{
    VCurve levelsOnly;
    levelsOnly.AddLevelMark(1200, 0);
    levelsOnly.AddLevelMark(1300, 40);
    std::vector<VCurve> curves = ThreeCurves();
    // Placed between complete curves, at index 1, so that removing the wrong neighbour would show.
    curves.insert(curves.begin() + 1, levelsOnly);
    SetCurves(curves, 1);
    VDeleteActiveCurveAction action(dataSet, L"Удалить кривую (Delete)", Code());
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    ASSERT_EQ(Curves().GetCount(), 3u);
    // Four plan marks in each curve left prove that the one without any was taken.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Curves().GetItem(i).GetPlanMarkCount(), 4u) << i;
    EXPECT_TRUE(dataSet->IsChanged(Code()));
}

TEST_P(ActiveCurveActionsTest, TheContextMenuOffersTheCurveEntriesThatApplyAtTheirPlaces)
{
    // The general list of the curve-mark tool, in the builder's order.
    const std::shared_ptr<VAction> entries[] = {
        std::make_shared<VActivateNextCurve>(dataSet, &chart, L"Следующая кривая (Tab)", Code()),
        std::make_shared<VDeleteActiveCurveAction>(dataSet, L"Удалить кривую (Delete)", Code()),
        std::make_shared<VNormalizeCurve>(dataSet, L"Нормализовать кривую (Ctrl+Q)", Code()),
        std::make_shared<VSetRadiusCurve>(dataSet, L"Установить радиусы", std::make_shared<VFakePropertyDialog>(),
                                          Code()),
        std::make_shared<VOptimizeCurve>(dataSet, L"Оптимизировать кривую (Ctrl+W)", Code()),
        std::make_shared<VRestoreMarks>(dataSet, L"Отменить изменения разметки плана (Ctrl+Z)", Code()),
    };
    // The order of adding sets the ids: the entry at place n gets 30000 + n.
    for (const auto& entry : entries)
        chart.AddAction(entry);
    VCurve started;
    started.AddPlanMark(500, 0);
    started.AddPlanMark(700, 80);
    struct Case
    {
        const char* name;
        std::vector<VCurve> curves;
        std::int64_t active;
        std::vector<int> ids;
    };
    // A curve just begun can only be deleted, hence 30001 alone; a complete one brings the first
    // five entries. The last entry, 30005, appears in no row.
    const Case cases[] = {
        {"no curve active", ThreeCurves(), -1, {}},
        {"a curve begun", {started}, 0, {30001}},
        {"a complete curve", ThreeCurves(), 1, {30000, 30001, 30002, 30003, 30004}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCurves(c.curves, c.active);
        // Must come before the menu is built: this fills the current actions, which
        // BuildContextMenu then sifts by their enabled state.
        chart.UpdateActions(0, 0);
        VRouteRecorder route;
        std::vector<int> ids;
        for (const VMenuEntry& entry : BuildContextMenu(chart, route.Route()))
        {
            ids.push_back(entry.id);
            // Taking the base off the id gives back the place in the array, so a text under the
            // wrong id is caught.
            EXPECT_EQ(entry.text, entries[entry.id - MENU_ACTION_ID]->GetName());
        }
        EXPECT_EQ(ids, c.ids);
        // No message means that no entry was left out because its state failed; those missing were
        // simply disabled.
        EXPECT_TRUE(route.shown.empty());
    }
}

TEST_P(ActiveCurveActionsTest, RefusesAMissingDataSetOrChart)
{
    // Gives false when nothing is thrown or the text begins otherwise; an exception of another
    // type passes through and fails the test.
    const auto nullPointer = [](const auto& make) {
        try
        {
            make();
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what()).rfind("Null pointer [", 0) == 0;
        }
        return false;
    };
    // Each call leaves out one argument and keeps the others valid, so the refusal can come only
    // from the missing one.
    EXPECT_TRUE(nullPointer([&] { VActivateNextCurve(dataSet, nullptr, L"Tab", Code()); }));
    EXPECT_TRUE(nullPointer([&] { VActivateNextCurve(nullptr, &chart, L"Tab", Code()); }));
    EXPECT_TRUE(nullPointer([&] { VApplyActiveCurve(nullptr, L"Space", Code()); }));
    EXPECT_TRUE(nullPointer([&] { VDeleteActiveCurveAction(nullptr, L"Delete", Code()); }));
}

// Runs the whole suite for both curve lists, with CurveListName supplying the names of the two
// variants.
INSTANTIATE_TEST_SUITE_P(BothLists, ActiveCurveActionsTest, ::testing::Values(CURVE_MARKS, MODEL_CURVES),
                         CurveListName);

} // namespace
