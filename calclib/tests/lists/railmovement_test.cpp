/*
 * Checks how beacon marks of the left and right rail are joined into positions, and how the creep
 * coefficient of a position is worked out. The first tests feed VRailMovementList by hand with
 * coordinates, two mark lists and a-priori data, so that distances are exact and every pairing can
 * be traced. The coefficient is tested on bare positions without any list. The last tests ask
 * VDataSet for the same list from a synthetic trip, where the inputs are loaded on demand and
 * unloading empties the result.
 */
#include "calclib/lists/railmovement.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

// A beacon mark at a frame of the coordinates below.
struct VMark
{
    std::uint64_t frame;
    float value;
};

// The frame count should be that of the coordinates the marks point into. A list assigned without
// marks still counts as loaded, unlike a default-constructed one: the pairing test loads with an
// empty right list, while an unassigned list is turned down as input.
VUgonList MarkList(const std::vector<VMark>& marks, std::uint64_t frames)
{
    std::vector<VUgon> records;
    for (const VMark& mark : marks)
        records.push_back({mark.frame, mark.value, false});
    VUgonList list;
    list.Assign(records, frames);
    return list;
}

// Frames at the given coordinates, with a-priori kms of 1000 m from 0 (no curves: radius 50000).
class RailMovementTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(aprinfo.MakeManual(0, 3000, 1)); }

    void SetCoordinates(const std::vector<double>& values)
    {
        coordinate.Create(values.size(), 0, 0.0);
        for (std::size_t i = 0; i < values.size(); ++i)
            coordinate.GetItem(i) = values[i];
    }

    VCoordinateParameter coordinate;
    VAprinfo aprinfo;
};

// Which marks a position holds: the frame of its left and right mark, -1 for none.
struct VPosition
{
    int left;
    int right;
};

TEST_F(RailMovementTest, PairsEachLeftMarkWithTheNearestFreeRightMarkCloserThanFiveMetres)
{
    // frame:                 0     1        2     3     4       5     6       7
    SetCoordinates({1000, 1004.99, 1005, 1100, 1103, 1106.5, 1200, 1300});
    struct VCase
    {
        const char* what;
        std::vector<VMark> left;
        std::vector<VMark> right;
        std::vector<VPosition> positions; // in coordinate order
    };
    // Distances decide the pairs. Frames 0 and 1 are 4.99 m apart and pair, 0 and 2 are exactly 5
    // m apart and do not. Right mark 4 at 1103 is 3 m from left mark 3 and 3.5 m from left mark 5,
    // yet it can serve just one, so 5 stands alone. For left mark 3 at 1100, right mark 5 is 6.5 m
    // away and right mark 4 is 3 m away, so 4 is taken.
    const VCase cases[] = {
        {"4.99 m apart pair", {{0, 1}}, {{1, 2}}, {{0, 1}}},
        {"exactly 5 m apart do not", {{0, 1}}, {{2, 2}}, {{0, -1}, {-1, 2}}},
        {"the first left mark takes the right one", {{3, 1}, {5, 1}}, {{4, 2}}, {{3, 4}, {5, -1}}},
        {"the nearest free right mark is taken", {{3, 1}}, {{5, 1}, {4, 2}}, {{3, 4}, {-1, 5}}},
        {"a right mark far from every left one stands alone", {{0, 1}}, {{6, 2}, {1, 3}}, {{0, 1}, {-1, 6}}},
        {"left marks only", {{7, 1}, {6, 1}}, {}, {{6, -1}, {7, -1}}},
    };
    for (const VCase& c : cases)
    {
        const VUgonList left = MarkList(c.left, coordinate.GetCount());
        const VUgonList right = MarkList(c.right, coordinate.GetCount());
        VRailMovementList list;
        ASSERT_TRUE(list.Load(coordinate, left, right, aprinfo)) << c.what;
        // The count must be asserted before the loop, which uses one index for both the list and
        // the expected positions.
        ASSERT_EQ(list.GetCount(), c.positions.size()) << c.what;
        for (std::size_t i = 0; i < c.positions.size(); ++i)
        {
            const VRailMovement& position = list.GetItem(i);
            const VPosition& expected = c.positions[i];
            EXPECT_EQ(position.leftPresent, expected.left >= 0 ? 1 : 0) << c.what << " #" << i;
            EXPECT_EQ(position.rightPresent, expected.right >= 0 ? 1 : 0) << c.what << " #" << i;
            // The coordinate is looked up for a present mark only: -1 turned into std::size_t
            // would be a huge index.
            if (expected.left >= 0)
            {
                EXPECT_EQ(position.leftCoordinate, coordinate.GetItem(std::size_t(expected.left))) << c.what << " #" << i;
            }
            if (expected.right >= 0)
            {
                EXPECT_EQ(position.rightCoordinate, coordinate.GetItem(std::size_t(expected.right))) << c.what << " #" << i;
            }
        }
    }
}

