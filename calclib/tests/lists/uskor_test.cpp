/*
 * Checks how runs of vertical and horizontal acceleration become records of the list, one per
 * threshold that a long enough run reaches. Each test fills the channels of an opened synthetic
 * trip, and Records then loads the list from that data set and flattens it for comparison. A
 * loaded list is not computed again, so the channels must be filled before the first load, and a
 * test that loads repeatedly has to unload in between.
 */
#include "calclib/lists/uskor.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

class UskorListTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        // The two channels have to be in the spec before the trip is opened, and Fill comes after
        // that. The speed differs between neighbouring frames and has a fraction, so a record
        // shows which frame it was taken from and that it is cut to a whole number.
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        OpenTrip(spec);
        Fill(SPEED, [](std::size_t i) { return 60.7 + static_cast<double>(i % 3); });
        Fill(USK_HOR, [](std::size_t) { return 0.0; });
    }

    // (kind, threshold, value, coordinate of the maximum) of every record.
    std::vector<std::tuple<int, double, double, double>> Records()
    {
        VUskorList& list = dataSet->GetUskorList();
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(list.Load(*dataSet)) << list.GetStatus();
        std::vector<std::tuple<int, double, double, double>> records;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const VUskor& r = list.GetItem(i);
            records.emplace_back(r.kind, r.threshold, r.value, r.coordinate);
        }
        return records;
    }

    double X(std::size_t frame) { return Coordinate().GetItem(frame); }
};

// 12 frames (3 m) of the value from frame 400; nothing else in the trip.
struct GravityCase
{
    float vertical;
    std::vector<double> thresholds; // the passes that record it
    double value;
};

TEST_F(UskorListTest, VerticalAccelerationsAboveSixLoseGravity)
{
    // 9.9 less 9.8 leaves 0.1, under the lowest threshold, while 11.0 leaves 1.2 and reaches two.
    // 6.0 is not above six and stays whole; -1.2 counts by its magnitude.
    const GravityCase cases[] = {{9.9f, {}, 0},
                                 {11.0f, {0.5, 1.0}, 11.0f - 9.8},
                                 {6.0f, {0.5, 1.0, 1.5, 2.0}, 6.0},
                                 {-1.2f, {0.5, 1.0}, 1.2f}};
    for (const GravityCase& c : cases)
    {
        SCOPED_TRACE(c.vertical);
        // Without this the second case would still see the records of the first.
        dataSet->GetUskorList().Unload();
        Fill(USK_VERT, [&](std::size_t i) { return i >= 400 && i < 412 ? c.vertical : 0.0f; });
        const auto records = Records();
        ASSERT_EQ(records.size(), c.thresholds.size());
        for (std::size_t k = 0; k < records.size(); ++k)
        {
            EXPECT_EQ(std::get<0>(records[k]), VUskor::VERTICAL);
            EXPECT_DOUBLE_EQ(std::get<1>(records[k]), c.thresholds[k]);
            EXPECT_NEAR(std::get<2>(records[k]), c.value, 1e-6);
            // All frames of the run are equal, so the maximum stays at the first of them.
            EXPECT_DOUBLE_EQ(std::get<3>(records[k]), X(400));
        }
    }
}

TEST_F(UskorListTest, ShortRunsAreDroppedButResetTheMaximum)
{
    // 3.0 over 0.75 m (frames 400-402, ended at 403), then 1.2 over 2 m with its peak at frame 420.
    Fill(USK_VERT, [](std::size_t i) -> double
    {
        if (i >= 400 && i < 403)
            return 3.0;
        if (i >= 412 && i < 420)
            return 0.8;
        return i >= 420 && i < 424 ? 1.2 : 0.0;
    });
    const auto records = Records();
    // At 0.5 the run covers frames 412 to 423, at 1.0 only 420 to 423, which is exactly 1 m and
    // still kept. The short run alone reaches 1.5 and 2.0, so those thresholds give nothing.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::make_tuple(0, 0.5, 1.2f, X(420)));
    EXPECT_EQ(records[1], std::make_tuple(0, 1.0, 1.2f, X(420)));
    const VUskor& first = dataSet->GetUskorList().GetItem(0);
    EXPECT_DOUBLE_EQ(first.length, X(424) - X(412));
    // Frame 420 has 60.7, giving 60; the run's first frame, 412, would give 61.
    EXPECT_EQ(first.speed, 60 + static_cast<int>(420 % 3));
}

TEST_F(UskorListTest, HorizontalRunsHaveTheirOwnThresholdsAndRunsOpenAtTheEndAreKept)
{
    // The vertical run holds the last 8 frames (1.75 m to the last frame) and is closed there,
    // after the horizontal run of its pass.
    const std::size_t last = trip.frameCount - 1;
    Fill(USK_VERT, [&](std::size_t i) { return i + 8 > last ? 5.0 : 0.0; });
    Fill(USK_HOR, [](std::size_t i) { return i >= 100 && i < 120 ? 0.8 : 0.0; });
    const auto records = Records();
    // Records are ordered by pass, and within a pass by where the run closes. The horizontal
    // thresholds are float literals because the comparison is exact and 0.2f differs from 0.2.
    const std::vector<std::tuple<int, double, double, double>> expected = {
        {1, 0.2f, 0.8f, X(100)},      {0, 0.5, 5.0, X(last - 7)}, {1, 0.7f, 0.8f, X(100)},
        {0, 1.0, 5.0, X(last - 7)}, {0, 1.5, 5.0, X(last - 7)}, {0, 2.0, 5.0, X(last - 7)}};
    EXPECT_EQ(records, expected);
    EXPECT_DOUBLE_EQ(dataSet->GetUskorList().GetItem(1).length, X(last) - X(last - 7));
}

TEST_F(UskorListTest, RunsShorterThanAMetreAtTheEndAreDropped)
{
    // 4 frames to the last one: 0.75 m.
    const std::size_t last = trip.frameCount - 1;
    // A run open at the end is measured to the last frame itself, so four frames span three steps.
    // Inside the trip the same four frames would reach to the next frame and make 1 m.
    Fill(USK_VERT, [&](std::size_t i) { return i + 4 > last ? 5.0 : 0.0; });
    EXPECT_TRUE(Records().empty());
}

TEST_F(UskorListTest, ASecondLoadKeepsTheList)
{
    Fill(USK_VERT, [](std::size_t i) { return i >= 400 && i < 412 ? 2.0 : 0.0; });
    // A value equal to the threshold counts, so 2.0 is recorded in all four passes.
    ASSERT_EQ(Records().size(), 4u);
    Fill(USK_VERT, [](std::size_t) { return 0.0; });
    EXPECT_EQ(Records().size(), 4u);
}

TEST_F(UskorListTest, AFailedInputKeepsTheDataSetsError)
{
    VDataSet notOpened;
    VUskorList list;
    EXPECT_FALSE(list.Load(notOpened));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), notOpened.GetLastError());
    EXPECT_FALSE(list.GetStatus().empty());
}

} // namespace
