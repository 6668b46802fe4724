/*
 * Feeds hand-made wear samples to the detector and its degree condition and compares the resulting
 * oversteps with worked values. A sample goes in through Put, a run of samples of one degree
 * becomes one overstep in the output queue when the degree changes, and Flush closes the run still
 * open at the end. Whoever owns a detector has to empty that queue before it is destroyed, since
 * leftovers are logged as an error, which the last test counts.
 */
#include "calclib/curves/picketwear.h"
#include "calclib/tests/fixtures/debuglogcapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const std::wstring UNPROCESSED = L"VPicketWearOverstepDetector: Необработанные данные...";

// The detector's oversteps after the values were put at 1 m spacing from start and flushed.
std::vector<boost::shared_ptr<VBasicOverstep>> Detect(const std::vector<double>& values, double start = 0)
{
    VPicketWearOverstepDetector detector;
    for (std::size_t k = 0; k < values.size(); ++k)
        detector.Put(VPoint(start + static_cast<double>(k), values[k], false));
    // The last run has no later sample to end it, so without this call {6, 8, 13, 13, 9} would
    // give two oversteps instead of three.
    detector.Flush();
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps(detector.GetOutput().begin(), detector.GetOutput().end());
    // Emptied so that the detector's destruction logs nothing; the copied shared pointers keep the
    // oversteps alive for the caller.
    detector.GetOutput().clear();
    return oversteps;
}

std::size_t CountUnprocessed(const VDebugLogCapture& log)
{
    std::size_t n = 0;
    // The whole line has to match, so other errors captured meanwhile do not count.
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
        n += line == UNPROCESSED ? 1 : 0;
    return n;
}

} // namespace

TEST(PicketWearDetectorTest, DegreesOfRoundedWear)
{
    struct Case
    {
        double value;
        int degree; // 0: no degree holds
    };
    const Case cases[] = {{4, 0},  {4.0001, 1}, {5, 1},  {11, 1},      {12, 2},  {14, 2}, {15, 3},
                          {20, 3}, {21, 4},     {1e9, 4}, {DBL_MAX, 4}, {-12, 0}, {0, 0}};
    // Each value is tried against all four degrees: 12 has to hold for degree 2 and fail for 1, 3
    // and 4, and an expected 0 means that all four fail.
    for (const Case& c : cases)
        for (int degree = 1; degree <= 4; ++degree)
            EXPECT_EQ(VPicketWearCondition(degree).Test(c.value, 0), degree == c.degree)
                << c.value << " mm, degree " << degree;
    // No other degree holds, and the length does not matter.
    for (double value : {5.0, 12.0, 30.0})
    {
        EXPECT_FALSE(VPicketWearCondition(0).Test(value, 0));
        EXPECT_FALSE(VPicketWearCondition(5).Test(value, 0));
        EXPECT_FALSE(VPicketWearCondition(-1).Test(value, 0));
    }
    EXPECT_TRUE(VPicketWearCondition(2).Test(13, 1e6));
    // Degree 4 still holds for DBL_MAX in the table above, but not for infinity.
    EXPECT_FALSE(VPicketWearCondition(4).Test(std::numeric_limits<double>::infinity(), 0));
    EXPECT_FALSE(VPicketWearCondition(1).Test(std::numeric_limits<double>::quiet_NaN(), 0));
}

TEST(PicketWearDetectorTest, RunsOfEachDegreeInTheOrderTheyEnd)
{
    const auto oversteps = Detect({6, 8, 13, 13, 9}, 100);
    ASSERT_EQ(oversteps.size(), 3u);
    struct Expected
    {
        std::uint64_t degree;
        double start, end, centre, max, min;
    };
    // A run ends at its last own sample, not at the one that leaves it: 6 and 8 span 100 to 101,
    // although 13 at 102 ends them. The 9 at 104 opens a second degree-1 run, as the first is not
    // resumed.
    const Expected expected[] = {{1, 100, 101, 101, 8, 6}, {2, 102, 103, 102, 13, 13}, {1, 104, 104, 104, 9, 9}};
    for (std::size_t k = 0; k < 3; ++k)
    {
        const VBasicOverstep& o = *oversteps[k];
        const Expected& e = expected[k];
        EXPECT_EQ(o.GetDegree(), e.degree) << k;
        EXPECT_EQ(o.GetStart(), e.start) << k;
        EXPECT_EQ(o.GetEnd(), e.end) << k;
        EXPECT_EQ(o.GetLength(), e.end - e.start) << k;
        // The first sample with the largest value is the centre.
        EXPECT_EQ(o.GetAbsCoord(), e.centre) << k;
        EXPECT_EQ(o.GetValue(), e.max) << k;
        // The left and right values are the run's largest and smallest, not its first and last:
        // the samples 6, 8 give 8 and 6.
        EXPECT_EQ(o.GetLeftValue(), e.max) << k;
        EXPECT_EQ(o.GetRightValue(), e.min) << k;
        // Everything else keeps the default of an overstep.
        EXPECT_EQ(o.GetType(), 0u) << k;
        EXPECT_EQ(o.GetSide(), 0) << k;
    }
}

