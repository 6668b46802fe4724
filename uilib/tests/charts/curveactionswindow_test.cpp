/*
 * Drives the curve editing keys through a shown chart window, against a data set read from a
 * synthetic trip file. The fixture writes the trip, loads what the curve actions work on, puts two
 * hand-marked curves in the list and registers the actions on a fresh chart. The test then sends
 * key events to the canvas and reads the outcome back from the same curve list, so its steps build
 * on one another and cannot be reordered.
 */
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/actions/activecurveactions.h"
#include "grlib/actions/curveeditactions.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/charts/chartwindowtest.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace curvetrip;

// Copies the marks out, so that a result can still be compared after later keys have changed the
// curve it came from.
std::vector<VCurveMark> PlanMarks(const VCurve& curve)
{
    std::vector<VCurveMark> marks;
    for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
        marks.push_back(curve.GetPlanMark(i));
    return marks;
}

// The three lists run in parallel and are indexed by the length of frames, so plan and level must
// be at least as long.
VCurve MarkedCurve(const std::vector<std::uint64_t>& frames, const std::vector<double>& plan,
                   const std::vector<double>& level)
{
    VCurve curve;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        curve.AddPlanMark(frames[i], plan[i]);
        curve.AddLevelMark(frames[i], level[i]);
    }
    return curve;
}

// The chart window over the curve trip (800 m from 1000 m, 4 frames a metre, one curve of radius
// 600 m): its marked curves are the trip's curve marked roughly, being marked, and a second
// curve whose plan marks span 1575-1715 m. The curve actions are registered on their keys as the
// chart builder does.
class CurveActionsWindowTest : public ChartWindowTest
{
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone; without
        // this check the trip would be loaded for a window test that cannot run.
        if (IsSkipped() || HasFatalFailure())
            return;
        const VSyntheticTrip trip = WriteSyntheticTrip((folder / "trip.t6f").wstring(), MakeCurveTripSpec());
        dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        // A failed assertion here ends SetUp, and gtest then leaves out the test body, so no key
        // is sent over a half-loaded data set.
        ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
        ASSERT_TRUE(dataSet->Load(APRINFO));
        ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
        std::wstring reason;
        ASSERT_TRUE(ComputeCurvFromKurs(*dataSet, CURV_FROM_KURS, 0, reason)) << WStringToUtf8(reason);
        dataSet->SetLoaded(CURV_FROM_KURS);
        ASSERT_TRUE(dataSet->Load(CURVE_MARKS)) << WStringToUtf8(dataSet->GetLastError());
        // rough becomes item 0 and second item 1, the places the test counts on.
        Curves().Assign({rough, second}, trip.frameCount);
        Curves().SetActiveCurve(0);

        // Replaces the base fixture's chart before the actions are made: the next-curve action is
        // given this chart's plain pointer, and OpenFrame shows whichever chart stands here.
        chart = std::make_shared<VTestChart>(1000, 1800, 200);
        const auto add = [this](const std::shared_ptr<VAction>& action, const VHotKey& key) {
            action->AddHotkey(key);
            chart->AddMenuAction(action);
        };
        add(std::make_shared<VActivateNextCurve>(dataSet, chart.get(), L"Следующая кривая (Tab)", CURVE_MARKS),
            VHotKey(WXK_TAB, false, false, false));
        add(std::make_shared<VApplyActiveCurve>(dataSet, L"Применить разметку активной кривой (Space)", CURVE_MARKS),
            VHotKey(WXK_SPACE, false, false, false));
        add(std::make_shared<VDeleteActiveCurveAction>(dataSet, L"Удалить кривую (Delete)", CURVE_MARKS),
            VHotKey(WXK_DELETE, false, false, false));
        // The second flag of the hot key is Control, so this one answers Ctrl+Q.
        add(std::make_shared<VNormalizeCurve>(dataSet, L"Нормализовать кривую (Ctrl+Q)", CURVE_MARKS),
            VHotKey('Q', false, true, false));
        add(std::make_shared<VRestoreMarks>(dataSet, L"Отменить изменения разметки плана (Ctrl+Z)", CURVE_MARKS),
            VHotKey('Z', false, true, false));
    }

    VCurveList& Curves() { return dataSet->GetCurveList(CURVE_MARKS); }

    const VNormOptions options{L"УТН-436/р"};
    VScratchFolder folder;
    boost::shared_ptr<VDataSet> dataSet;
    // The two inner plan values differ, 70 against 90, which gives the normalising something to
    // level.
    const VCurve rough = MarkedCurve({ENTRY_START + 40, ARC_START - 40, ARC_END + 60, EXIT_END - 20},
                                     {0, 70, 90, 0}, {0, 80, 120, 0});
    // At 4 frames a metre from 1000 m, frame 2300 lies at 1000 + 2300 / 4 = 1575 m and frame 2860
    // at 1715 m.
    const VCurve second = MarkedCurve({2300, 2540, 2620, 2860}, {0, 62.5, 62.5, 0}, {0, 40, 40, 0});
};

TEST_F(CurveActionsWindowTest, KeysOnTheCanvasEditTheCurvesAndAFailingEntryIsReported)
{
    OpenFrame();
    boxes->Clear();

    SendKey(Canvas(), 'Q', wxMOD_CONTROL);
    const std::vector<VCurveMark> normalised = PlanMarks(Curves().GetItem(0));
    // Had Ctrl+Q changed nothing, the check after Ctrl+Z would pass without any undo.
    ASSERT_NE(normalised, PlanMarks(rough));
    EXPECT_EQ(normalised[0].value, 0);
    EXPECT_EQ(normalised[1].value, normalised[2].value);
    EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
    SendKey(Canvas(), 'Z', wxMOD_CONTROL);
    EXPECT_EQ(PlanMarks(Curves().GetItem(0)), PlanMarks(rough));

    // Tab ends the marking and centres the second curve: its middle 1645 m less half a page.
    SendKey(Canvas(), WXK_TAB, 0);
    EXPECT_EQ(Curves().GetActiveCurve(), 1);
    EXPECT_EQ(Canvas().GetViewX(), 1645 - 100);
    SendKey(Canvas(), WXK_SPACE, 0);
    EXPECT_EQ(Curves().GetActiveCurve(), -1);

    // The key deletes without the menu's question.
    Curves().SetActiveCurve(1);
    // Space left no curve active, hence the second is made active again before the key.
    SendKey(Canvas(), WXK_DELETE, 0);
    ASSERT_EQ(Curves().GetCount(), 1u);
    EXPECT_EQ(PlanMarks(Curves().GetItem(0)), PlanMarks(rough));
    EXPECT_TRUE(boxes->GetBoxes().empty());

    // An entry that names a list other than the curves' fails in IsEnabled, which every key asks:
    // it is reported and the window goes on.
    const auto wrongList = std::make_shared<VOptimizeCurve>(dataSet, L"Оптимизировать кривую (Ctrl+W)", 24);
    wrongList->AddHotkey(VHotKey('W', false, true, false));
    chart->AddMenuAction(wrongList);
    SendKey(Canvas(), 'W', wxMOD_CONTROL);
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].text, L"Некорректный код параметра (24)");
    // Lets a pending destruction of the frame take place, so that the weak reference below would
    // show it as null.
    FlushWindows();
    EXPECT_TRUE(frame);
}

} // namespace
