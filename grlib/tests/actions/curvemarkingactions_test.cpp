/*
 * Exercises the actions that mark or optimise a whole curve list, then checks rules shared by the
 * curve actions: the refusal of a foreign list code and the icons of the tool actions. The marking
 * tests run for both list codes; they set curves, build an action, mostly with the fixture's
 * progress recorder, and look at the recorder, the log and the list afterwards. The later tests
 * take their actions from AllCurveActions, which builds one of each kind for a given code, and
 * IsToolPicture checks an icon's structure before its lines are compared.
 */
#include "grlib/actions/curvemarkingactions.h"

#include "baselib/core/exception.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "grlib/actions/activecurveactions.h"
#include "grlib/actions/curveeditactions.h"
#include "grlib/actions/curvelistactions.h"
#include "grlib/drawing/drawing.h"
#include "grlib/tests/actions/curveactiontrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace curvetrip;

// The trip's curve marked off its true places and values, and a curve begun with two plan marks.
VCurve RoughCurve()
{
    // The offsets from the true places are +40, -40, +60 and -20. The two middle plan values
    // differ (700 and 560), so equal values at plan marks 1 and 2 after a fit cannot come from the
    // input.
    return VCurvesTripTest::MakeCurve({ENTRY_START + 40, ARC_START - 40, ARC_END + 60, EXIT_END - 20},
                                      {0, 700, 560, 0}, {0, 80, 120, 0});
}

VCurve TwoMarkCurve()
{
    VCurve curve;
    curve.AddPlanMark(2600, 0);
    curve.AddPlanMark(2800, 60);
    return curve;
}

class CurveMarkingActionsTest : public VCurveActionTest
{
protected:
    std::shared_ptr<VProgressRecorder> progress = std::make_shared<VProgressRecorder>();
};

TEST_P(CurveMarkingActionsTest, OptimisingAllCurvesLogsACurveOfTooFewMarksAndGoesOn)
{
    SetCurves({RoughCurve(), TwoMarkCurve()});
    const VDebugLogCapture log;
    VOptimizeCurvesAction action(dataSet, progress, L"Оптимизация кривых", Code());
    VRouteRecorder route;
    ASSERT_EQ(RunAction(action, route.Route()), VActionFate::EXECUTED);
    // The curve with two marks, fewer than the four needed, is reported in the log and not through
    // the route, so the run still counts as executed.
    EXPECT_TRUE(route.questions.empty());
    EXPECT_TRUE(route.shown.empty());
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(L"Оптимизация невозможна. Меток на кривой меньше 4-х", 0), 0u)
        << WStringToUtf8(errors[0]);
    ASSERT_EQ(Curves().GetCount(), 2u);
    const VCurve& fitted = Curves().GetItem(0);
    EXPECT_NE(PlanMarks(fitted), PlanMarks(RoughCurve()));
    // The fitted arc has one value from its start to its end, so the two middle marks must agree.
    EXPECT_EQ(fitted.GetPlanMark(1).value, fitted.GetPlanMark(2).value);
    EXPECT_EQ(PlanMarks(Curves().GetItem(1)), PlanMarks(TwoMarkCurve()));
    EXPECT_TRUE(dataSet->IsChanged(Code()));
    EXPECT_TRUE(progress->Contains(L"Start 1 Оптимизация кривых"));
    EXPECT_TRUE(progress->Contains(L"Finish"));
}

TEST_P(CurveMarkingActionsTest, AStopEndsTheOptimisationWithTheCurvesAsTheyWere)
{
    const VCurve second = OneRadiusCurve(2300, 20, 800, 40);
    SetCurves({RoughCurve(), second});
    progress->StopAfter(1);
    VOptimizeCurvesAction(dataSet, progress, L"Оптимизация кривых", Code()).Execute();
    EXPECT_TRUE(progress->stopped);
    // With StopAfter(1) the run gets past one poll and ends at the second. Even so curve 0 must
    // still have its rough marks: a stopped run may leave no partial result in the list.
    EXPECT_EQ(progress->polls, 2);
    ASSERT_EQ(Curves().GetCount(), 2u);
    EXPECT_EQ(PlanMarks(Curves().GetItem(0)), PlanMarks(RoughCurve()));
    EXPECT_EQ(PlanMarks(Curves().GetItem(1)), PlanMarks(second));
}

TEST_P(CurveMarkingActionsTest, OptimisingAllCurvesWantsCurvesAndRunsWithoutProgressToo)
{
    SetCurves({});
    // A null progress is accepted here, unlike in the three marking actions, whose constructors
    // throw on it.
    VOptimizeCurvesAction action(dataSet, nullptr, L"Оптимизация кривых", Code());
    EXPECT_FALSE(action.IsEnabled());
    SetCurves({RoughCurve()});
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    EXPECT_NE(PlanMarks(Curves().GetItem(0)), PlanMarks(RoughCurve()));
    EXPECT_TRUE(dataSet->IsChanged(Code()));
}

