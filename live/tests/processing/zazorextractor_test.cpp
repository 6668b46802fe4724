/*
 * Feeds frames to a VLiveZazorExtractor through Put and compares the records that TakeGaps hands
 * back. GapFrame builds the frames, while the fixture sets the current situation and the
 * USE_DPP_PPR option that the records also depend on. Both are shared state outside the extractor,
 * so the tests change them between calls of Put and take the records only afterwards, which shows
 * that a record keeps the values of its own frame.
 */
#include "live/processing/zazorextractor.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// One value for a missing gap; the cases also use -0.5, since every negative gap counts as
// missing.
constexpr float NO_GAP = -1;
// Compares false with every number, so it passes a check for "less than 0" but not one for "0 or
// more".
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// One frame of a stream over the test way at the coordinate, its gaps and counters set; the
// corrected coordinate moved away from the measured one, as the correction leaves it.
VFramePtr GapFrame(double measured, double corrected, float left, float right)
{
    VFrameStreamSpec spec;
    spec.start = measured;
    spec.length = frameStreamStep;
    const VFramePtr frame = MakeFrameStream(spec).frames.at(0);
    // Must follow the building of the stream, which starts at the measured coordinate. With 1400
    // measured and 1500.5 corrected, a record at 1500.5 proves which one was used.
    frame->coord = corrected;
    frame->GetFloatChannel(ZAZOR_LEFT).Set(left, false);
    frame->GetFloatChannel(ZAZOR_RIGHT).Set(right, false);
    // The two counters differ so that a record's dpp tells which was read: 4000 with the option at
    // "Нет", 9000 at "Да".
    frame->dpp = 4000;
    frame->pprDpp.Set(9000, false);
    return frame;
}

class LiveZazorExtractorTest : public ::testing::Test
{
protected:
    // The kms of the test way, the car running against the kilometres with orientation 1.
    static VSituation Running()
    {
        VSituation way(VSituationTestWay::MakeKms());
        way.SetMoveDirection(-1);
        way.SetCarOrientation(1);
        return way;
    }

    VScopedCurrentSituation situation{Running()};
    VScopedCalcOption counter{L"USE_DPP_PPR", L"Нет"};
};

// A record for every side whose gap is 0 or more, the left one first.
TEST_F(LiveZazorExtractorTest, MakesARecordPerMeasuredGap)
{
    struct Case
    {
        const char* name;
        float left;
        float right;
        // Side and gap of each expected record: -1 is left, 1 is right.
        std::vector<std::pair<std::int32_t, float>> records;
    };
    const Case cases[] = {
        {"both missing", NO_GAP, NO_GAP, {}},
        {"both measured", 12.5f, 7, {{-1, 12.5f}, {1, 7}}},
        {"left only", 3, -0.5f, {{-1, 3}}},
        {"right 0, left not a number", NOT_A_NUMBER, 0, {{1, 0}}},
        {"left 0", 0, NO_GAP, {{-1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VLiveZazorExtractor extractor;
        extractor.Put(GapFrame(1400, 1500.5, c.left, c.right));
        const std::vector<VLiveZazor> gaps = extractor.TakeGaps();
        // Stops the case on a wrong count, as the loop below indexes the expected records by the
        // same i.
        ASSERT_EQ(gaps.size(), c.records.size());
        for (std::size_t i = 0; i < gaps.size(); ++i)
        {
            EXPECT_EQ(gaps[i].side, c.records[i].first);
            EXPECT_EQ(gaps[i].value, c.records[i].second);
            EXPECT_EQ(gaps[i].absCoord, 1500.5);
            // Kilometre 12 starts at 0 and each is 1000 m long here, so 1500.5 lies 500.5 m into
            // kilometre 13.
            EXPECT_EQ(gaps[i].wayCoord, VWayCoord(13, 500.5f));
            EXPECT_EQ(gaps[i].moveDirection, -1);
            EXPECT_EQ(gaps[i].carOrientation, 1);
            EXPECT_EQ(gaps[i].dpp, 4000);
        }
        // Taking empties the extractor: a second call without a new frame gives nothing.
        EXPECT_TRUE(extractor.TakeGaps().empty());
    }
}

// The counter follows USE_DPP_PPR as it is when each record is made.
TEST_F(LiveZazorExtractorTest, ReadsTheCounterOptionForEveryRecord)
{
    VLiveZazorExtractor extractor;
    extractor.Put(GapFrame(100, 120, 5, NO_GAP));
    {
        // Holds only to the end of this block; the frame at 2400.25 is expected with 4000 again.
        const VScopedCalcOption ppr(L"USE_DPP_PPR", L"Да");
        extractor.Put(GapFrame(200, 210, 6, 8));
    }
    extractor.Put(GapFrame(2500, 2400.25, NO_GAP, 9));

    struct Expected
    {
        std::int32_t side;
        float value;
        double coordinate;
        VWayCoord wayCoord;
        std::int32_t dpp;
    };
    const Expected expected[] = {
        {-1, 5, 120, {12, 120}, 4000},
        {-1, 6, 210, {12, 210}, 9000},
        {1, 8, 210, {12, 210}, 9000},
        {1, 9, 2400.25, {14, 400.25f}, 4000},
    };
    // Taken once after all three frames, when the option is back at "Нет": reading it only here
    // would give 4000 for the two records at 210 as well.
    const std::vector<VLiveZazor> gaps = extractor.TakeGaps();
    ASSERT_EQ(gaps.size(), std::size(expected));
    for (std::size_t i = 0; i < gaps.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(gaps[i].side, expected[i].side);
        EXPECT_EQ(gaps[i].value, expected[i].value);
        EXPECT_EQ(gaps[i].absCoord, expected[i].coordinate);
        EXPECT_EQ(gaps[i].wayCoord, expected[i].wayCoord);
        EXPECT_EQ(gaps[i].dpp, expected[i].dpp);
    }
}

// The situation's direction and orientation as they are at each frame.
TEST_F(LiveZazorExtractorTest, TakesTheSituationAtEveryFrame)
{
    VLiveZazorExtractor extractor;
    extractor.Put(GapFrame(100, 100, 1, NO_GAP));
    CurrentSituation().SetMoveDirection(1);
    CurrentSituation().SetCarOrientation(-1);
    // The same frame values as before, so only the changed situation can make the two records
    // differ.
    extractor.Put(GapFrame(100, 100, 1, NO_GAP));
    const std::vector<VLiveZazor> gaps = extractor.TakeGaps();
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].moveDirection, -1);
    EXPECT_EQ(gaps[0].carOrientation, 1);
    EXPECT_EQ(gaps[1].moveDirection, 1);
    EXPECT_EQ(gaps[1].carOrientation, -1);
}

} // namespace
