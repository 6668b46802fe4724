/*
 * Checks VStationOperatorMarkData, which reads a trip's operator marks from the database, shows
 * them in coordinate order and writes moves, insertions and deletions back. Edits run in the
 * chart's transaction, so other connections see them after its commit. Tests that only show marks
 * use the shared database, and those that edit work on a copy. Results are checked twice: in the
 * provider's list and by a query on the table itself.
 */
#include "grlib/providers/stationoperatormarkdata.h"

#include "baselib/core/exception.h"
#include "dblib/connection/database.h"
#include "grlib/actions/action.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The fixture trip of the operator marks.
const wchar_t* const MARKS_TRAIL = L"8001";

// Execute counts even when disabled, so a run count of 0 shows that the provider asked IsEnabled
// first.
class VCountingAction : public VAction
{
public:
    void Execute() override { ++runs; }
    bool IsEnabled() const override { return enabled; }

    int runs = 0;
    bool enabled = true;
};

struct VMarkRow
{
    double x;
    std::int64_t id;
    std::int64_t type;
    std::wstring label;
};

class StationOperatorMarkDataTest : public VStationTripTest
{
protected:
    // The database is left to each test, which connects to the shared one or to the copy as it
    // needs.
    void SetUp() override { OpenStationTrip("so_marks.r6f"); }

    // A copy of the test database, the chart's transaction on it and the provider of the trip.
    void OpenForEditing()
    {
        // Drops the provider from an earlier call before the database and transaction it was built
        // on are replaced.
        marks.reset();
        Connect(copy.Connect());
        marks = std::make_unique<VStationOperatorMarkData>(database, transaction, dataSet, MARKS_TRAIL);
        marks->SetChangeAction(action);
    }

    void ExpectMarks(const std::vector<VMarkRow>& expected) const
    {
        ASSERT_EQ(marks->GetCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(marks->GetX(i), expected[i].x) << i;
            // The flags pack the mark's id into the high 32 bits and its type number into the low
            // ones: 8001 << 32 | 100 for the mark at 300.
            EXPECT_EQ(marks->GetFlags(i), (std::uint64_t(expected[i].id) << 32) | std::uint64_t(expected[i].type)) << i;
            EXPECT_EQ(marks->GetLabel(i), expected[i].label) << i;
        }
    }

    // The stored coordinates of the trip's marks of a type number, by coordinate, read in the
    // transaction given.
    std::vector<double> StoredUserMarks(VIBDatabase& connection, VIBTransaction& reader) const
    {
        // Goes past the provider to the table. With another connection and its transaction it
        // shows what is visible from outside.
        VIBDataHandlerParameter rows;
        connection.ExecuteQuery(reader,
                                "select m.abscoord from stw_opmark m inner join enu_opmark_type t on "
                                "t.id = m.enu_opmark_type_id where m.stw_trail_id = 8001 and t.number = 100 "
                                "order by m.abscoord",
                                rows);
        std::vector<double> result;
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            result.push_back(rows.GetValue(i, 0).GetDouble());
        return result;
    }
    // Reads in the chart's own transaction, which sees edits that are not yet committed.
    std::vector<double> StoredUserMarks() const { return StoredUserMarks(*database, *transaction); }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VCountingAction> action = std::make_shared<VCountingAction>();
    std::unique_ptr<VStationOperatorMarkData> marks;
};

// Marks of the types 14 and 15 (at 200 and 250) are left out.
const std::vector<VMarkRow> FIXTURE_MARKS = {
    {100, 8002, 1, L"М"}, {300, 8001, 100, L"М"}, {400, 8006, 5, L"К"}, {500, 8005, 100, L"М"}};

TEST_F(StationOperatorMarkDataTest, ShowsTheTripsMarksByCoordinateOnTheProfile)
{
    ConnectShared();
    marks = std::make_unique<VStationOperatorMarkData>(database, transaction, dataSet, MARKS_TRAIL);
    ExpectMarks(FIXTURE_MARKS);
    for (std::size_t i = 0; i < marks->GetCount(); ++i)
    {
        // The profile is the frame index: four frames a metre.
        EXPECT_EQ(marks->GetY(i), 4 * FIXTURE_MARKS[i].x) << i;
        // Marks of type 100 are the user's own and can be edited; the fixture's marks of types 1
        // and 5 cannot.
        EXPECT_EQ(marks->IsEditable(i), FIXTURE_MARKS[i].type == 100) << i;
        EXPECT_EQ(marks->GetSizeX(i), 0);
        EXPECT_EQ(marks->GetLabelX(i), L"");
    }
    // The marks lie between 100 and 500, yet the bounds do not reflect them: the Y range is
    // inverted and the X bounds are 0.
    EXPECT_EQ(marks->GetMinY(), DBL_MAX);
    EXPECT_EQ(marks->GetMaxY(), -DBL_MAX);
    EXPECT_EQ(marks->GetMinX(), 0);
    EXPECT_EQ(marks->GetMaxX(), 0);
    EXPECT_THROW(marks->GetX(4), std::out_of_range);
}

