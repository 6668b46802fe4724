/*
 * Checks how a km record is divided into pickets, converts between metres and absolute
 * coordinates, and keeps its signature, copies and sort order. The table cases build km 17 from a
 * start metre, a signed length and a base, run one operation and compare the outcome with expected
 * rows. A negative length means that metres count down while absolute coordinates still grow from
 * base to end, so many tables hold mirrored rows for both directions. The tests share no state.
 */
#include "calclib/aprinfo/kmrecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

struct Picket
{
    std::int32_t pk;
    float start_m;
    float len;
};

VAprinfoKmRecord MakeKm(float start_m, float len, double base = 5000)
{
    VAprinfoKmRecord km;
    km.km = 17;
    km.start_m = start_m;
    km.len = len;
    km.base = base;
    km.end = base + std::abs(len);
    return km;
}

// The pickets are the expected ones, of the km's number, laid out one after the other from `from`.
void ExpectPickets(const VAprinfoKmRecord& km, const std::vector<Picket>& expected, double from)
{
    // Stops only this helper on a size mismatch, since the loop indexes km.pk by the expected
    // table; the calling test goes on.
    ASSERT_EQ(km.pk.size(), expected.size());
    double running = from;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VAprinfoPkRecord& picket = km.pk[i];
        EXPECT_EQ(picket.km, km.km);
        EXPECT_EQ(picket.pk, expected[i].pk) << i;
        EXPECT_FLOAT_EQ(picket.start_m, expected[i].start_m) << i;
        EXPECT_FLOAT_EQ(picket.len, expected[i].len) << i;
        EXPECT_DOUBLE_EQ(picket.base, running) << i;
        EXPECT_DOUBLE_EQ(picket.end, running + std::abs(expected[i].len)) << i;
        // Carries on from the picket's own end, so the next base check proves that the pickets
        // join without a gap or overlap.
        running = picket.end;
    }
}

TEST(KmRecord, FillPkCutsMetresAtOneHundredOneAndMergesShortEnds)
{
    // Pickets 1 to 9 start at metres 1, 101 and so on to 801, which leaves 901 to 1000, 99 m, for
    // picket 10. With 1030 m the 30 m beyond metre 1000 go into picket 10, giving 129, instead of
    // opening picket 11.
    std::vector<Picket> up;
    for (std::int32_t pk = 1; pk <= 9; ++pk)
        up.push_back({pk, (pk - 1) * 100.0f + 1, 100});
    std::vector<Picket> upTo1000 = up;
    upTo1000.push_back({10, 901, 99});
    std::vector<Picket> upTo1030 = up;
    upTo1030.push_back({10, 901, 129});
    // Counting down meets the same pickets from the far end: the order is reversed and the lengths
    // turn negative, while start_m stays the lower metre.
    const auto down = [](std::vector<Picket> pickets) {
        for (Picket& picket : pickets)
            picket.len = -picket.len;
        return std::vector<Picket>(pickets.rbegin(), pickets.rend());
    };
    // From metre 70 picket 1 would hold only 101 - 70 = 31 m, so it is merged into picket 2: 100 +
    // 31 = 131. The merged picket still gives 101 as its start metre.
    std::vector<Picket> shortFirst = {{2, 101, 131}};
    for (std::int32_t pk = 3; pk <= 9; ++pk)
        shortFirst.push_back({pk, (pk - 1) * 100.0f + 1, 100});
    shortFirst.push_back({10, 901, 99});

    // The last rows are the edges: a length of zero gives no picket from metre 0 but one empty
    // picket from metre 150, and a NaN start or an infinite length gives none.
    const struct
    {
        float start_m;
        float len;
        std::vector<Picket> pickets;
    } cases[] = {
        {0, 1000, upTo1000},
        {0, -1000, down(upTo1000)},
        {0, 1030, upTo1030},
        {0, -1030, down(upTo1030)},
        {70, 930, shortFirst},
        {950, 100, {{10, 950, 100}}},
        {0, 30, {{1, 1, 29}}},
        {0, 0, {}},
        {150, 0, {{2, 150, 0}}},
        {std::numeric_limits<float>::quiet_NaN(), 1000, {}},
        {0, std::numeric_limits<float>::infinity(), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start_m << " " << c.len);
        VAprinfoKmRecord km = MakeKm(c.start_m, c.len);
        // Three stale pickets are put in first, so FillPk has to replace the table, or empty it
        // where no picket is expected.
        km.pk.resize(3);
        km.FillPk();
        ExpectPickets(km, c.pickets, km.base);
    }
}

