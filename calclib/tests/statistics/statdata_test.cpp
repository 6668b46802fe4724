#include "calclib/statistics/statdata.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

TEST(StatList, FindGivesTheFirstMatchingRecordOrTheEmptyOne)
{
    std::vector<VStatData> records(3);
    records[0].km = 5;
    records[0].pk = 1;
    records[0].sigma = 1;
    records[1].km = 5;
    records[1].pk = 2;
    records[1].sigma = 2;
    records[2].km = 5;
    records[2].pk = 2;
    records[2].sigma = 3;
    VStatList list;
    list.Assign(records, 100);

    EXPECT_EQ(list.Find(5, 1).sigma, 1);
    EXPECT_EQ(list.Find(5, 2).sigma, 2);
    // the km alone does not match a record of another picket
    for (const auto& [km, pk] : {std::pair<std::int16_t, std::int16_t>{5, 0}, {6, 1}, {1, 5}})
    {
        const VStatData missing = list.Find(km, pk);
        EXPECT_EQ(missing.section, (VWaySection{20, VWayCoord(0, 0), VWayCoord(0, 0)}));
        EXPECT_EQ(missing.km, 0);
        EXPECT_EQ(missing.pk, 0);
        EXPECT_EQ(missing.sigma, 0);
    }
}

} // namespace
