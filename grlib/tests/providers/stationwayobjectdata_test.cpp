/*
 * Checks the provider of station objects on a connection of the test database and the synthetic
 * trip opened for each test. One constructor argument chooses between all attached objects and
 * those of the way with their lengths, another lists the sides to show. Objects come in ascending
 * order of coordinate, with side and type packed into the flags and name and picket joined in the
 * label. The tests go on to the window search, the refresh after a mark has moved, and the export
 * to a file. Calculation options set for a scope steer the format of labels and exported profiles.
 */
#include "grlib/providers/stationwayobjectdata.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "dblib/connection/database.h"
#include "grlib/actions/action.h"
#include "grlib/providers/stationoperatormarkdata.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t* const ALL_SIDES = L"-1,0,1";

struct VObjectRow
{
    double x;
    std::int64_t type;
    std::int64_t side;
    std::wstring label;
};

// Packs the side above the type. A side of -1 fills the upper half with ones, so side -1 and type
// 37 give 0xFFFFFFFF00000025. The type must not be negative, or its sign bits would overwrite the
// side.
std::uint64_t Flags(std::int64_t side, std::int64_t type)
{
    return (std::uint64_t(side) << 32) | std::uint64_t(type);
}

class StationWayObjectDataTest : public VStationTripTest
{
protected:
    // Tests that need another trip open it in their body, which replaces this data set before
    // their provider is built.
    void SetUp() override
    {
        OpenStationTrip("so_objects.r6f");
        ConnectShared();
    }

    // The order of the expected rows matters, as they are compared by index. When the counts
    // differ, ASSERT_EQ leaves this helper before the loop can read past the end, but the calling
    // test goes on.
    void ExpectObjects(const VStationWayObjectData& objects, const std::vector<VObjectRow>& expected) const
    {
        ASSERT_EQ(objects.GetCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(objects.GetX(i), expected[i].x) << i;
            EXPECT_EQ(objects.GetFlags(i), Flags(expected[i].side, expected[i].type)) << i;
            EXPECT_EQ(objects.GetLabel(i), expected[i].label) << i;
        }
    }

    // A member, so it is set before SetUp runs and holds for the whole test. Labels then carry
    // rounded metres: 1334.5 lies 34.5 m into picket 12 and reads 12+35. A test that wants the
    // other format sets the option again in a scope of its own.
    VScopedCalcOption wholeMetres{L"PRECISE_COORDINATES", L"Нет"};
};

TEST_F(StationWayObjectDataTest, EveryAttachedObjectWithItsPicketOnTheProfile)
{
    const VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
    // Objects of types 33 to 36 are named by their type; the joint lies beyond the way's end.
    ExpectObjects(objects, {{100, 102, 0, L"Граница парка;0+0"},
                            {200, 37, -1, L"Светофор Н1;1+0"},
                            {400, 27, 0, L"Мост 2;3+0"},
                            {600, 101, 1, L"км 1;5+0"},
                            {700, 100, 0, L"Метка;6+0"},
                            {800, 33, 0, L"Тип точки 33;7+0"},
                            {1000.25, 45, 0, L"Ось;9+0"},
                            {1334.5, 9, -1, L"Стр 1;12+35"},
                            {2000, 26, 1, L"Изостык 5;19+0"}});
    for (std::size_t i = 0; i < objects.GetCount(); ++i)
    {
        EXPECT_EQ(objects.GetSizeX(i), 0) << i;
        // The profile is the frame index: four frames a metre.
        EXPECT_EQ(objects.GetY(i), 4 * objects.GetX(i)) << i;
    }
    // The profile as text: 4 * 1334.5 = 5338.
    EXPECT_EQ(objects.GetLabelX(7), L"5338");
    EXPECT_EQ(objects.GetMinX(), 0);
    // The last frame, not the last object: 2100 m hold 8400 frames, and frame 8399 lies at 8399 *
    // 0.25 = 2099.75.
    EXPECT_EQ(objects.GetMaxX(), 2099.75);
    EXPECT_TRUE(objects.CanSaveCSV());
    EXPECT_THROW(objects.GetLabel(9), std::out_of_range);
}

TEST_F(StationWayObjectDataTest, TheWaysObjectsBetweenItsStartAndEndWithTheirLengths)
{
    // Types 100 to 102 are left out, and the joint beyond the end point at 1900.
    const VStationWayObjectData objects(database, transaction, dataSet, false, ALL_SIDES);
    ExpectObjects(objects, {{200, 37, -1, L"Светофор Н1;1+0"},
                            {400, 27, 0, L"Мост 2;3+0"},
                            {800, 33, 0, L"Тип точки 33;7+0"},
                            {1000.25, 45, 0, L"Ось;9+0"},
                            {1334.5, 9, -1, L"Стр 1;12+35"}});
    // Only the bridge and the switch have a length here. With all attached objects shown, the same
    // two answer a size of 0.
    const double lengths[] = {0, 50, 0, 0, 30};
    for (std::size_t i = 0; i < objects.GetCount(); ++i)
        EXPECT_EQ(objects.GetSizeX(i), lengths[i]) << i;
}

