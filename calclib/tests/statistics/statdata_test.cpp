#include "calclib/statistics/statdata.h"

#include <gtest/gtest.h>

namespace {

TEST(StatData, StatusFromTheStepCounts)
{
    const struct
    {
        std::uint64_t steps;
        std::uint64_t computed;
        std::uint64_t excluded;
        int status;
    } cases[] = {
        {5, 5, 0, VStatData::STATUS_MEASURED},
        {5, 4, 0, VStatData::STATUS_NOT_MEASURED},
        {0, 0, 0, VStatData::STATUS_NOT_MEASURED},
        {5, 0, 0, VStatData::STATUS_NOT_MEASURED},
        // a step on a side track excludes the record even when every step was evaluated
        {5, 5, 1, VStatData::STATUS_EXCLUDED},
        {5, 0, 5, VStatData::STATUS_EXCLUDED},
    };
    for (const auto& c : cases)
    {
        VStatData record;
        record.steps = c.steps;
        record.computed = c.computed;
        record.excluded = c.excluded;
        EXPECT_EQ(record.GetStatus(), c.status) << c.steps << " " << c.computed << " " << c.excluded;
    }
}

TEST(StatData, EmptyRecordHasASectionOfPrecisionTwentyAndNothingElse)
{
    const VStatData empty;
    EXPECT_EQ(empty.section, (VWaySection{20, VWayCoord(0, 0), VWayCoord(0, 0)}));
    EXPECT_EQ(empty.start, 0);
    EXPECT_EQ(empty.km, 0);
    EXPECT_EQ(empty.pk, 0);
    EXPECT_EQ(empty.gauge.mean, 0);
    EXPECT_FALSE(empty.hasProfileData);
    for (float band : empty.underslopeRightBands)
        EXPECT_EQ(band, 0);
}

} // namespace