TEST(KmRecord, DefaultPicketsLeaveTheLastMetreOutAndTheKmNonStandard)
{
    VAprinfoKmRecord km = MakeKm(0, 1000);
    km.FillPk();
    // Nine pickets of 100 and one of 99 add up to 999, one metre short of km.end.
    EXPECT_DOUBLE_EQ(km.pk.back().end, km.base + 999);
    EXPECT_FALSE(km.IsStandard());
}

TEST(KmRecord, StandardNeedsTenPicketsOfExactlyOneHundred)
{
    std::map<std::int32_t, std::int32_t> lengths;
    for (std::int32_t pk = 1; pk <= 10; ++pk)
        lengths[pk] = 100;
    for (const std::int32_t direction : {1, -1})
    {
        SCOPED_TRACE(direction);
        VAprinfoKmRecord km = MakeKm(0, 0);
        km.SetPkLengths(lengths, direction, true);
        EXPECT_TRUE(km.IsStandard());

        VAprinfoKmRecord other = km;
        other.pk[3].len *= 0.99f;
        EXPECT_FALSE(other.IsStandard()) << "a picket of 99 m";
        other = km;
        other.pk.pop_back();
        EXPECT_FALSE(other.IsStandard()) << "nine pickets";
        other = km;
        std::swap(other.pk[0].pk, other.pk[1].pk);
        EXPECT_FALSE(other.IsStandard()) << "pickets out of order";
        other = km;
        other.start_m = 100;
        EXPECT_FALSE(other.IsStandard()) << "a km not from metre 0";
    }
}

