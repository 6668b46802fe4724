#include "calclib/tests/dataset/tripwithkms.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <vector>

namespace {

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
    std::vector<std::tuple<std::int32_t, std::uint32_t, std::uint32_t>> spans;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        spans.emplace_back(list.GetItem(i).kind, list.GetItem(i).startFrame, list.GetItem(i).endFrame);
    // The mark at 1200 cuts a straight here: only the model curve holds it.
    EXPECT_EQ(spans, (std::vector<std::tuple<std::int32_t, std::uint32_t, std::uint32_t>>{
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

} // namespace
