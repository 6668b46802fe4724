// What the statistics, joint gap and profile element loaders each promise, over a table of them:
// loading again gives the same rows and leaves the other trips' rows alone, a stop request ends
// the loader between items, and a failing insert ends it with the statement and the server's
// text, after which the driver keeps the kind's rows of the previous load.

#include "baselib/tables/sharedtexts.h"
#include "calclib/measurements/gaploader.h"
#include "calclib/measurements/profileelementloader.h"
#include "calclib/measurements/statisticsloader.h"
#include "calclib/tests/measurements/measurementloadtest.h"

#include <boost/algorithm/string/predicate.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace
{

struct VLoaderCase
{
    const char* name;
    int kind;
    VMeasurementLoader loader;
    std::function<VSyntheticTripSpec()> trip;
    // The tables the kind writes; the first one holds a row per item.
    std::vector<std::string> tables;
    // The counter pair and the table it counts.
    std::string stem;
    std::string countedTable;
};

void PrintTo(const VLoaderCase& c, std::ostream* stream)
{
    *stream << c.name;
}

const VLoaderCase CASES[] = {
    {"Statistics", 3, AddStat, [] { return MeasurementTripSpec(3000); }, {"msr_sssp_km", "msr_sssp_picket"}, "stat",
     "msr_sssp_km"},
    {"JointGaps", 5, AddZaz, GapTripSpec, {"msr_zaz", "msr_zaz_magn"}, "zaz", "msr_zaz"},
    {"ProfileElements", 9, AddProfileElements, ProfileTripSpec, {"msr_profile_elem"}, "prof", "msr_profile_elem"},
};

class MeasurementLoadersTest : public VDrivenLoadTest, public testing::WithParamInterface<VLoaderCase>
{
};

} // namespace

TEST_P(MeasurementLoadersTest, LoadingAgainGivesTheSameRowsAndLeavesOtherTripsAlone)
{
    const VLoaderCase& c = GetParam();
    const auto other = OpenTrip(nullptr, c.trip(), "other.t6f");
    ASSERT_EQ(RunLoader(c.loader, other), L"");
    const std::int64_t otherId = tripId;
    const VMeasurementSnapshot otherRows = TakeMeasurementSnapshot(*db.GetDatabase(), otherId);

    const auto dataSet = OpenTrip(nullptr, c.trip(), "trip.t6f");
    ASSERT_EQ(RunLoader(c.loader, dataSet), L"");
    const VMeasurementSnapshot first = KindRows(tripId);
    for (const std::string& table : c.tables)
        EXPECT_GT(CountRows(table), 0u) << table;
    ASSERT_EQ(RunLoader(c.loader, dataSet), L"");
    EXPECT_EQ(KindRows(tripId), first);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), otherId), otherRows);
    ExpectCounters(c.stem, CountRows(c.countedTable), "");
}

TEST_P(MeasurementLoadersTest, StopRequestEndsTheLoaderBetweenItems)
{
    const VLoaderCase& c = GetParam();
    const auto dataSet = OpenTrip(nullptr, c.trip());
    VRecordedProgressBox box;
    // The first item is written, the second is not.
    box.GetProgress().StopAfter(1);
    EXPECT_EQ(RunLoader(c.loader, dataSet, box.GetBox()), OPERATION_CANCELED_TEXT);
    EXPECT_EQ(CountRows(c.tables.front()), 1u);
    EXPECT_EQ(Counters(c.stem), (std::vector<std::string>{"0", "NULL"}));
}

TEST_P(MeasurementLoadersTest, FailingInsertEndsWithTheStatementAndTheServersText)
{
    const VLoaderCase& c = GetParam();
    const auto dataSet = OpenTrip(nullptr, c.trip());
    RefuseInserts(c.tables.front());
    const std::wstring result = RunLoader(c.loader, dataSet);
    const std::size_t separator = result.find(LOADER_TEXT_SEPARATOR);
    ASSERT_NE(separator, std::wstring::npos) << WStringToUtf8(result);
    const std::string statement = WStringToUtf8(result.substr(0, separator));
    EXPECT_TRUE(boost::algorithm::istarts_with(statement, "insert into " + c.tables.front())) << statement;
    EXPECT_NE(result.find(L"Отказ теста", separator), std::wstring::npos) << WStringToUtf8(result);
    EXPECT_EQ(Counters(c.stem), (std::vector<std::string>{"0", "NULL"}));
}

TEST_P(MeasurementLoadersTest, RefusedInsertThroughTheDriverKeepsThePreviousRows)
{
    const VLoaderCase& c = GetParam();
    OpenTrip(nullptr, c.trip());
    ExpectRefusedInsertKeepsTheRows(c.kind, c.tables.front(), "trip.t6f", c.loader);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeasurementLoadersTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<VLoaderCase>& info) { return std::string(info.param.name); });
