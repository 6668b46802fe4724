/*
 * Runs the provider of way objects against a test database and synthetic trips written to a
 * scratch folder. The provider takes a connection, an open transaction and a trip; it looks up the
 * way by the trip's codes, selects the objects valid on its date and lying within its frames, and
 * offers them as points. The larger fixture covers the whole way once and checks labels, flags,
 * bounds, windows and the CSV file. The other tests build short trips to probe one limit at a
 * time: the coordinates, the dates, the codes, Refresh and null arguments.
 */
#include "grlib/providers/mainwayobjectdata.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "dblib/connection/database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The connection and the chart's transaction a provider is given; rolled back at the end.
class VChartTransaction
{
public:
    explicit VChartTransaction(std::shared_ptr<VIBDatabase> connection)
        : database(std::move(connection)), transaction(std::make_shared<VIBTransaction>())
    {
        // Started here so that a provider built right afterwards gets a transaction it can query
        // in.
        database->StartTransaction(*transaction);
    }
    ~VChartTransaction()
    {
        // A handle of 0 means that no transaction is open, so there is nothing to roll back.
        if (transaction->handle != 0)
            database->Rollback(*transaction);
    }
    // A copy would share the same transaction, and both destructors would try to end it.
    VChartTransaction(const VChartTransaction&) = delete;
    VChartTransaction& operator=(const VChartTransaction&) = delete;

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
};

// The labels of the provider's points in order.
std::vector<std::wstring> Labels(const VDataProvider& provider)
{
    std::vector<std::wstring> labels;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
        labels.push_back(provider.GetLabel(i));
    return labels;
}

// The upper 32 bits of the flags hold the side and the lower 32 the object type. Side -1 as 32
// bits is 0xFFFFFFFF, which gives LEFT; side 1 gives RIGHT. An object of type 40 on the right is
// therefore RIGHT | 40.
constexpr std::uint64_t LEFT = std::uint64_t(0xFFFFFFFF) << 32;
constexpr std::uint64_t RIGHT = std::uint64_t(1) << 32;

class MainWayObjectDataTest : public ::testing::Test
{
protected:
    // A trip from the coordinate, of the length, on the date, of the fixture way unless other
    // codes are given.
    boost::shared_ptr<VDataSet> Trip(double start, double length, std::uint16_t day = 15, std::uint16_t month = 6,
                                     std::uint16_t year = 2024, const std::string& wayCode = "1",
                                     std::int32_t directionCode = 90001)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(length);
        spec.startCoordinate = start;
        spec.header.start.year = year;
        spec.header.start.month = month;
        spec.header.start.day = day;
        spec.header.wayCode = wayCode;
        spec.header.directionCode = directionCode;
        // The counter gives each trip of a test its own file, trip1.t6f, trip2.t6f and so on, so a
        // later trip does not overwrite an earlier one.
        const std::string name = "trip" + std::to_string(++trips) + ".t6f";
        return WriteMeasurementTrip((folder / name).wstring(), spec);
    }

    // Belongs to the base class, so it is destroyed after the data set that a derived fixture
    // holds.
    VScratchFolder folder;
    int trips = 0;
};

// The whole fixture way, 9900 to 15599.75: a frame every 0.25 m, frame i at 9900 + i / 4.
class MainWayFixtureTest : public MainWayObjectDataTest
{
protected:
    static constexpr double START = 9900;

    void SetUp() override
    {
        dataSet = Trip(START, 5700);
        // 5700 m at 0.25 m per frame is 22800 frames, the last at 15599.75. The frame numbers used
        // below rest on this.
        ASSERT_EQ(dataSet->GetAbsCoord().GetCount(), 22800u);
        // Built before the profile is filled. The tests still see the values set below, so Y must
        // be read from the data set later than construction.
        objects = std::make_unique<VMainWayObjectData>(chart.database, chart.transaction, dataSet);
        // A profile of 0 at the ends, -40 at frame 5, 80 at frame 100 and elsewhere a thousandth
        // of a centimetre per frame from 1.
        VParameter& profile = dataSet->GetParameter(PROFILE);
        std::vector<float> values(profile.GetCount());
        for (std::size_t i = 1; i + 1 < values.size(); ++i)
            values[i] = 1 + static_cast<float>(i) / 1000;
        // Frames 5 and 100 lie at 9901.25 and 9925, before the first object at 9976. The Y bounds
        // can reach -40 and 80 only if they cover the whole profile and not just the objects' own
        // values.
        values[5] = -40;
        values[100] = 80;
        profile.SetValues(values);
    }