TEST(PicketWearDetectorTest, RunsEndAtTheSampleThatLeavesTheDegree)
{
    // Driven by hand because Detect flushes before it returns, which would hide when each run
    // ends.
    VPicketWearOverstepDetector detector;
    detector.Put(VPoint(0, 22, false));
    detector.Put(VPoint(1, 25, false));
    EXPECT_TRUE(detector.GetOutput().empty());
    // Falling to degree 3 ends the degree-4 run at once, before any flush.
    detector.Put(VPoint(2, 16, false));
    ASSERT_EQ(detector.GetOutput().size(), 1u);
    EXPECT_EQ(detector.GetOutput().front()->GetDegree(), 4u);
    EXPECT_EQ(detector.GetOutput().front()->GetLength(), 1);
    detector.GetOutput().pop_front();
    // No degree at all ends the degree-3 run; a flush with nothing open adds nothing.
    detector.Put(VPoint(3, 2, false));
    ASSERT_EQ(detector.GetOutput().size(), 1u);
    EXPECT_EQ(detector.GetOutput().front()->GetDegree(), 3u);
    EXPECT_EQ(detector.GetOutput().front()->GetLength(), 0);
    detector.GetOutput().pop_front();
    detector.Flush();
    EXPECT_TRUE(detector.GetOutput().empty());
}

TEST(PicketWearDetectorTest, OneSampleRunsAndUnroundedCentres)
{
    const auto single = Detect({12}, 7.25);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->GetLength(), 0);
    EXPECT_EQ(single[0]->GetDegree(), 2u);
    // The centre keeps its fraction; the ends are rounded to whole metres.
    EXPECT_EQ(single[0]->GetAbsCoord(), 7.25);
    EXPECT_EQ(single[0]->GetStart(), 7);

    // Samples lie at 0.4, 1.4, 2.4 and 3.4; the first 9 sets the centre at 1.4, and the length is
    // 3.
    const auto run = Detect({5, 9, 9, 6}, 0.4);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_DOUBLE_EQ(run[0]->GetAbsCoord(), 1.4);
    EXPECT_EQ(run[0]->GetLength(), 3);
    EXPECT_TRUE(Detect({1, 2, 3, 4}).empty());
}

TEST(PicketWearDetectorTest, RunsWithACorruptSampleAreDropped)
{
    VPicketWearOverstepDetector detector;
    detector.Put(VPoint(0, 6, false));
    // By value 7 continues the degree-1 run, but its corrupt flag discards the whole run,
    // including the sound sample at 0.
    detector.Put(VPoint(1, 7, true));
    detector.Put(VPoint(2, 13, false));
    detector.Flush();
    ASSERT_EQ(detector.GetOutput().size(), 1u);
    EXPECT_EQ(detector.GetOutput().front()->GetDegree(), 2u);
    detector.GetOutput().clear();
}

TEST(PicketWearDetectorTest, UndrainedOutputIsLoggedOnce)
{
    {
        // The capture has to outlive the detector, because the message appears when the inner
        // scope destroys it.
        const VDebugLogCapture log;
        {
            VPicketWearOverstepDetector detector;
            detector.Put(VPoint(0, 13, false));
            detector.Put(VPoint(1, 6, false));
            detector.Flush();
            ASSERT_EQ(detector.GetOutput().size(), 2u);
        }
        // Two oversteps were left but one line is expected: the message comes once per detector,
        // not per overstep.
        EXPECT_EQ(CountUnprocessed(log), 1u);
    }
    {
        const VDebugLogCapture log;
        {
            VPicketWearOverstepDetector detector;
            detector.Put(VPoint(0, 13, false));
            detector.Flush();
            detector.GetOutput().clear();
        }
        EXPECT_EQ(CountUnprocessed(log), 0u);
    }
}