TEST_F(RailMovementTest, PositionTakesTheMeanCoordinateItsRadiusAndWayCoordinate)
{
    SetCoordinates({1000, 1004, 2500});
    const VUgonList left = MarkList({{0, 3}}, 3);
    const VUgonList right = MarkList({{1, -2}, {2, 4}}, 3);
    VRailMovementList list;
    ASSERT_TRUE(list.Load(coordinate, left, right, aprinfo));
    ASSERT_EQ(list.GetCount(), 2u);
    const VRailMovement& pair = list.GetItem(0);
    // Frames 0 and 1 are 4 m apart and pair, so the position lies at (1000 + 1004) / 2 = 1002.
    // Each side keeps its own value with its sign.
    EXPECT_EQ(pair.GetCoordinate(), 1002);
    EXPECT_EQ(pair.leftValue, 3);
    EXPECT_EQ(pair.rightValue, -2);
    EXPECT_EQ(pair.radius, 50000);
    // The kms are numbered from 1, so 1002 m from the start is 2 m into km 2, and 2500 m is 500 m
    // into km 3.
    EXPECT_EQ(pair.wayCoord, VWayCoord(2, 2));
    // A mark without a partner gives the position its own coordinate; nothing is averaged with the
    // empty side.
    EXPECT_EQ(list.GetItem(1).GetCoordinate(), 2500);
    EXPECT_EQ(list.GetItem(1).wayCoord, VWayCoord(3, 500));
}

TEST_F(RailMovementTest, RepeatedLoadBuildsTheListAnew)
{
    SetCoordinates({1000, 1002, 1200});
    const VUgonList left = MarkList({{0, 1}, {2, 1}}, 3);
    const VUgonList right = MarkList({{1, 1}}, 3);
    VRailMovementList list;
    ASSERT_TRUE(list.Load(coordinate, left, right, aprinfo));
    ASSERT_TRUE(list.Load(coordinate, left, right, aprinfo));
    // Frames 0 and 1 form a pair and frame 2 stands alone, which makes 2 positions. A second load
    // that appended instead of rebuilding would give 4.
    EXPECT_EQ(list.GetCount(), 2u);

    // Inputs that are missing keep the list built before.
    const VUgonList notLoaded;
    // The result tells whether a list is there, not whether this call built it: the earlier
    // positions remain, so it is true, and the status alone reports the refusal. A list that was
    // never built returns false with the same text.
    EXPECT_TRUE(list.Load(coordinate, left, notLoaded, aprinfo));
    EXPECT_EQ(list.GetStatus(), L"Не загружены исходные данные для расчёта");
    EXPECT_EQ(list.GetCount(), 2u);
    VRailMovementList fresh;
    EXPECT_FALSE(fresh.Load(coordinate, left, right, VAprinfo()));
    EXPECT_EQ(fresh.GetStatus(), L"Не загружены исходные данные для расчёта");
    EXPECT_EQ(fresh.GetCount(), 0u);
}

TEST(RailMovement, CreepCoefficientIsTheLargerSignedRatioToTheAllowedCreep)
{
    struct VCase
    {
        bool left;
        double leftValue;
        bool right;
        double rightValue;
        double radius;
        double k;
    };
    // The allowed creep works out as a fifth of L: 8 for L = 40, 4 for L = 20 and 7 for L = 35.
    // With values 8 and 10 on a straight the ratios are 1 and 1.25, and the larger is taken. With
    // -12 and 4 they are -1.5 and 0.5, so the result is 0.5. Without marks it is 0.
    const VCase cases[] = {
        {true, 8, false, 0, 50000, 1},     // straight: L = 40
        {false, 0, true, 8, 50000, 1},
        {true, 8, true, 10, 50000, 1.25},
        {true, -12, true, 4, 50000, 0.5},  // the signed value, not the magnitude
        {true, 4, false, 0, 299, 1},       // L = 20
        {true, 7, true, 3, 1999, 1},       // L = 35
        {false, 0, false, 0, 50000, 0},
    };
    for (const VCase& c : cases)
    {
        VRailMovement position;
        position.leftPresent = c.left ? 1 : 0;
        position.leftValue = c.leftValue;
        position.rightPresent = c.right ? 1 : 0;
        position.rightValue = c.rightValue;
        position.radius = c.radius;
        EXPECT_DOUBLE_EQ(position.GetCreepCoefficient(), c.k) << c.leftValue << " " << c.rightValue << " " << c.radius;
    }
}