TEST_P(CurveMarkingActionsTest, MarkingAnewAsksFirstAndEndsTheMarkingOfTheActiveCurve)
{
    const auto database = std::make_shared<VIBDatabase>();
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<VAction>()> make;
    };
    const Case cases[] = {
        {"automatic",
         [&] { return std::make_shared<VAutomarkCurvesAction>(dataSet, progress, L"Автоматическая разметка", Code()); }},
        {"passport",
         [&] {
             return std::make_shared<VTransferAprinfoCurvesAction>(dataSet, progress, L"Разметка по паспорту", Code());
         }},
        {"zero lines",
         [&] {
             return std::make_shared<VTransferZerolinesCurvesAction>(dataSet, database, progress,
                                                                     L"Разметка по нулевым линиям", Code());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Curve 0 is active at the start, which gives both answers something to show: 0 remains
        // after a no, -1 follows a yes.
        SetCurves({FixtureCurve(ELEVATION, IsModel())}, 0);
        const auto action = c.make();
        EXPECT_TRUE(action->IsEnabled());
        VRouteRecorder declining;
        declining.answer = false;
        EXPECT_EQ(RunAction(*action, declining.Route()), VActionFate::DECLINED);
        EXPECT_EQ(declining.questions, std::vector<std::wstring>{L"Существующая разметка будет удалена. Продолжить?"});
        EXPECT_EQ(Curves().GetActiveCurve(), 0);
        EXPECT_FALSE(dataSet->IsChanged(Code()));

        VRouteRecorder accepting;
        // The fate is not compared: the rule under test is that agreeing ends the work on the
        // active curve, whatever the marking then achieves.
        RunAction(*action, accepting.Route());
        EXPECT_EQ(Curves().GetActiveCurve(), -1);
    }
}

TEST_P(CurveMarkingActionsTest, MarkingAnewRefusesAMissingProgressDialogOrDatabase)
{
    const auto database = std::make_shared<VIBDatabase>();
    // Each entry builds a temporary and drops it, so the error has to come from the constructor.
    // One argument is null per entry; for the optimisation it is the data set, as that action
    // takes a null progress.
    const std::function<void()> makers[] = {
        [&] { VAutomarkCurvesAction(dataSet, nullptr, L"Автоматическая разметка", Code()); },
        [&] { VTransferAprinfoCurvesAction(dataSet, nullptr, L"Разметка по паспорту", Code()); },
        [&] { VTransferZerolinesCurvesAction(dataSet, nullptr, progress, L"Разметка по нулевым линиям", Code()); },
        [&] { VTransferZerolinesCurvesAction(dataSet, database, nullptr, L"Разметка по нулевым линиям", Code()); },
        [&] { VOptimizeCurvesAction(nullptr, progress, L"Оптимизация кривых", Code()); },
    };
    for (std::size_t i = 0; i < std::size(makers); ++i)
    {
        try
        {
            makers[i]();
            ADD_FAILURE() << "no error " << i;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLists, CurveMarkingActionsTest, ::testing::Values(CURVE_MARKS, MODEL_CURVES),
                         CurveListName);

// Every action of a curve list, made for the list code as the chart builder would.
std::vector<std::shared_ptr<VAction>> AllCurveActions(const boost::shared_ptr<VDataSet>& dataSet, VDrawing& chart,
                                                      std::int32_t code)
{
    // The helpers made here reach the actions as shared pointers, but the chart is passed as a
    // plain address and must outlive the returned actions. A new curve action has to be added to
    // this list to fall under the tests below.
    const auto progress = std::make_shared<VProgressRecorder>();
    const auto dialog = std::make_shared<VFakePropertyDialog>();
    const auto database = std::make_shared<VIBDatabase>();
    return {
        std::make_shared<VActivateNextCurve>(dataSet, &chart, L"Следующая кривая (Tab)", code),
        std::make_shared<VApplyActiveCurve>(dataSet, L"Применить разметку активной кривой (Space)", code),
        std::make_shared<VDeleteActiveCurveAction>(dataSet, L"Удалить кривую (Delete)", code),
        std::make_shared<VNormalizeCurve>(dataSet, L"Нормализовать кривую (Ctrl+Q)", code),
        std::make_shared<VSetRadiusCurve>(dataSet, L"Установить радиусы", dialog, code),
        std::make_shared<VOptimizeCurve>(dataSet, L"Оптимизировать кривую (Ctrl+W)", code),
        std::make_shared<VRestoreMarks>(dataSet, L"Отменить изменения разметки плана (Ctrl+Z)", code),
        std::make_shared<VCopyCurvesAction>(dataSet, L"Копировать кривые из паспортной разметки", code),
        std::make_shared<VDeleteAllCurvesAction>(dataSet, L"Удалить все кривые", code),
        std::make_shared<VAutomarkCurvesAction>(dataSet, progress, L"Автоматическая разметка", code),
        std::make_shared<VTransferAprinfoCurvesAction>(dataSet, progress, L"Разметка по паспорту", code),
        std::make_shared<VTransferZerolinesCurvesAction>(dataSet, database, progress, L"Разметка по нулевым линиям",
                                                         code),
        std::make_shared<VOptimizeCurvesAction>(dataSet, progress, L"Оптимизация кривых", code),
        std::make_shared<VDeleteAllLinesAction>(dataSet, L"Удалить разметку прямых", code),
    };
}

class CurveActionListCodeTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(true)); }

    VDrawing chart;
};

