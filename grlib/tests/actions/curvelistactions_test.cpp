/*
 * Runs the actions that work on a whole curve list (deleting all curves, copying from the other
 * list, deleting the straight marks) on a synthetic trip and checks the list, the change flags,
 * the questions and the saved file. Each test runs twice, with CURVE_MARKS and with MODEL_CURVES
 * as Code(), while OtherCode() gives the opposite list. Tests set the data, run the action
 * directly or through RunAction with a recorder that answers for the user, then look at the data
 * set. To check the file itself, they save and open the trip in a second VDataSet.
 */
#include "grlib/actions/curvelistactions.h"

#include "calclib/lists/linemark.h"
#include "calclib/lists/sideway.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "grlib/tests/actions/curveactiontrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace curvetrip;

std::vector<std::int32_t> Kinds(const VSidewayList& sections)
{
    std::vector<std::int32_t> kinds;
    for (std::size_t i = 0; i < sections.GetCount(); ++i)
        kinds.push_back(sections.GetItem(i).kind);
    return kinds;
}

class CurveListActionsTest : public VCurveActionTest
{
protected:
    std::int32_t OtherCode() const { return IsModel() ? CURVE_MARKS : MODEL_CURVES; }

    // The trip file holds these side-track sections.
    void StoreSections(const std::vector<VSideway>& sections)
    {
        // SetLoaded and MarkChanged stand in for a real load and edit, so that Save takes the
        // assigned sections into the file. ASSERT_TRUE in a helper leaves the helper and not the
        // calling test.
        dataSet->GetSideways().Assign(sections, trip.frameCount);
        dataSet->SetLoaded(SIDEWAYS);
        dataSet->MarkChanged(SIDEWAYS);
        ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    }

    // The trip as the file holds it, nothing loaded.
    boost::shared_ptr<VDataSet> Reopened()
    {
        auto reopened = boost::make_shared<VDataSet>();
        reopened->Open(VFileName(trip.fileName), 1);
        EXPECT_TRUE(reopened->IsOpen()) << WStringToUtf8(reopened->GetLastError());
        return reopened;
    }
};