    // Declared first so that it is destroyed last: the provider goes before the transaction is
    // rolled back.
    VChartTransaction chart{VAprinfoTestDatabase::Get().Connect()};
    boost::shared_ptr<VDataSet> dataSet;
    std::unique_ptr<VMainWayObjectData> objects;
};

TEST_F(MainWayFixtureTest, EveryKindOfObjectOfTheWayAtItsCoordinateWithItsPicketLabel)
{
    // In the first rows the picket is x less 1000, split into hundreds and metres: 10211 gives
    // 9211, shown as 92+11. Metres run from 1 to 100, so a full hundred reads +100 and not +0 of
    // the next picket. From 13300 on the offset is no longer 1000 (that row reads 121+1), so a
    // label cannot be worked out from x alone.
    const struct
    {
        double x;
        const wchar_t* label;
        std::uint64_t flags;
    } expected[] = {
        {9976, L"Тоннель;пк 89+76", 38},
        {10211, L"Мост 20;пк 92+11", 37},
        {10650, L"Светофор Ч;пк 96+50", RIGHT | 40},
        {11001, L"изостык;пк 100+1", 26},
        {11431, L"Мост 60;пк 104+31", 37},
        {11501, L"Альфа;пк 105+1", 101},
        {12105, L"Переезд 1;пк 111+5", 39},
        {12576, L"Мост 150;пк 115+76", 37},
        {13300, L"1;пк 121+1", LEFT | 9},
        {13450, L"Бета;пк 122+51", 101},
        {13500, L"3;пк 123+1", RIGHT | 10},
        {13750, L"Гамма;пк 125+51", 101},
        {13800, L"5;пк 126+1", LEFT | 11},
        {13810, L"Переезд 2;пк 126+11", 39},
        {14150, L"Мост 100-1;пк 130+51", 37},
        {14550, L"Мост 100-2;пк 134+51", 37},
        {14700, L"7;пк 136+1", RIGHT | 12},
        {14900, L"9;пк 138+1", 13},
        {15200, L"11;пк 141+1", 14},
        {15599, L"изостык;пк 144+100", 26},
    };
    ASSERT_EQ(objects->GetCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        // Turns the coordinate into a frame number to find the expected profile value. For 9976 it
        // is 76 * 4 = 304, so Y is 1.304.
        const double frame = (expected[i].x - START) * 4;
        EXPECT_EQ(objects->GetX(i), expected[i].x) << i;
        EXPECT_EQ(objects->GetLabel(i), expected[i].label) << i;
        EXPECT_EQ(objects->GetFlags(i), expected[i].flags) << i;
        EXPECT_FLOAT_EQ(objects->GetY(i), 1 + frame / 1000) << i;
        EXPECT_EQ(objects->GetSizeX(i), 0) << i;
        EXPECT_EQ(objects->GetSizeY(i), 0) << i;
        EXPECT_EQ(objects->GetShortLabel(i), L"") << i;
        EXPECT_EQ(objects->GetLabelX(i), L"") << i;
    }
    EXPECT_EQ(objects->GetMinX(), 9976);
    EXPECT_EQ(objects->GetMaxX(), 15599);
    EXPECT_EQ(objects->GetMinY(), -40);
    EXPECT_EQ(objects->GetMaxY(), 80);
    EXPECT_FALSE(objects->CanSaveCSV());
}

