#include "calclib/curves/curvelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A trip with one right-hand curve of 120 mm elevation marked in block 15, and profile marks.
class DerivedLevelTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.curves.push_back({100010, 30, 100, 30, 800, 120, 0});
        spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK};
        std::string marks(128, '\0');
        const std::uint32_t frames[] = {40, 900};
        const std::int32_t kinds[] = {1, 2};
        const float heights[] = {150.5f, 149.0f};
        for (std::size_t i = 0; i < 2; ++i)
        {
            std::memcpy(marks.data() + 64 * i, &frames[i], 4);
            std::memcpy(marks.data() + 64 * i + 4, &kinds[i], 4);
            std::memcpy(marks.data() + 64 * i + 8, &heights[i], 4);
        }
        spec.recordBlocks[17] = {64, 2, marks};
        OpenTrip(spec);
    }
};

TEST_F(DerivedLevelTest, ZeroLineAndDeviationFollowTheCurveMarks)
{
    ASSERT_TRUE(dataSet->Load(LEVEL_ZLINE)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->Load(DIFF_LEVEL)) << dataSet->GetLastError();
    const VSyntheticCurvePlace& place = trip.curves.at(0);
    const VParameter& line = dataSet->GetParameter(LEVEL_ZLINE);
    const VParameter& deviation = dataSet->GetParameter(DIFF_LEVEL);
    const VParameter& level = dataSet->GetParameter(LEVEL);
    ASSERT_EQ(line.GetCount(), trip.frameCount);
    ASSERT_EQ(deviation.GetCount(), trip.frameCount);
    EXPECT_EQ(line.GetItem(place.start - 1), 0);
    EXPECT_FLOAT_EQ(line.GetItem((place.bodyFirst + place.bodyLast) / 2), 120);
    EXPECT_EQ(line.GetItem(trip.frameCount - 1), 0);
    for (std::size_t frame : {std::size_t{0}, place.start - 1, place.end + 1, trip.frameCount - 1})
        EXPECT_EQ(deviation.GetItem(frame), level.GetItem(frame)) << frame;
    const std::size_t middle = (place.bodyFirst + place.bodyLast) / 2;
    EXPECT_FLOAT_EQ(deviation.GetItem(middle), level.GetItem(middle) - 120);
    // the trip has no model curves
    EXPECT_FALSE(dataSet->Load(DIFF_LEVEL_MODEL));
}

TEST_F(DerivedLevelTest, ProfileMarksComeFromBlock17)
{
    ASSERT_TRUE(dataSet->Load(PROF_MARKS)) << dataSet->GetLastError();
    const VProfileMarkList& marks = dataSet->GetProfileMarks();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks.GetItem(1).frameIndex, 900u);
    EXPECT_TRUE(marks.GetItem(1).curve);
    EXPECT_FLOAT_EQ(marks.GetItem(0).height, 150.5);
    EXPECT_DOUBLE_EQ(marks.GetItem(0).coordinate, trip.CoordinateOf(40));
}

} // namespace