TEST_F(StationOperatorMarkDataTest, ATripWithoutFramesTakesTheYOfTheQuery)
{
    OpenTripWithoutFrames("so_marks.r6f");
    ConnectShared();
    marks = std::make_unique<VStationOperatorMarkData>(database, transaction, dataSet, MARKS_TRAIL);
    ASSERT_EQ(marks->GetCount(), FIXTURE_MARKS.size());
    for (std::size_t i = 0; i < marks->GetCount(); ++i)
        EXPECT_EQ(marks->GetY(i), 0) << i;
}

TEST_F(StationOperatorMarkDataTest, OnlyTheNumberOfATrailStandsForTheTrail)
{
    ConnectShared();
    // Text that is not purely digits, even with just a leading space, gives an empty list without
    // an error. Put into the query as it stands, "8001 or 1=1" would widen its condition.
    for (const wchar_t* trail : {L"NULL", L"", L"8001 or 1=1", L"8001)", L" 8001"})
    {
        const VStationOperatorMarkData none(database, transaction, dataSet, trail);
        EXPECT_EQ(none.GetCount(), 0u) << WStringToUtf8(trail);
    }
}

TEST_F(StationOperatorMarkDataTest, AMissingDataSetIsRefused)
{
    ConnectShared();
    try
    {
        VStationOperatorMarkData none(database, transaction, nullptr, MARKS_TRAIL);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
    }
}

TEST_F(StationOperatorMarkDataTest, AMovedUserMarkIsStoredAtTheExactCoordinate)
{
    // Six significant digits would store 123457 and 1234.57.
    for (const double x : {123456.78, 1234.5678, 0.125})
    {
        // Connects anew for each value: the last move was not committed, so index 1 is again the
        // user mark at 300.
        OpenForEditing();
        marks->UpdateItem(1, x, 77);
        // The other user mark stays at 500 and the query sorts by coordinate, hence min and max.
        // The doubles are compared exactly, so lost digits would fail.
        EXPECT_EQ(StoredUserMarks(), (std::vector<double>{std::min(x, 500.0), std::max(x, 500.0)})) << x;
        EXPECT_EQ(action->runs, 1) << x;
        action->runs = 0;
    }
}

TEST_F(StationOperatorMarkDataTest, MovedAndDeletedMarksAreReadAgainInCoordinateOrder)
{
    OpenForEditing();
    // The move from 300 to 450 passes the mark at 400, so the moved mark goes from index 1 to
    // index 2. An index held from before an edit may name another mark afterwards.
    marks->UpdateItem(1, 450, 0);
    ExpectMarks({{100, 8002, 1, L"М"}, {400, 8006, 5, L"К"}, {450, 8001, 100, L"М"}, {500, 8005, 100, L"М"}});
    marks->DeleteItem(3);
    ExpectMarks({{100, 8002, 1, L"М"}, {400, 8006, 5, L"К"}, {450, 8001, 100, L"М"}});
    EXPECT_EQ(StoredUserMarks(), (std::vector<double>{450}));
    EXPECT_EQ(action->runs, 2);
}

TEST_F(StationOperatorMarkDataTest, MarksOfOtherTypesIgnoreMovesAndDeletes)
{
    OpenForEditing();
    // Indices 0 and 2 are the marks of types 1 and 5. Their edits are dropped without an
    // exception, and the change action does not run.
    for (const std::size_t i : {0u, 2u})
    {
        marks->UpdateItem(i, 777, 0);
        marks->DeleteItem(i);
    }
    ExpectMarks(FIXTURE_MARKS);
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(*transaction,
                           "select count(*) from stw_opmark where stw_trail_id = 8001 and abscoord in (100, 400)",
                           rows);
    EXPECT_EQ(rows.GetValue(0, 0).GetInt64(), 2);
    EXPECT_EQ(action->runs, 0);
}

