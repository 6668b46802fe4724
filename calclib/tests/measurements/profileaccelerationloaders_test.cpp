// What the loaders of slope changes, plan and profile irregularities, body accelerations and
// accelerations from irregularities share: reloading, stopping and a refused insert.

#include "baselib/tables/sharedtexts.h"
#include "calclib/measurements/jagplanprofileloader.h"
#include "calclib/measurements/jaguskorloader.h"
#include "calclib/measurements/uklonloader.h"
#include "calclib/measurements/uskorloader.h"
#include "calclib/tests/measurements/profilekindloadtest.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <gtest/gtest.h>

namespace
{

// One kind of data with all that the shared tests need to know about its loader. A further kind is
// covered by adding an entry to Cases().
struct VKindCase
{
    const char* name;
    VMeasurementLoader loader;
    std::string table;
    // The counter pair in msr_trail; empty for the kinds without one.
    std::string stem;
    // Whether the loader asks for a stop before each item.
    bool asksStop;
    // Called as (this->*c.open)(name) on the running test, so it has to be a public member of
    // VProfileKindLoadTest: Cases() is a free function and takes its address from outside the
    // class.
    boost::shared_ptr<VDataSet> (VProfileKindLoadTest::*open)(const std::string& name);
};

const std::vector<VKindCase>& Cases()
{
    static const std::vector<VKindCase> cases = {
        {"slope changes", AddUklon, "msr_uklon", "uklon", true, &VProfileKindLoadTest::OpenSlopeTrip},
        {"irregularities", AddJagPlanProfile, "msr_jag_plan_profile", "jag", false,
         &VProfileKindLoadTest::OpenIrregularityTrip},
        {"body accelerations", AddUskor, "msr_uskor", "", true, &VProfileKindLoadTest::OpenBodyAccelerationTrip},
        {"accelerations from irregularities", AddJagUskor, "msr_jag_uskor", "", true,
         &VProfileKindLoadTest::OpenJaggyAccelerationTrip},
    };
    return cases;
}

class ProfileAccelerationLoadersTest : public VProfileKindLoadTest
{
};

} // namespace

TEST_F(ProfileAccelerationLoadersTest, LoadingTwiceReplacesTheTripsRowsOnly)
{
    for (const VKindCase& c : Cases())
    {
        // Names the kind in every failure message. A failed ASSERT ends the whole test, so the
        // kinds after it are not run.
        SCOPED_TRACE(c.name);
        // The prefix of the trip file names, not the counter's c.stem; it keeps the files of the
        // kinds apart, as in "slope changes other.t6f".
        const std::string stem = std::string(c.name) + " ";
        const auto other = (this->*c.open)(stem + "other.t6f");
        ASSERT_EQ(RunLoader(c.loader, other), L"");
        // Kept now because tripId is a member of the fixture and stands for the second trip later
        // on.
        const std::int64_t otherId = tripId;
        const VMeasurementSnapshot otherRows = TakeMeasurementSnapshot(*db.GetDatabase(), otherId);
        ASSERT_EQ(otherRows.count(c.table), 1u);

        const auto dataSet = (this->*c.open)(stem + "trip.t6f");
        ASSERT_EQ(RunLoader(c.loader, dataSet), L"");
        const VMeasurementSnapshot first = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
        // Taken between the two loads, so the counters are checked against the reload and not the
        // first load.
        const std::string from = Now();
        ASSERT_EQ(RunLoader(c.loader, dataSet), L"");
        const VMeasurementSnapshot second = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
        // at() throws for a missing key, so the table's presence is asserted first.
        ASSERT_EQ(second.count(c.table), 1u);
        // Each trip has two items: a reload that only added rows would leave 4.
        EXPECT_EQ(second.at(c.table).size(), 2u);
        EXPECT_EQ(first.at(c.table), second.at(c.table));
        if (!c.stem.empty())
            ExpectCounters(c.stem, 2, from);
        EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), otherId), otherRows);
    }
}

TEST_F(ProfileAccelerationLoadersTest, StopRequestEndsTheLoadBetweenItems)
{
    for (const VKindCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const auto dataSet = (this->*c.open)(std::string(c.name) + ".t6f");
        VRecordedProgressBox box;
        // The first request lets the load go on and the next one stops it. A loader asking before
        // each item thus writes item 1 and ends before item 2.
        box.GetProgress().StopAfter(1);
        const std::wstring result = RunLoader(c.loader, dataSet, box.GetBox());
        const auto rows = Rows(c.table, "id");
        if (c.asksStop)
        {
            EXPECT_EQ(result, OPERATION_CANCELED_TEXT);
            EXPECT_EQ(rows.size(), 1u) << "the first item is written, the driver rolls it back";
            if (!c.stem.empty())
            {
                // A stopped load leaves the pair as it is before any load: no count and no time.
                EXPECT_EQ(Counters(c.stem), (std::vector<std::string>{"0", "NULL"}));
            }
        }
        else
        {
            EXPECT_EQ(result, L"");
            EXPECT_EQ(rows.size(), 2u);
            // Equal sizes mean that filtering out GetStopFlag removed nothing, so this loader
            // never asked and both rows were written despite the stop.
            EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag").size(), box.GetProgress().GetCalls().size());
        }
    }
}

TEST_F(ProfileAccelerationLoadersTest, RefusedInsertEndsWithTheStatementAndTheServersText)
{
    for (const VKindCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const auto dataSet = (this->*c.open)(std::string(c.name) + ".t6f");
        RefuseInserts(c.table);
        const std::wstring result = RunLoader(c.loader, dataSet);
        // The result is the statement, a blank line and the server's text. Without the separator
        // the checks below would have no part to look at, hence the ASSERT.
        const std::size_t reason = result.find(L"\n\n");
        ASSERT_NE(reason, std::wstring::npos) << WStringToUtf8(result);
        // The statement: the row builder's text or the prepared insert with the row's values.
        const std::string statement = WStringToUtf8(result.substr(0, reason));
        // rfind with position 0 tests for a prefix only. Lower case evens out the two ways the
        // statement is built, so c.table must itself be in lower case.
        EXPECT_EQ(boost::algorithm::to_lower_copy(statement).rfind("insert into " + c.table, 0), 0u) << statement;
        EXPECT_NE(result.find(L"Отказ теста", reason), std::wstring::npos) << WStringToUtf8(result);
        EXPECT_TRUE(Logged(result.substr(0, reason)));
        EXPECT_TRUE(Rows(c.table, "id").empty());
    }
}
