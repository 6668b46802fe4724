#include "calclib/dataset/derivedloaders.h"
#include "calclib/plan/planoffset.h"
#include "calclib/tests/dataset/tripwithkms.h"
#include "calclib/tests/fixtures/childprocesshome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace {

using VSpans = std::vector<std::tuple<std::int32_t, std::uint32_t, std::uint32_t>>;

VCurve Curve(std::initializer_list<std::uint64_t> marks)
{
    VCurve curve;
    for (std::uint64_t frame : marks)
        curve.AddPlanMark(frame, 100);
    return curve;
}

// The plan elements and the straights come from what the data set holds: the marked curves for
// PLAN_ELEM_LIST, the model curves for LINES, the marks of straights for both.
class DerivedPlanTest : public VTripWithKmsTest
{
protected:
    void SetUp() override
    {
        VTripWithKmsTest::SetUp();
        trip = WriteTrip("plan.t6f", 500);
        dataSet = Open(trip);
        frames = dataSet->GetFrameCount();
        dataSet->GetCurveList(CURVE_MARKS).Assign({Curve({400, 480, 720, 800})}, frames);
        dataSet->GetCurveList(MODEL_CURVES).Assign({Curve({1000, 1080, 1320, 1400})}, frames);
        dataSet->GetLineMarks().Assign({VLineMark{200}, VLineMark{1200}, VLineMark{1600}}, frames);
    }

    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> dataSet;
    std::uint64_t frames = 0;
};

TEST_F(DerivedPlanTest, PlanElementsByTheMarkedCurves)
{
    ASSERT_TRUE(dataSet->Load(PLAN_ELEM_LIST)) << dataSet->GetLastError();
    const VPlanElemList& list = dataSet->GetPlanElemList(PLAN_ELEM_LIST);
    const auto last = static_cast<std::uint32_t>(frames - 1);
    VSpans spans;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        spans.emplace_back(list.GetItem(i).kind, list.GetItem(i).startFrame, list.GetItem(i).endFrame);
    // The mark at 1200 cuts a straight here: only the model curve holds it.
    EXPECT_EQ(spans, (VSpans{
                         {0, 0, 200}, {0, 200, 400}, {3, 400, 800}, {0, 800, 1200}, {0, 1200, 1600}, {0, 1600, last}}));
    EXPECT_EQ(list.GetItem(2).section.start, VWayCoord(firstKm, 100));
    EXPECT_TRUE(list.IsOnCurve(start + 150));

    // Unloading empties the list; a new curve shows in the next build.
    EXPECT_EQ(dataSet->Unload(PLAN_ELEM_LIST).count(PLAN_ELEM_LIST), 1u);
    EXPECT_FALSE(dataSet->GetPlanElemList(PLAN_ELEM_LIST).IsLoaded());
    dataSet->GetCurveList(CURVE_MARKS).Assign({}, frames);
    ASSERT_TRUE(dataSet->Load(PLAN_ELEM_LIST)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetPlanElemList(PLAN_ELEM_LIST).GetCount(), 4u);
}

// A list of its own takes the curves of its choice from the data set, by parts when asked; a
// loaded list answers at once, an unloaded one starts again.
TEST_F(DerivedPlanTest, OwnListLoadsTheChosenCurves)
{
    VPlanElemList list;
    ASSERT_TRUE(list.Load(*dataSet, 1, true, false)) << list.GetStatus();
    std::vector<std::int32_t> kinds;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetItem(i).curveIndex == 0)
            kinds.push_back(list.GetItem(i).kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{7, 6, 7}));
    EXPECT_EQ(list.GetItem(0).kind, 2);

    dataSet->GetCurveList(MODEL_CURVES).Assign({}, frames);
    ASSERT_TRUE(list.Load(*dataSet, 1, true, false));
    EXPECT_EQ(list.GetCount(), 7u);
    list.Unload();
    ASSERT_TRUE(list.Load(*dataSet, 1, true, false));
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(DerivedPlanTest, LinesFollowTheMarksOnEveryRequest)
{
    ASSERT_TRUE(dataSet->Load(LINES)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetLines().GetCount(), 4u);
    // The mark at 1200 lies in the model curve and cuts nothing.
    dataSet->GetLineMarks().Add(VLineMark{1800});
    ASSERT_TRUE(dataSet->Load(LINES)) << dataSet->GetLastError();
    const VLineList& lines = dataSet->GetLines();
    std::vector<std::int32_t> pieces;
    for (std::size_t i = 0; i < lines.GetCount(); ++i)
        pieces.push_back(lines.GetItem(i).piece);
    EXPECT_EQ(pieces, (std::vector<std::int32_t>{0, 1, 0, 1, 2}));

    dataSet->GetAprinfo().Clear();
    dataSet->GetAprinfo().SetLoadMode(VAprinfo::NotLoaded);
    EXPECT_FALSE(dataSet->Load(LINES));
    EXPECT_FALSE(dataSet->Load(MODEL_PLAN_ELEM_LIST));
}