TEST_F(StationWayObjectDataTest, PreciseCoordinatesShowTheMetresToTheCentimetre)
{
    // Overrides the fixture's option and must stand before the provider is built. The label of
    // 1000.25 then reads 9+0.25 instead of 9+0.
    const VScopedCalcOption precise(L"PRECISE_COORDINATES", L"Да");
    const VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
    ASSERT_EQ(objects.GetCount(), 9u);
    EXPECT_EQ(objects.GetLabel(0), L"Граница парка;0+0.00");
    EXPECT_EQ(objects.GetLabel(6), L"Ось;9+0.25");
    EXPECT_EQ(objects.GetLabel(7), L"Стр 1;12+34.50");
}

TEST_F(StationWayObjectDataTest, OnlyTheListedSidesAreShown)
{
    // Objects of side 0 drop out of all three lists. The list \"-1,1\" gives the two sides
    // interleaved by coordinate, not one side after the other.
    const struct
    {
        const wchar_t* sides;
        std::vector<double> xs;
    } cases[] = {{L"1", {600, 2000}}, {L"-1", {200, 1334.5}}, {L"-1,1", {200, 600, 1334.5, 2000}}};
    for (const auto& c : cases)
    {
        const VStationWayObjectData objects(database, transaction, dataSet, true, c.sides);
        std::vector<double> xs;
        for (std::size_t i = 0; i < objects.GetCount(); ++i)
            xs.push_back(objects.GetX(i));
        EXPECT_EQ(xs, c.xs) << WStringToUtf8(c.sides);
    }
}

TEST_F(StationWayObjectDataTest, ASideListOfAnythingButNumbersIsRefused)
{
    // The list must consist of whole numbers parted by single commas: an empty text, a closing
    // bracket, a missing number, a semicolon and even a trailing blank are refused with an
    // exception when the provider is built.
    for (const wchar_t* sides : {L"", L"1) or (1=1", L"-1,,1", L"0;1", L"1 "})
        EXPECT_THROW(VStationWayObjectData(database, transaction, dataSet, true, sides), VException)
            << WStringToUtf8(sides);
}

TEST_F(StationWayObjectDataTest, ATripWithoutPicketageShowsPicketZero)
{
    // Two picket binding points: the server gives no picket.
    OpenStationTrip("so_nopickets.r6f");
    // The object stands at 300 m, yet both formats read picket zero: the label depends on the
    // server's picket, not on the coordinate.
    for (const auto& [option, label] : {std::pair{L"Нет", L"Стр 1;0+0"}, std::pair{L"Да", L"Стр 1;0+0.00"}})
    {
        const VScopedCalcOption precise(L"PRECISE_COORDINATES", option);
        const VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
        ExpectObjects(objects, {{300, 9, -1, label}});
    }
}

TEST_F(StationWayObjectDataTest, ATripWithoutFramesTakesTheMarkHeights)
{
    OpenTripWithoutFrames("so_objects.r6f");
    const VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
    ASSERT_EQ(objects.GetCount(), 9u);
    // With no profile to read, Y falls back to the height stored with the mark, and to 0 for
    // objects without one. The X bounds are 0 as well, although the objects keep their
    // coordinates.
    const double heights[] = {0, 0, 3, 4.5, 0, 0, 0, 12.5, 0};
    for (std::size_t i = 0; i < objects.GetCount(); ++i)
        EXPECT_EQ(objects.GetY(i), heights[i]) << i;
    EXPECT_EQ(objects.GetLabelX(2), L"3");
    EXPECT_EQ(objects.GetMinX(), 0);
    EXPECT_EQ(objects.GetMaxX(), 0);
}

TEST_F(StationWayObjectDataTest, TheYBoundsAreThoseOfTheProfile)
{
    // Frames 100 and 200 lie at 25 and 50 m, before the first object at 100 m, so the bounds must
    // come from the whole profile.
    Fill(PROFILE, [](std::size_t frame) { return frame == 100 ? -3.0 : frame == 200 ? 40.0 : 1.0; });
    const VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
    EXPECT_EQ(objects.GetMinY(), -3);
    EXPECT_EQ(objects.GetMaxY(), 40);
}