TEST_P(CurveListActionsTest, DeletingAllCurvesRemovesTheHalfCurveSectionsFromTheSavedTripToo)
{
    StoreSections({{100, 200, VSideway::HALF_CURVE}, {300, 400, VSideway::CROSSOVER},
                   {2500, 2600, VSideway::HALF_CURVE}, {2700, 2800, VSideway::UNMARKED_CURVE}});
    // Unloading makes the action fetch the sections from the file itself; otherwise the test would
    // pass on data already in memory.
    dataSet->Unload(SIDEWAYS);
    // Curve 1 is made active so that the -1 expected below shows a real reset.
    SetCurves({FixtureCurve(ELEVATION, IsModel()), OneRadiusCurve(2300, 20, 800, 40)}, 1);
    VDeleteAllCurvesAction action(dataSet, L"Удалить все кривые", Code());
    VRouteRecorder route;
    ASSERT_EQ(RunAction(action, route.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(route.questions, std::vector<std::wstring>{L"Разметка всех кривых будет удалена. Продолжить?"});
    EXPECT_EQ(Curves().GetCount(), 0u);
    EXPECT_EQ(Curves().GetActiveCurve(), -1);
    EXPECT_TRUE(dataSet->IsChanged(Code()));
    EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
    EXPECT_FALSE(action.IsEnabled());
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    dataSet.reset();

    const auto reopened = Reopened();
    // An emptied list leaves no parameter in the file, not a parameter with zero records.
    EXPECT_FALSE(reopened->FileHasParameter(Code()));
    ASSERT_TRUE(reopened->Load(SIDEWAYS)) << WStringToUtf8(reopened->GetLastError());
    EXPECT_EQ(Kinds(reopened->GetSideways()),
              (std::vector<std::int32_t>{VSideway::CROSSOVER, VSideway::UNMARKED_CURVE}));
    // The other list keeps its stored curve.
    ASSERT_TRUE(reopened->Load(OtherCode())) << WStringToUtf8(reopened->GetLastError());
    EXPECT_EQ(reopened->GetCurveList(OtherCode()).GetCount(), 1u);
}

TEST_P(CurveListActionsTest, DeletingAllCurvesLeavesOtherSectionsUnmarked)
{
    struct Case
    {
        const char* name;
        std::vector<VSideway> sections;
    };
    const Case cases[] = {
        {"no section stored", {}},
        {"no half-curve section", {{300, 400, VSideway::CROSSOVER}, {2700, 2800, VSideway::WAY}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case depends on running before any sections are stored, because both cases
        // share one trip.
        if (!c.sections.empty())
            StoreSections(c.sections);
        dataSet->Unload(SIDEWAYS);
        SetCurves({FixtureCurve(ELEVATION, IsModel())});
        VDeleteAllCurvesAction action(dataSet, L"Удалить все кривые", Code());
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        EXPECT_EQ(Curves().GetCount(), 0u);
        EXPECT_TRUE(dataSet->IsChanged(Code()));
        EXPECT_FALSE(dataSet->IsChanged(SIDEWAYS));
        EXPECT_EQ(dataSet->GetSideways().GetCount(), c.sections.size());
    }
}

TEST_P(CurveListActionsTest, StoredSectionsThatCannotBeReadKeepEveryCurve)
{
    // Side-track records of 10 bytes instead of 12.
    VSyntheticTripSpec spec = CurveSpec(true);
    // Twenty bytes make two whole records of 10 bytes, so the block is not cut short; the record
    // size alone is wrong.
    spec.recordBlocks[131] = VSyntheticRecordBlock{10, 1, std::string(20, '\0')};
    Open(spec);
    ASSERT_TRUE(dataSet->Load(Code())) << WStringToUtf8(dataSet->GetLastError());
    SetCurves({FixtureCurve(ELEVATION, IsModel())});
    VDeleteAllCurvesAction action(dataSet, L"Удалить все кривые", Code());
    VRouteRecorder route;
    EXPECT_EQ(RunAction(action, route.Route()), VActionFate::FAILED);
    ASSERT_EQ(route.shown.size(), 1u);
    EXPECT_EQ(route.shown[0].rfind(L"Не удалось удалить разметку кривых ", 0), 0u) << WStringToUtf8(route.shown[0]);
    EXPECT_EQ(Curves().GetCount(), 1u);
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}

TEST_P(CurveListActionsTest, CopyingFromAnEmptyListIsLoggedAndLeavesTheListEmpty)
{
    // Qualified, SetCurves takes a list code and can fill the source list; the unqualified one
    // fills the list under test.
    VCurvesTripTest::SetCurves(OtherCode(), {});
    SetCurves({});
    const VDebugLogCapture log;
    VCopyCurvesAction action(dataSet, L"Копировать кривые", Code());
    VRouteRecorder route;
    ASSERT_EQ(RunAction(action, route.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(route.questions, std::vector<std::wstring>{L"Существующая разметка будет удалена. Продолжить?"});
    EXPECT_TRUE(log.Contains(L"Исходная разметка отсутствует"));
    EXPECT_EQ(Curves().GetCount(), 0u);
}

TEST_P(CurveListActionsTest, CopiesTakeTheListsModelFlag)
{
    // The source carries the opposite flag, so a plain copy of the curve would fail the isModel
    // check below.
    VCurve source = OneRadiusCurve(2300, 20, 800, 40, !IsModel());
    source.speeds = VSpeeds(140, 90);
    VCurvesTripTest::SetCurves(OtherCode(), {FixtureCurve(ELEVATION, !IsModel()), source});
    // This curve must go: two curves after the copy, not three, mean that the list was replaced
    // and not added to.
    SetCurves({OneRadiusCurve(100, 20, 900, 30)});
    VCopyCurvesAction(dataSet, L"Копировать кривые", Code()).Execute();
    ASSERT_EQ(Curves().GetCount(), 2u);
    EXPECT_EQ(PlanMarks(Curves().GetItem(1)), PlanMarks(source));
    EXPECT_EQ(LevelMarks(Curves().GetItem(1)), LevelMarks(source));
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Curves().GetItem(i).isModel, IsModel()) << i;
    // The marked copies keep their speeds; the model ones take those of the a-priori information.
    EXPECT_EQ(Curves().GetItem(1).speeds == VSpeeds(140, 90), !IsModel());
    EXPECT_TRUE(dataSet->IsChanged(Code()));
}

TEST_P(CurveListActionsTest, DeletingTheStraightMarksAsksAndTakesThemAll)
{
    VDeleteAllLinesAction action(dataSet, L"Удалить разметку прямых", Code());
    dataSet->GetLineMarks().Assign({}, trip.frameCount);
    dataSet->SetLoaded(LINE_MARKS);
    // A loaded list with no marks disables the action. The same object becomes enabled once two
    // marks are assigned, so the state has to be read at each call.
    EXPECT_FALSE(action.IsEnabled());
    dataSet->GetLineMarks().Assign({VLineMark{300}, VLineMark{2600}}, trip.frameCount);
    ASSERT_TRUE(action.IsEnabled());
    VRouteRecorder declining;
    declining.answer = false;
    EXPECT_EQ(RunAction(action, declining.Route()), VActionFate::DECLINED);
    EXPECT_EQ(declining.questions, std::vector<std::wstring>{L"Разметка прямых будет удалена. Продолжить?"});
    EXPECT_EQ(dataSet->GetLineMarks().GetCount(), 2u);
    VRouteRecorder accepting;
    EXPECT_EQ(RunAction(action, accepting.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(dataSet->GetLineMarks().GetCount(), 0u);
    EXPECT_TRUE(dataSet->IsChanged(LINE_MARKS));
    // The action is given the curve list's code, yet deleting straight marks must not flag that
    // list as changed.
    EXPECT_FALSE(dataSet->IsChanged(Code()));
}

INSTANTIATE_TEST_SUITE_P(BothLists, CurveListActionsTest, ::testing::Values(CURVE_MARKS, MODEL_CURVES),
                         CurveListName);

} // namespace
