// The statements that users run every day read the measurement tables by index, so that they
// read no more rows as the database grows: over the sample grown in SQL to 100 and then to 400
// trips (copies of its trips over more than four years, every second one on a second direction),
// each statement, run through the programs' own calls, makes the same number of sequential reads
// at both sizes. The reads are the attachment's own (MON$RECORD_STATS), each read in a new
// transaction, whose monitoring snapshot is new.

#include "report/tests/formbuilding.h"
#include "report/tests/samplehome.h"

#include "baselib/tests/fixtures/calendarday.h"

#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/markers/waymarker.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/tripcopies.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/tripdeletion.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/queryrow.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/trees/selectionstatements.h"
#include "uilib/trees/treequeries.h"
#include "uilib/tripfiles/trailreading.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const COUNT = "the count of the trips";

// The sample's direction; its copies of odd trip ids lie on a way of a second direction.
const std::wstring DIRECTION = L"24100";

// The attachment's sequential reads so far.
std::int64_t SequentialReads(VIBDatabase& database)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(),
                          "select r.mon$record_seq_reads from mon$record_stats r join mon$attachments a on "
                          "a.mon$stat_id = r.mon$stat_id where a.mon$attachment_id = current_connection",
                          rows);
    const std::int64_t reads = VQueryRow(rows, 0).Int64(0);
    transaction.Commit();
    return reads;
}

struct VStatement
{
    const char* what;
    std::function<void()> run;
};

class SequentialReadsTest : public ::testing::Test
{
protected:
    // The sequential reads of each statement at the size.
    std::map<std::string, std::int64_t> Reads()
    {
        std::map<std::string, std::int64_t> reads;
        for (const VStatement& statement : statements)
        {
            const std::int64_t before = SequentialReads(*database);
            statement.run();
            reads[statement.what] = SequentialReads(*database) - before;
        }
        return reads;
    }

    void Grow(int first, int count)
    {
        CopyStoredTrips(*database, first, count, 20);
        VTransactionGuard transaction(*database);
        database->ExecuteImmediate(transaction.Get(),
                                   "update msr_trail set adm_way_id = 9002 where filename starting with 'copy' and "
                                   "mod(id, 2) = 1 and adm_way_id <> 9002");
        transaction.Commit();
    }

    int Trips() const
    {
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction.Get(), "select count(*) from msr_trail", rows);
        return VQueryRow(rows, 0).Int(0);
    }

    VLoadedOptions options;
    VReportSampleHome home;
    VScratchFolder out;
    std::shared_ptr<VIBDatabase> database = VReportSampleHome::Connect(home.GetDatabase());
    VMessageBoxRecorder boxes;
    int deleted = 1;
    // November 2026: three trips of the sample at either size, none of the copies.
    const VDateFilter month{true, CalendarDayStart(2026, 11, 1), CalendarDayStart(2026, 11, 30)};
    std::vector<VStatement> statements = {
        {"the main trip list of a month",
         [this] {
             VListTrails list;
             ReadTrailDescriptions(list, database, 0, L"", nullptr, month);
             EXPECT_EQ(list.Count(), 3u);
         }},
        {"the directions with trips",
         [this] {
             VTransactionGuard transaction(*database);
             VIBDataHandlerParameter rows;
             database->ExecuteQuery(transaction.Get(), MAIN_DIRECTIONS_SQL + WITH_TRIPS_CONDITION, rows);
             EXPECT_EQ(rows.GetRowCount(), 1u);
             transaction.Commit();
         }},
        {"the way markers of the a-priori description",
         [this] {
             VWayMarkerList markers;
             EXPECT_TRUE(markers.LoadFromDatabase(*database, DIRECTION, L"1", VDetectOptions()));
         }},
        {"kmsummary.xml over one month and one direction",
         [this] {
             VSelectionParameters selection;
             selection.waySectionsSql = DirectionStatements(DIRECTION, VDirectionCondition::MainWays).ways;
             selection.dates = MakeDateParameters(true, wxDateTime(1, wxDateTime::Nov, 2026),
                                                  wxDateTime(30, wxDateTime::Nov, 2026));
             EXPECT_TRUE(
                 std::filesystem::exists(BuildShippedForm(database, "kmsummary.xml", selection, out.GetPath())));
         }},
        {"oversteps.xml over one month and one direction",
         [this] {
             VSelectionParameters selection;
             selection.waySectionsSql = DirectionStatements(DIRECTION, VDirectionCondition::MainWays).ways;
             selection.dates = MakeDateParameters(true, wxDateTime(1, wxDateTime::Nov, 2026),
                                                  wxDateTime(30, wxDateTime::Nov, 2026));
             EXPECT_TRUE(
                 std::filesystem::exists(BuildShippedForm(database, "oversteps.xml", selection, out.GetPath())));
         }},
        {"deleting one trip",
         [this] {
             // Each run deletes another copy of the same trip.
             const std::wstring name = L"copy" + std::to_wstring(++deleted) + L"_2026_10_13_way1.t6f";
             EXPECT_EQ(DeleteTrailFromDatabase(database, VFileName(name)), L"");
         }},
        // The measure itself: a count of the trips reads every one.
        {COUNT, [this] { EXPECT_GT(Trips(), 0); }},
    };
};

} // namespace

TEST_F(SequentialReadsTest, TheDailyStatementsReadNoMoreRowsAsTheDatabaseGrows)
{
    {
        VTransactionGuard transaction(*database);
        database->ExecuteImmediate(transaction.Get(), "insert into adm_direction (id, code, name, enu_dir_type_id) "
                                                      "values (9002, '24200', 'Вторая', 0)");
        database->ExecuteImmediate(transaction.Get(),
                                   "insert into adm_way (id, adm_direction_id, code) values (9002, 9002, '1')");
        transaction.Commit();
    }
    ASSERT_EQ(Trips(), 5);
    Grow(1, 19);
    ASSERT_EQ(Trips(), 100);
    // The first run reads what the engine then caches: the statements' tables and routines.
    Reads();
    const auto small = Reads();
    Grow(20, 60);
    ASSERT_EQ(Trips(), 398);
    const auto large = Reads();
    for (const VStatement& statement : statements)
    {
        SCOPED_TRACE(statement.what);
        if (statement.what == COUNT)
            EXPECT_GE(large.at(statement.what) - small.at(statement.what), 290);
        else
            EXPECT_EQ(large.at(statement.what), small.at(statement.what));
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