// The number of times the part occurs in the text.
std::size_t Occurrences(const std::wstring& text, const std::wstring& part)
{
    std::size_t count = 0;
    // The search goes on behind each match, so overlapping matches are not counted. The part must
    // not be empty, or the position would never advance.
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST_F(MainWayFixtureTest, TheQueryCarriesTheWayTheDateAndTheFirstAndLastFrameOfEachBranch)
{
    const std::wstring& query = objects->GetQuery();
    // A percent sign left over would mean a format placeholder that was not filled.
    EXPECT_EQ(query.find(L'%'), std::wstring::npos) << WStringToUtf8(query);
    // One match for each of the seven branches of the query. The trailing space keeps a longer id
    // that begins with 1001 from matching.
    EXPECT_EQ(Occurrences(query, L"ADM_WAY_ID=1001 "), 7u);
    EXPECT_EQ(Occurrences(query, L"9900.000000 < "), 7u);
    EXPECT_EQ(Occurrences(query, L" < 15599.750000"), 7u);
    // Each branch compares the date with both ends of a period, so two mentions per branch is the
    // least.
    EXPECT_GE(Occurrences(query, L"'2024-06-15'"), 14u);
}

TEST_F(MainWayFixtureTest, AnIndexBeyondTheRowsRaisesTheResultsError)
{
    // The count itself is the first index past the rows.
    const std::size_t n = objects->GetCount();
    EXPECT_THROW(objects->GetX(n), std::out_of_range);
    EXPECT_THROW(objects->GetY(n), std::out_of_range);
    EXPECT_THROW(objects->GetLabel(n), std::out_of_range);
    EXPECT_THROW(objects->GetFlags(n), std::out_of_range);
    EXPECT_THROW(objects->GetSizeX(n), std::out_of_range);
}

TEST_F(MainWayFixtureTest, TheWindowHoldsTheObjectsWhoseCoordinateLiesInIt)
{
    // A range is the first and the last index, both included, or empty when no object fits.
    // Objects exactly on an edge count: 13300 to 13800 gives 8 to 12, while 13301 to 13449 falls
    // between objects 8 and 9.
    const struct
    {
        double from;
        double to;
        std::vector<std::size_t> range;
    } cases[] = {
        {13300, 13800, {8, 12}},
        {13301, 13449, {}},
        {0, 100000, {0, 19}},
        {15599, 20000, {19, 19}},
        {20000, 30000, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(objects->GetVisibleRanges(c.from, 1e9, c.to, -1e9), c.range) << c.from << " " << c.to;
}

TEST_F(MainWayFixtureTest, TheObjectsFileHoldsTheObjectsOfTheRange)
{
    const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", L"Нет");
    const std::filesystem::path path = folder / "objects.csv";
    // The interval includes its start and excludes its end, so the object at 10211 is written and
    // the one at 11001 is not. The profile at 10211 is 1 + 1244 / 1000 = 2.244, written as 2.24.
    // Type and side, packed together in the flags, become separate columns.
    objects->SaveCSV(path.wstring(), VInterval(10211, 11001, true, false));
    // The trip's own kms are 1000 m from metre 0: 10211 is km 11 m 211.
    EXPECT_EQ(ReadBytes(path), "Координата, Км, М, Длина, Профиль, Тип, Сторона, Название\n"
                               "10211.00, 11, 211.00, 0, 2.24, 37, 0, Мост 20;пк 92+11\n"
                               "10650.00, 11, 650.00, 0, 4.00, 40, 1, Светофор Ч;пк 96+50\n");
}

TEST_F(MainWayObjectDataTest, OnlyObjectsStrictlyBetweenTheFirstAndLastFrame)
{
    // The first trip has its first and last frames exactly on the objects at 10211 and 11001, and
    // both drop out. The second starts one frame earlier and ends one later, at 11001.25, which
    // brings both back.
    const struct
    {
        double start;
        double length;
        std::vector<std::wstring> labels;
    } cases[] = {
        // Frames 10211 to 11001 exactly.
        {10211, 790.25, {L"Светофор Ч;пк 96+50"}},
        {10210.75, 790.75, {L"Мост 20;пк 92+11", L"Светофор Ч;пк 96+50", L"изостык;пк 100+1"}},
    };
    VChartTransaction chart(VAprinfoTestDatabase::Get().Connect());
    for (const auto& c : cases)
    {
        const VMainWayObjectData objects(chart.database, chart.transaction, Trip(c.start, c.length));
        EXPECT_EQ(Labels(objects), c.labels) << c.start;
    }
}

TEST_F(MainWayObjectDataTest, OnlyObjectsOfPeriodsStrictlyAroundTheTripDate)
{
    // Km 12 m 300 holds a sign of a period ending on 2024-06-14; km 12 m 950 an object of type 100.
    const struct
    {
        std::uint16_t day;
        std::uint16_t month;
        std::uint16_t year;
        std::vector<std::wstring> labels;
    } cases[] = {
        {15, 6, 2024, {L"Переезд 1;пк 111+5", L"Мост 150;пк 115+76"}},
        {14, 6, 2024, {L"Переезд 1;пк 111+5", L"Мост 150;пк 115+76"}},
        {13, 6, 2024, {L"Переезд 1;пк 111+5", L"Снятый знак;пк 112+100", L"Мост 150;пк 115+76"}},
        {1, 1, 2000, {}},
    };
    VChartTransaction chart(VAprinfoTestDatabase::Get().Connect());
    for (const auto& c : cases)
    {
        // The trip runs from 11900 to 12999.75, so the sign and the object of type 100 both lie
        // inside it. Their absence is due to the date and the type, not the position. The sign is
        // gone already on the 14th, the day its period ends, because the comparison is strict.
        const VMainWayObjectData objects(chart.database, chart.transaction, Trip(11900, 1100, c.day, c.month, c.year));
        EXPECT_EQ(Labels(objects), c.labels) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(MainWayObjectDataTest, TheWayIsFoundByBoundCodesAndAnUnknownWayShowsNothing)
{
    const struct
    {
        std::string wayCode;
        std::int32_t directionCode;
        std::size_t count;
    } cases[] = {
        {"1", 90001, 3},
        {"1'", 90001, 0},
        {"1' or '1'='1", 90001, 0},
        {"2", 90001, 0},
        {"1", 90002, 0},
    };
    // The codes with quotes are bound as values and compared literally, so they match no way.
    // Pasted into the SQL text, the first would break the statement and the second would change
    // its condition.
    VChartTransaction chart(VAprinfoTestDatabase::Get().Connect());
    for (const auto& c : cases)
    {
        const boost::shared_ptr<VDataSet> trip = Trip(10500, 1000, 15, 6, 2024, c.wayCode, c.directionCode);
        // Confirms that the codes came through the trip file unchanged; otherwise a count of 0
        // would prove nothing about the query.
        ASSERT_EQ(WStringToUtf8(trip->GetWayCode()), c.wayCode);
        ASSERT_EQ(trip->GetDirCode(), std::to_wstring(c.directionCode));
        const VMainWayObjectData objects(chart.database, chart.transaction, trip);
        EXPECT_EQ(objects.GetCount(), c.count) << c.wayCode << " " << c.directionCode;
    }
}

TEST_F(MainWayObjectDataTest, RefreshReadsTheChartsTransactionAnewAndLeavesNoStaleRowNorLosesRowsWhenItFails)
{
    // This test changes tables, so it works on its own copy of the database.
    VAprinfoTestDatabaseCopy copy;
    VChartTransaction chart(copy.Connect());
    VMainWayObjectData objects(chart.database, chart.transaction, Trip(10500, 1000));
    ASSERT_EQ(Labels(objects), (std::vector<std::wstring>{L"Светофор Ч;пк 96+50", L"изостык;пк 100+1",
                                                          L"Мост 60;пк 104+31"}));
    // The insert is not committed. The provider sees it only because Refresh queries in the same
    // transaction.
    chart.database->ExecuteImmediateW(*chart.transaction,
                                      L"insert into apr_point_to_object (id, apr_point_to_object_period_id, name, "
                                      L"enu_side_id, enu_point_object_type_id, km, m) "
                                      L"values (9101, 9001, 'Знак', -1, 41, 10, 700)");
    objects.Refresh();
    EXPECT_EQ(Labels(objects), (std::vector<std::wstring>{L"Светофор Ч;пк 96+50", L"Знак;пк 96+100",
                                                          L"изостык;пк 100+1", L"Мост 60;пк 104+31"}));
    // The row was inserted with side -1 and type 41.
    EXPECT_EQ(objects.GetFlags(1), LEFT | 41);
    // Removing the row makes the bridge at the end of the list disappear, which shows that Refresh
    // replaces the old rows and does not add to them.
    chart.database->ExecuteImmediateW(*chart.transaction, L"delete from bld_bridge_section where id = 2002");
    objects.Refresh();
    const std::vector<std::wstring> left{L"Светофор Ч;пк 96+50", L"Знак;пк 96+100", L"изостык;пк 100+1"};
    EXPECT_EQ(Labels(objects), left);
    // A refresh that fails, here in a transaction ended under it, keeps what the last one read.
    chart.database->Rollback(*chart.transaction);
    EXPECT_ANY_THROW(objects.Refresh());
    EXPECT_EQ(Labels(objects), left);
}

TEST_F(MainWayObjectDataTest, AMissingDataSetConnectionOrTransactionIsRefused)
{
    const VChartTransaction chart(VAprinfoTestDatabase::Get().Connect());
    const boost::shared_ptr<VDataSet> trip = Trip(10500, 1000);
    // Each case leaves out exactly one argument, so every null check is reached with the other two
    // valid.
    const struct
    {
        std::shared_ptr<VIBDatabase> database;
        std::shared_ptr<VIBTransaction> transaction;
        boost::shared_ptr<VDataSet> dataSet;
    } cases[] = {
        {chart.database, chart.transaction, nullptr},
        {nullptr, chart.transaction, trip},
        {chart.database, nullptr, trip},
    };
    for (const auto& c : cases)
    {
        try
        {
            VMainWayObjectData objects(c.database, c.transaction, c.dataSet);
            ADD_FAILURE() << "built";
        }
        catch (const std::runtime_error& e)
        {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
        }
    }
}

} // namespace