TEST_F(StationOperatorMarkDataTest, AnInsertedMarkIsAUserMarkOfTheTripAndRunsNoAction)
{
    OpenForEditing();
    // Of these arguments the coordinate is what shows in the result: the height is stored as 0,
    // the label is the type's own and the type number is 100, whatever is passed. The mark lands
    // at index 2, between 300 and 400.
    marks->InsertItem(350.5, 12, 3, 4, L"метка", 7);
    ASSERT_EQ(marks->GetCount(), 5u);
    EXPECT_EQ(marks->GetX(2), 350.5);
    EXPECT_TRUE(marks->IsEditable(2));
    EXPECT_EQ(marks->GetLabel(2), L"М");
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(*transaction,
                           "select t.number, m.height from stw_opmark m inner join enu_opmark_type t on "
                           "t.id = m.enu_opmark_type_id where m.stw_trail_id = 8001 and m.abscoord = 350.5",
                           rows);
    ASSERT_EQ(rows.GetRowCount(), 1u);
    EXPECT_EQ(rows.GetValue(0, 0).GetInt64(), 100);
    EXPECT_EQ(rows.GetValue(0, 1).GetDouble(), 0);
    EXPECT_EQ(action->runs, 0);
}

TEST_F(StationOperatorMarkDataTest, NoInsertForATripThatIsNotInTheDatabase)
{
    Connect(copy.Connect());
    VStationOperatorMarkData none(database, transaction, dataSet, L"NULL");
    // Without a trail number there is nothing to attach the mark to, so the insert throws, and the
    // query below confirms that no row without a trail was left behind.
    EXPECT_THROW(none.InsertItem(350, 0, 0, 0, L"", 0), VException);
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(*transaction, "select count(*) from stw_opmark where stw_trail_id is null", rows);
    EXPECT_EQ(rows.GetValue(0, 0).GetInt64(), 0);
}

TEST_F(StationOperatorMarkDataTest, TheChangeActionRunsOnlyWhenEnabled)
{
    OpenForEditing();
    action->enabled = false;
    // 310 is still before the mark at 400, so index 1 names the same mark in the delete that
    // follows. Both edits are stored although the action is disabled.
    marks->UpdateItem(1, 310, 0);
    marks->DeleteItem(1);
    EXPECT_EQ(action->runs, 0);
    EXPECT_EQ(StoredUserMarks(), (std::vector<double>{500}));
}

TEST_F(StationOperatorMarkDataTest, AFailedEditKeepsTheMarksAndRunsNoAction)
{
    OpenForEditing();
    // The chart's transaction is gone: every statement in it fails.
    database->Rollback(*transaction);
    // Indices 1 and 3 are user marks, so these calls do reach the database; on a mark of another
    // type they would return quietly.
    EXPECT_THROW(marks->UpdateItem(1, 310, 0), VException);
    EXPECT_THROW(marks->DeleteItem(3), VException);
    EXPECT_THROW(marks->InsertItem(310, 0, 0, 0, L"", 0), VException);
    EXPECT_THROW(marks->Refresh(), VException);
    // The list shown survives a failed Refresh as well, so the old marks must not be dropped
    // before the new ones have been read.
    ExpectMarks(FIXTURE_MARKS);
    EXPECT_EQ(action->runs, 0);
}

TEST_F(StationOperatorMarkDataTest, OtherConnectionsSeeTheEditsOnlyOnceTheChartCommits)
{
    OpenForEditing();
    marks->UpdateItem(1, 310.25, 0);
    marks->InsertItem(620, 0, 0, 0, L"", 0);
    // After the insertion at 620 the list has five marks, and index 3 is still the one at 500.
    marks->DeleteItem(3);

    const std::shared_ptr<VIBDatabase> other = copy.Connect();
    VIBTransaction before;
    other->StartReadOnlyTransaction(before);
    // The chart has not committed yet, so the second connection still finds the fixture's two user
    // marks.
    EXPECT_EQ(StoredUserMarks(*other, before), (std::vector<double>{300, 500}));
    other->Rollback(before);

    database->Commit(*transaction);
    // The second look uses a new transaction, begun after the commit.
    VIBTransaction after;
    other->StartReadOnlyTransaction(after);
    EXPECT_EQ(StoredUserMarks(*other, after), (std::vector<double>{310.25, 620}));
    other->Rollback(after);
}

} // namespace