TEST(KmRecord, SetPkLengthsBuildsTheKmFromItsPickets)
{
    // Zero lengths at either end are dropped, the one between filled pickets stays. Picket 2
    // therefore comes first and the km starts at metre (2 - 1) * 100 = 100. Picket 4 starts at 200
    // because the empty picket 3 takes no metres.
    const std::map<std::int32_t, std::int32_t> lengths = {{1, 0}, {2, 100}, {3, 0}, {4, 80}, {5, 0}};
    const struct
    {
        std::int32_t direction;
        // Tells which end of the km stays fixed: true keeps base 1000 and moves the end to 1180,
        // false keeps end 2000 and moves the base to 1820.
        bool forward;
        float len;
        double base, end;
        std::vector<Picket> pickets;
    } cases[] = {
        {1, true, 180, 1000, 1180, {{2, 100, 100}, {3, 200, 0}, {4, 200, 80}}},
        {1, false, 180, 1820, 2000, {{2, 100, 100}, {3, 200, 0}, {4, 200, 80}}},
        {-1, true, -180, 1000, 1180, {{4, 200, -80}, {3, 200, 0}, {2, 100, -100}}},
        {-1, false, -180, 1820, 2000, {{4, 200, -80}, {3, 200, 0}, {2, 100, -100}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.forward);
        VAprinfoKmRecord km = MakeKm(0, 1000, 1000);
        km.SetPkLengths(lengths, c.direction, c.forward);
        EXPECT_FLOAT_EQ(km.len, c.len);
        EXPECT_FLOAT_EQ(km.start_m, 100);
        EXPECT_DOUBLE_EQ(km.base, c.base);
        EXPECT_DOUBLE_EQ(km.end, c.end);
        ExpectPickets(km, c.pickets, c.base);
        EXPECT_EQ(km.GetPickets().size(), 2u) << "the picket of no length is not handed out";
    }

    // Without a picket of some length the km shrinks to one end and keeps its old pickets.
    for (const bool forward : {true, false})
    {
        VAprinfoKmRecord km = MakeKm(300, 1000, 1000);
        km.FillPk();
        const std::size_t oldPickets = km.pk.size();
        km.SetPkLengths({{1, 0}, {2, 0}}, 1, forward);
        EXPECT_EQ(km.len, 0);
        EXPECT_EQ(km.start_m, 0);
        EXPECT_DOUBLE_EQ(km.base, forward ? 1000 : 2000);
        EXPECT_DOUBLE_EQ(km.end, forward ? 1000 : 2000);
        EXPECT_EQ(km.pk.size(), oldPickets);
    }
}

TEST(KmRecord, MetresAndAbsoluteCoordinatesInBothDirections)
{
    // Metres 200 to 1000 over [1000, 1800], counting up or down.
    const VAprinfoKmRecord up = MakeKm(200, 800, 1000);
    const VAprinfoKmRecord down = MakeKm(200, -800, 1000);

    const struct
    {
        float m;
        bool extrapolate;
        double upX, downX;
    } metres[] = {
        {200, false, 1000, 1800}, {600, false, 1400, 1400}, {1000, false, 1800, 1000}, {100, false, 1000, 1800},
        {1100, false, 1800, 1000}, {100, true, 900, 1900},  {1100, true, 1900, 900},
    };
    for (const auto& c : metres)
    {
        EXPECT_DOUBLE_EQ(up.GetAbsCoord(c.m, c.extrapolate), c.upX) << c.m << " " << c.extrapolate;
        EXPECT_DOUBLE_EQ(down.GetAbsCoord(c.m, c.extrapolate), c.downX) << c.m << " " << c.extrapolate;
    }

    // Coordinates outside the km are clamped to its ends. Inside, 1400.25 is 400.25 m from the
    // base: 200 + 400.25 = 600.25 going up, 1000 - 400.25 = 599.75 going down.
    const struct
    {
        double x;
        float upM, downM;
    } coords[] = {
        {900, 200, 1000}, {1000, 200, 1000}, {1400.25, 600.25f, 599.75f}, {1800, 1000, 200}, {1900, 1000, 200},
    };
    for (const auto& c : coords)
    {
        EXPECT_EQ(up.GetWayCoord(c.x), VWayCoord(17, c.upM)) << c.x;
        EXPECT_EQ(down.GetWayCoord(c.x), VWayCoord(17, c.downM)) << c.x;
    }

    const struct
    {
        float m;
        bool contained;
    } contains[] = {{200, true}, {1000, true}, {199.5f, false}, {1000.5f, false}};
    for (const auto& c : contains)
    {
        EXPECT_EQ(up.ContainsMetre(c.m), c.contained) << c.m;
        EXPECT_EQ(down.ContainsMetre(c.m), c.contained) << c.m;
    }
}

TEST(KmRecord, PicketDescriptorsCarryTheirWaySection)
{
    // Counting down puts picket 10 first, at the base: 99 m that run from metre 1000 to 901, over
    // 3000 to 3099.
    VAprinfoKmRecord km = MakeKm(0, -1000, 3000);
    km.FillPk();
    const std::vector<VPicket> pickets = km.GetPickets();
    ASSERT_EQ(pickets.size(), 10u);
    const VPicket& first = pickets.front();
    EXPECT_EQ(first.size, 52u);
    EXPECT_EQ(first.section.size, 20u);
    EXPECT_EQ(first.km, 17);
    EXPECT_EQ(first.pk, 10);
    EXPECT_FLOAT_EQ(first.len, -99);
    EXPECT_DOUBLE_EQ(first.base, 3000);
    EXPECT_DOUBLE_EQ(first.end, 3099);
    EXPECT_EQ(first.section.start, VWayCoord(17, 1000));
    EXPECT_EQ(first.section.end, VWayCoord(17, 901));
    EXPECT_EQ(pickets.back().section.end, VWayCoord(17, 1)) << "the last picket ends at metre 1";
}

TEST(KmRecord, SignaturesAndValueSemantics)
{
    VAprinfoKmRecord km(12, 100, 1100);
    EXPECT_EQ(km.len, 1000);
    EXPECT_EQ(km.start_m, 0);
    const struct
    {
        std::uint32_t signature;
        bool accepted;
    } signatures[] = {{0xABECBD19, true}, {0xABECBD07, true}, {0xABECBD18, false}, {0, false}};
    for (const auto& c : signatures)
    {
        km.signature = c.signature;
        EXPECT_EQ(km.CheckSignature(), c.accepted) << std::hex << c.signature;
    }

    km.FillPk();
    VAprinfoKmRecord copy = km;
    copy.pk[0].len = 1;
    EXPECT_EQ(copy.signature, km.signature);
    EXPECT_FLOAT_EQ(km.pk[0].len, 100) << "the copy owns its pickets";
    VAprinfoKmRecord moved = std::move(copy);
    EXPECT_EQ(moved.pk.size(), 10u);
    // A moved-from vector is empty, so this holds only while the move hands the picket storage
    // over instead of copying it.
    EXPECT_TRUE(copy.pk.empty());

    // Records sort by base, then by end.
    EXPECT_TRUE(VAprinfoKmRecord(1, 0, 10) < VAprinfoKmRecord(1, 0, 20));
    EXPECT_TRUE(VAprinfoKmRecord(1, 0, 20) < VAprinfoKmRecord(1, 5, 6));
    EXPECT_FALSE(VAprinfoKmRecord(1, 5, 6) < VAprinfoKmRecord(1, 5, 6));
}

} // namespace