TEST_F(DerivedPlanTest, WholeRecalculationBuildsTheUnsplitVariantBeside)
{
    ASSERT_TRUE(dataSet->RecalcPlan(false)) << dataSet->GetLastError();
    const auto last = static_cast<std::uint32_t>(frames - 1);
    auto spans = [](const VPlanElemList& list) {
        VSpans result;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            result.emplace_back(list.GetItem(i).kind, list.GetItem(i).startFrame, list.GetItem(i).endFrame);
        return result;
    };
    EXPECT_EQ(spans(dataSet->GetPlanElemList(PLAN_ELEM_LIST)).size(), 6u);
    // The straights are not cut at their marks: one element each, of kind 2 where marks lie.
    EXPECT_EQ(spans(dataSet->GetUnsplitPlanElemList(PLAN_ELEM_LIST)),
              (VSpans{{2, 0, 400}, {3, 400, 800}, {2, 800, last}}));
    EXPECT_TRUE(dataSet->IsLoaded(IDEAL_PLAN));
    EXPECT_TRUE(dataSet->IsLoaded(PLAN_OFFSET));
    const VIdealPlan& ideal = dataSet->GetIdealPlan(IDEAL_PLAN);
    const VIdealPlan& unsplit = dataSet->GetUnsplitIdealPlan(IDEAL_PLAN);
    ASSERT_TRUE(unsplit.IsLoaded());
    ASSERT_EQ(unsplit.GetCount(), frames);
    // The curve is the same element in both, far from its junctions the same points.
    EXPECT_EQ(unsplit.GetItem(600).x, ideal.GetItem(600).x);
    EXPECT_EQ(unsplit.GetItem(600).y, ideal.GetItem(600).y);
    // The model variant is not touched, and unloading everything drops the unsplit ones too.
    EXPECT_FALSE(dataSet->GetUnsplitPlanElemList(MODEL_PLAN_ELEM_LIST).IsLoaded());
    EXPECT_FALSE(dataSet->IsLoaded(MODEL_IDEAL_PLAN));
    dataSet->Unload(VDataSet::ALL_CODES);
    EXPECT_FALSE(dataSet->GetUnsplitPlanElemList(PLAN_ELEM_LIST).IsLoaded());
    EXPECT_FALSE(dataSet->GetUnsplitIdealPlan(IDEAL_PLAN).IsLoaded());
}