TEST_F(CurveActionListCodeTest, AnotherListCodeFailsAlreadyInIsEnabled)
{
    // 24 is the code of neither list. The actions are built outside the try block, so construction
    // must accept the bad code and IsEnabled must be the first to throw.
    for (const auto& action : AllCurveActions(dataSet, chart, 24))
    {
        SCOPED_TRACE(WStringToUtf8(action->GetName()));
        try
        {
            action->IsEnabled();
            ADD_FAILURE() << "no error";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
            EXPECT_EQ(e.GetDetails(), L"(24)");
        }
        // The menu and the tool bar take it for disabled and report it.
        VRouteRecorder route;
        // IsActionEnabled turns the exception into false and hands the route the message and the
        // details joined by a blank.
        EXPECT_FALSE(IsActionEnabled(*action, route.Route()));
        EXPECT_EQ(route.shown, std::vector<std::wstring>{L"Некорректный код параметра (24)"});
    }
}

// The colours and rows of a 22 × 22 XPM picture of one character a pixel, or a failure.
::testing::AssertionResult IsToolPicture(const char* const* xpm)
{
    // The picture is an array of C strings with no length, so the header is checked first: the
    // counts in it decide how many lines may be read afterwards.
    if (xpm == nullptr)
        return ::testing::AssertionFailure() << "no picture";
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || width != 22 ||
        height != 22 || perPixel != 1 || colours < 2)
        return ::testing::AssertionFailure() << "header " << xpm[0];
    std::set<char> palette;
    for (int i = 1; i <= colours; ++i)
    {
        const std::string line = xpm[i];
        // The shortest line that passes has five characters: the pixel character, " c " and one
        // character of colour. The length test comes first because substr throws on a position
        // past the end.
        if (line.size() < 5 || line.substr(1, 3) != " c ")
            return ::testing::AssertionFailure() << "colour " << line;
        palette.insert(line[0]);
    }
    std::set<char> used;
    for (int y = 0; y < height; ++y)
    {
        // The rows follow the header and the colours: with 3 colours, row 0 is at index 4 and row
        // 21 at index 25.
        const std::string row = xpm[1 + colours + y];
        if (static_cast<int>(row.size()) != width)
            return ::testing::AssertionFailure() << "row " << y << " of " << row.size();
        for (const char pixel : row)
        {
            if (palette.count(pixel) == 0)
                return ::testing::AssertionFailure() << "row " << y << " holds " << pixel;
            used.insert(pixel);
        }
    }
    if (used.size() < 2)
        return ::testing::AssertionFailure() << "a blank picture";
    return ::testing::AssertionSuccess();
}

TEST_F(CurveActionListCodeTest, EachToolActionHasAPictureOfItsOwn)
{
    // Whole pictures go into a set, so two actions with the same icon would leave it one short of
    // the tool count.
    std::set<std::vector<std::string>> pictures;
    std::size_t tools = 0;
    for (const auto& action : AllCurveActions(dataSet, chart, CURVE_MARKS))
    {
        SCOPED_TRACE(WStringToUtf8(action->GetName()));
        const bool isTool = dynamic_cast<VDeleteAllCurvesAction*>(action.get()) != nullptr ||
                            dynamic_cast<VAutomarkCurvesAction*>(action.get()) != nullptr ||
                            dynamic_cast<VTransferAprinfoCurvesAction*>(action.get()) != nullptr ||
                            dynamic_cast<VTransferZerolinesCurvesAction*>(action.get()) != nullptr ||
                            dynamic_cast<VOptimizeCurvesAction*>(action.get()) != nullptr;
        if (!isTool)
        {
            EXPECT_EQ(action->GetIcon(), nullptr);
            continue;
        }
        ++tools;
        const char* const* xpm = action->GetIcon();
        // This has to come first: the number of strings copied below is taken from the header, and
        // a null or malformed picture would make those reads invalid.
        ASSERT_TRUE(IsToolPicture(xpm));
        int colours = 0;
        std::sscanf(xpm[0], "%*d %*d %d", &colours);
        pictures.insert(std::vector<std::string>(xpm, xpm + 1 + colours + 22));
    }
    // A tool dropped from AllCurveActions shows up here, whereas the size of the set alone could
    // not tell that from two equal pictures.
    EXPECT_EQ(tools, 5u);
    EXPECT_EQ(pictures.size(), 5u);
}

} // namespace