TEST_F(StationWayObjectDataTest, AnObjectIsDrawnWhenItsStartOrEndLiesInTheWindow)
{
    // The bridge (index 1) runs from 400 to 450, the switch (index 4) from 1334.5 to 1364.5.
    const VStationWayObjectData objects(database, transaction, dataSet, false, ALL_SIDES);
    // A range is the first and the last visible index, both included, or empty when there is none.
    // The window's ends belong to it: 450 to 450 still finds the bridge by its end. The Y limits
    // are the same in all cases, so only X decides between them.
    const struct
    {
        double xMin;
        double xMax;
        std::vector<std::size_t> range;
    } cases[] = {
        {420, 430, {}},        // the bridge spans the window
        {420, 500, {1, 1}},    // its end lies inside
        {380, 410, {1, 1}},    // its start lies inside
        {420, 900, {1, 2}},
        {0, 150, {}},
        {150, 5000, {0, 4}},
        {450, 450, {1, 1}},
        {1350, 1364.5, {4, 4}},
        {1365, 1400, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(objects.GetVisibleRanges(c.xMin, 1e9, c.xMax, -1e9), c.range) << c.xMin << ".." << c.xMax;
}

// Refreshes a provider, as the chart's change action of the station marks does.
class VRefreshAction : public VAction
{
public:
    explicit VRefreshAction(VDataProvider& provider) : provider(provider) {}
    void Execute() override { provider.Refresh(); }

private:
    // Not owned: the provider must still exist whenever the action is executed.
    VDataProvider& provider;
};

TEST_F(StationWayObjectDataTest, ObjectsFollowAMarkMovedInTheChartsTransaction)
{
    // The test changes a mark, so it works on a copy of the database, and Connect replaces the
    // shared connection made in SetUp. Both providers get the one transaction, through which the
    // objects read the moved mark.
    VAprinfoTestDatabaseCopy copy;
    Connect(copy.Connect());
    VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
    VStationOperatorMarkData marks(database, transaction, dataSet, L"8002");
    // Has to be set before the update: the objects are read again only when the action calls
    // Refresh.
    marks.SetChangeAction(std::make_shared<VRefreshAction>(objects));
    ASSERT_EQ(marks.GetCount(), 1u);
    ASSERT_EQ(marks.GetX(0), 1334.5);

    // The new place still lies between the neighbours at 1000.25 and 2000, so the object keeps
    // index 7. It is 0.75 m into picket 14, which rounds to 14+1.
    marks.UpdateItem(0, 1500.75, 0);
    ASSERT_EQ(objects.GetCount(), 9u);
    EXPECT_EQ(objects.GetX(7), 1500.75);
    EXPECT_EQ(objects.GetLabel(7), L"Стр 1;14+1");
}

const std::string CSV_HEADER = "Координата, Км, М, Длина, Профиль, Тип, Сторона, Название\n";

TEST_F(StationWayObjectDataTest, TheObjectsFileHoldsTheObjectsOfTheRange)
{
    // The trip's kilometre 1 runs from 0 to 1000; the profile at X is 4 X.
    const struct
    {
        bool all;
        // The two flags tell whether the lower and the upper end belong to the range. Objects
        // stand at both 100 and 200: (true, false) writes only the first, (false, true) only the
        // second.
        VInterval range;
        // \"Нет\" writes the profile with two decimals, as 400.00, and \"Да\" as a whole number,
        // as 800.
        const wchar_t* profileInCentimetres;
        std::string lines;
    } cases[] = {
        {true, VInterval(100, 200, true, false), L"Нет", "100.00, 1, 100.00, 0, 400.00, 102, 0, Граница парка\n"},
        {true, VInterval(100, 200, false, true), L"Да", "200.00, 1, 200.00, 0, 800, 37, -1, Светофор Н1\n"},
        {false, VInterval(400, 800, true, true), L"Да",
         "400.00, 1, 400.00, 50, 1600, 27, 0, Мост 2\n800.00, 1, 800.00, 0, 3200, 33, 0, Тип точки 33\n"},
        {false, VInterval(2000, 3000, true, true), L"Да", ""},
    };
    // The file is written anew for each case, so it must hold nothing of the case before. The last
    // case leaves the header alone, since the joint at 2000 lies past the way's end.
    for (const auto& c : cases)
    {
        const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", c.profileInCentimetres);
        VStationWayObjectData objects(database, transaction, dataSet, c.all, ALL_SIDES);
        const std::filesystem::path path = folder / "objects.csv";
        objects.SaveCSV(path.wstring(), c.range);
        // UTF-8 without a byte-order mark.
        EXPECT_EQ(ReadBytes(path), CSV_HEADER + c.lines) << c.range.lower << ".." << c.range.upper;
    }
}

TEST_F(StationWayObjectDataTest, AFileNameWithAQuoteFindsItsTrip)
{
    // One object must be found: an empty list would not show that the quote reached the query as
    // part of the name.
    OpenStationTrip("so_o'brien.r6f");
    const VStationWayObjectData objects(database, transaction, dataSet, true, ALL_SIDES);
    ExpectObjects(objects, {{500, 9, -1, L"Стр 1;5+0"}});
}

TEST_F(StationWayObjectDataTest, ATripThatIsNotInTheDatabaseHasNoObjects)
{
    OpenStationTrip("so_unknown.r6f");
    // Both selections of objects have to come back empty, without an exception.
    for (const bool all : {true, false})
        EXPECT_EQ(VStationWayObjectData(database, transaction, dataSet, all, ALL_SIDES).GetCount(), 0u) << all;
}

TEST_F(StationWayObjectDataTest, AMissingDataSetIsRefused)
{
    EXPECT_THROW(VStationWayObjectData(database, transaction, nullptr, true, ALL_SIDES), std::runtime_error);
}

} // namespace