// The beacon lists of a synthetic trip in the older stored form (frame and the float's bits).
std::vector<VSyntheticListItem> BeaconItems(const std::vector<std::pair<double, float>>& marks)
{
    std::vector<VSyntheticListItem> items;
    // The cast keeps the bit pattern and does not convert the number: 8.0f becomes 0x41000000, not
    // 8. A plain conversion to an integer would store bits that read back as another float.
    for (const auto& [coordinate, value] : marks)
        items.push_back({coordinate, std::bit_cast<std::uint32_t>(value)});
    return items;
}

class RailMovementDataSetTest : public VTestFolder
{
protected:
    boost::shared_ptr<VDataSet> Open(const std::string& name, bool withBeacons)
    {
        VSyntheticTripSpec spec;
        spec.length = 400;
        spec.codes = {ABS_COORD, SPEED};
        spec.aprinfoBlocks = {10};
        if (withBeacons)
        {
            // Block 275 carries the left marks and 276 the right ones. The marks at 100100 and
            // 100102 are 2 m apart and form a pair; 100250 and 100300 have no partner within 5 m,
            // so three positions come out.
            spec.listItems[275] = BeaconItems({{100100, 8}, {100300, 2}});
            spec.listItems[276] = BeaconItems({{100102, 4}, {100250, -6}});
        }
        const VSyntheticTrip trip = WriteSyntheticTrip(Path(name), spec);
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        return dataSet;
    }
};

TEST_F(RailMovementDataSetTest, ComputedFromTheBeaconListsOnEveryRequestAndEmptiedByUnload)
{
    auto dataSet = Open("trip.t6f", true);
    ASSERT_TRUE(dataSet->Load(RAIL_MOVEMENT)) << dataSet->GetLastError();
    // Just the rail movement was requested, so these codes being loaded shows that the data set
    // fetched the inputs by itself.
    for (std::int32_t code : {ABS_COORD, APRINFO, BEACONS_LEFT, BEACONS_RIGHT})
        EXPECT_TRUE(dataSet->IsLoaded(code)) << code;
    // The reference is kept through every load and unload below, so the checks also show that one
    // and the same list object is emptied and filled again.
    const VRailMovementList& list = dataSet->GetRailMovement();
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_DOUBLE_EQ(list.GetItem(0).GetCoordinate(), 100101);
    EXPECT_DOUBLE_EQ(list.GetItem(0).GetCreepCoefficient(), 1);
    EXPECT_EQ(list.GetItem(1).leftPresent, 0);
    // The one mark here is the right one with -6, giving -6 / 8 = -0.75. The absent left side must
    // be left out of the comparison: counted as 0 it would be the larger ratio and hide the
    // negative one.
    EXPECT_DOUBLE_EQ(list.GetItem(1).GetCreepCoefficient(), -0.75);
    EXPECT_EQ(list.GetItem(2).rightPresent, 0);

    ASSERT_TRUE(dataSet->Load(RAIL_MOVEMENT));
    EXPECT_EQ(list.GetCount(), 3u);

    // The returned set names the unloaded codes. The inputs are not among them, so dropping the
    // result does not drop the coordinates or the beacon lists.
    EXPECT_EQ(dataSet->Unload(RAIL_MOVEMENT), std::set<std::int32_t>{RAIL_MOVEMENT});
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
    ASSERT_TRUE(dataSet->Load(RAIL_MOVEMENT));
    EXPECT_EQ(list.GetCount(), 3u);
    dataSet->Unload(VDataSet::ALL_CODES);
    EXPECT_FALSE(dataSet->IsLoaded(RAIL_MOVEMENT));
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(RailMovementDataSetTest, TripWithoutBeaconsGivesTheReason)
{
    auto dataSet = Open("trip.t6f", false);
    EXPECT_FALSE(dataSet->Load(RAIL_MOVEMENT));
    // The reason is the text the list itself gives for inputs that are not loaded, carried up to
    // the data set. Building the expected message with FormatLoadError keeps the test independent
    // of the words around that reason.
    EXPECT_EQ(dataSet->GetLastError(),
              VDataSet::FormatLoadError(RAIL_MOVEMENT, L"Не загружены исходные данные для расчёта"));
}

} // namespace