TEST_F(DerivedPlanTest, JunctionSmoothingFollowsTheDebugLineInItsOwnProcess)
{
    // BEZIER_POINTS_DISTANCE is read once per process: each value is checked in a child whose
    // ".debug" sets it; a text that is no number keeps the default 50 frames, not 0 (no smoothing).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* variable;
        const char* line;
        std::size_t smoothing;
        std::size_t other;
    } cases[] = {
        {"BEZIER_POINTS_80_HOME", "BEZIER_POINTS_DISTANCE = 80\n", 80, 50},
        {"BEZIER_POINTS_TEXT_HOME", "BEZIER_POINTS_DISTANCE = много\n", 50, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variable);
        const VChildProcessHome home(c.variable, {{".debug", c.line}});
        // The ideal plan of the data set is the one built with the smoothing the line gives, and
        // not the other one.
        const auto check = [&]() {
            if (!dataSet->Load(IDEAL_PLAN))
                return false;
            const VIdealPlan& loaded = dataSet->GetIdealPlan(IDEAL_PLAN);
            auto build = [&](std::size_t smoothing) {
                VIdealPlan ideal;
                ideal.Build(MakeIdealPlanSource(*dataSet, false, dataSet->GetPlanElemList(PLAN_ELEM_LIST)), smoothing);
                return ideal;
            };
            auto same = [&](const VIdealPlan& other) {
                for (std::size_t i = 0; i < loaded.GetCount(); ++i)
                {
                    if (loaded.GetItem(i).x != other.GetItem(i).x || loaded.GetItem(i).y != other.GetItem(i).y)
                        return false;
                }
                return loaded.GetCount() == other.GetCount();
            };
            return same(build(c.smoothing)) && !same(build(c.other));
        };
        EXPECT_EXIT(std::exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
}

// A marked curve over frames 400 to 800, a model curve over 1000 to 1400 and marks of straights;
// both variants' plan elements, ideal plans and plan offsets computed.
class DataSetPlanTest : public DerivedPlanTest
{
protected:
    void SetUp() override
    {
        DerivedPlanTest::SetUp();
        for (std::int32_t code : {PLAN_OFFSET, MODEL_PLAN_OFFSET})
            ASSERT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        for (bool model : {false, true})
            kept[model] = Snapshot(model);
    }

    VSpans Spans(std::int32_t code)
    {
        const VPlanElemList& list = dataSet->GetPlanElemList(code);
        VSpans spans;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            spans.emplace_back(list.GetItem(i).kind, list.GetItem(i).startFrame, list.GetItem(i).endFrame);
        return spans;
    }

    // The ideal plan's points and the plan offsets of a variant as they are now.
    struct VPlanState
    {
        std::vector<VPlanePoint> ideal;
        std::vector<float> offsets;
    };
    VPlanState Snapshot(bool model)
    {
        VPlanState state;
        const VIdealPlan& ideal = dataSet->GetIdealPlan(model ? MODEL_IDEAL_PLAN : IDEAL_PLAN);
        for (std::size_t i = 0; i < ideal.GetCount(); ++i)
            state.ideal.push_back(ideal.GetItem(i));
        const VParameter& offsets = dataSet->GetPlanOffset(model ? MODEL_PLAN_OFFSET : PLAN_OFFSET);
        for (std::size_t i = 0; i < offsets.GetCount(); ++i)
            state.offsets.push_back(offsets.GetItem(i));
        return state;
    }
    // Whether the ideal plan and the plan offsets of a variant are held as computed in SetUp.
    bool PlanKept(bool model)
    {
        const VPlanState now = Snapshot(model);
        const VPlanState& before = kept[model];
        const bool same = now.offsets == before.offsets && now.ideal.size() == before.ideal.size() &&
                          std::equal(now.ideal.begin(), now.ideal.end(), before.ideal.begin(),
                                     [](const VPlanePoint& a, const VPlanePoint& b) { return a.x == b.x && a.y == b.y; });
        return same && dataSet->IsLoaded(model ? MODEL_IDEAL_PLAN : IDEAL_PLAN) &&
               dataSet->IsLoaded(model ? MODEL_PLAN_OFFSET : PLAN_OFFSET);
    }

    std::map<bool, VPlanState> kept;
};

TEST_F(DataSetPlanTest, PlanAtAFrameFollowsTheMovedMarks)
{
    const auto last = static_cast<std::uint32_t>(frames - 1);
    const VSpans modelSpans = Spans(MODEL_PLAN_ELEM_LIST);
    dataSet->GetCurveList(CURVE_MARKS).Assign({Curve({300, 480, 720, 900})}, frames);
    dataSet->RecalcPlanAt(480, false);
    EXPECT_EQ(Spans(PLAN_ELEM_LIST),
              (VSpans{{0, 0, 200}, {0, 200, 300}, {3, 300, 900}, {0, 900, 1200}, {0, 1200, 1600}, {0, 1600, last}}));
    EXPECT_TRUE(dataSet->GetUnsplitPlanElemList(PLAN_ELEM_LIST).IsLoaded());
    EXPECT_TRUE(dataSet->IsLoaded(IDEAL_PLAN));
    EXPECT_TRUE(dataSet->IsLoaded(PLAN_OFFSET));
    // The model curves' plan is not touched.
    EXPECT_TRUE(PlanKept(true));
    EXPECT_EQ(Spans(MODEL_PLAN_ELEM_LIST), modelSpans);

    // The model variant; the straights follow the model curves.
    dataSet->GetCurveList(MODEL_CURVES).Assign({Curve({1300, 1350, 1450, 1500})}, frames);
    dataSet->RecalcPlanAt(1400, true);
    EXPECT_EQ(Spans(MODEL_PLAN_ELEM_LIST), (VSpans{{0, 0, 200},
                                                   {0, 200, 1200},
                                                   {0, 1200, 1300},
                                                   {3, 1300, 1500},
                                                   {0, 1500, 1600},
                                                   {0, 1600, last}}));
    EXPECT_TRUE(dataSet->IsLoaded(MODEL_IDEAL_PLAN));
    EXPECT_TRUE(dataSet->IsLoaded(MODEL_PLAN_OFFSET));
    const VLineList& lines = dataSet->GetLines();
    std::vector<std::int32_t> pieces;
    for (std::size_t i = 0; i < lines.GetCount(); ++i)
        pieces.push_back(lines.GetItem(i).piece);
    EXPECT_EQ(pieces, (std::vector<std::int32_t>{0, 1, 2, 0, 1}));
}

// Around the frame the ideal plan and the offsets are those of a whole recalculation, over the
// elements holding the frame and two more either side, stopped at the ends of the list; beyond
// them nothing changes.
TEST_F(DataSetPlanTest, PlanAtAFrameEqualsTheWholeRecalculationAroundIt)
{
    // Elements after the move: [0, 200], [200, 300], the curve [300, 900], [900, 1200],
    // [1200, 1600], [1600, last].
    const std::size_t last = frames - 1;
    const struct
    {
        std::uint64_t frame;
        std::size_t from;
        std::size_t to;
        std::size_t untouched;
    } cases[] = {{480, 0, 1600, 1700}, {100, 0, 900, 1000}, {200, 0, 1200, 1300}, {last - 5, 900, last, 500}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // Each case moves the curve of SetUp, its plan computed whole.
        dataSet->GetCurveList(CURVE_MARKS).Assign({Curve({400, 480, 720, 800})}, frames);
        ASSERT_TRUE(dataSet->RecalcPlan(false)) << dataSet->GetLastError();
        dataSet->GetCurveList(CURVE_MARKS).Assign({Curve({300, 480, 720, 900})}, frames);
        // A value no computation gives marks what must stay.
        VParameter& offsets = dataSet->GetPlanOffset(PLAN_OFFSET);
        VIdealPlan& ideal = dataSet->GetIdealPlan(IDEAL_PLAN);
        offsets.GetItem(c.untouched) = 999;
        ideal.GetItem(c.untouched).y = 999;
        dataSet->RecalcPlanAt(c.frame, false);

        VIdealPlan whole;
        ASSERT_TRUE(whole.Build(MakeIdealPlanSource(*dataSet, false, dataSet->GetPlanElemList(PLAN_ELEM_LIST)),
                                GetJunctionSmoothing()));
        // The offsets of the stretch from the whole ideal plan.
        VParameter wholeOffsets;
        VPlanOffset(wholeOffsets).LoadRange(dataSet->GetPlan(), whole, c.from, c.to);
        // The junctions with the elements outside the stretch are not smoothed again: the frames
        // within their reach are left out.
        const std::size_t reach = GetJunctionSmoothing() + 1;
        const std::size_t low = c.from > 0 ? c.from + reach : 0;
        const std::size_t high = c.to < last ? c.to - reach : last;
        for (std::size_t i = low; i <= high; ++i)
        {
            ASSERT_NEAR(ideal.GetItem(i).x, whole.GetItem(i).x, 1e-9) << i;
            ASSERT_NEAR(ideal.GetItem(i).y, whole.GetItem(i).y, 1e-9) << i;
            ASSERT_EQ(offsets.GetItem(i), wholeOffsets.GetItem(i)) << i;
        }
        EXPECT_EQ(offsets.GetItem(c.untouched), 999);
        EXPECT_EQ(ideal.GetItem(c.untouched).y, 999);
    }
    EXPECT_TRUE(PlanKept(true));
}

TEST_F(DataSetPlanTest, FrameOnNoElementKeepsTheIdealPlan)
{
    dataSet->GetCurveList(CURVE_MARKS).Assign({Curve({300, 480, 720, 900})}, frames);
    dataSet->RecalcPlanAt(frames + 10, false);
    // The elements are built again all the same.
    EXPECT_EQ(std::get<1>(Spans(PLAN_ELEM_LIST).at(2)), 300u);
    EXPECT_TRUE(PlanKept(false));
    EXPECT_TRUE(PlanKept(true));
}

TEST_F(DataSetPlanTest, IdealPlanNotBuiltYetIsBuiltWholeByItsNextLoad)
{
    dataSet->Unload(IDEAL_PLAN);
    dataSet->GetCurveList(CURVE_MARKS).Assign({Curve({300, 480, 720, 900})}, frames);
    dataSet->RecalcPlanAt(480, false);
    EXPECT_FALSE(dataSet->IsLoaded(IDEAL_PLAN));
    EXPECT_FALSE(dataSet->IsLoaded(PLAN_OFFSET));
    ASSERT_TRUE(dataSet->Load(PLAN_OFFSET)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetIdealPlan(IDEAL_PLAN).GetCount(), frames);
}

TEST_F(DataSetPlanTest, ElementsThatCannotBeBuiltLeaveNoIdealPlan)
{
    // Without a-priori information no element is built: the ideal plan of the old elements goes.
    dataSet->GetAprinfo().Clear();
    dataSet->GetAprinfo().SetLoadMode(VAprinfo::NotLoaded);
    dataSet->RecalcPlanAt(frames + 10, false);
    EXPECT_FALSE(dataSet->GetPlanElemList(PLAN_ELEM_LIST).IsLoaded());
    EXPECT_FALSE(dataSet->IsLoaded(IDEAL_PLAN));
    EXPECT_FALSE(dataSet->IsLoaded(PLAN_OFFSET));
    EXPECT_TRUE(PlanKept(true));
}

} // namespace
