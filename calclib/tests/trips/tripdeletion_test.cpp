/*
 * Runs the deletion of whole trips and the deletion by data kind against a measurement database,
 * and checks both the returned text and the rows that remain. The fixture's constructor enters
 * three trips through AddTrip; a test may then install a refusing trigger, calls the deletion and
 * reads the state back with Trips, Count and Counters. An empty returned text means success; a
 * failure text starts with the refused SQL statement or with a message naming the trip. The
 * progress windows go to a recorder in the fixture, which has to be read after the call under
 * test.
 */
#include "calclib/trips/tripdeletion.h"

#include "calclib/trips/tripconflict.h"
#include "dblib/tests/fixtures/rowlock.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/tripstatus.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

namespace
{

// Trips "a.t6f", "b.t6f", "c.t6f" of the file names, each with two rows in some measurement
// tables and every counter pair at 7 and a date.
class VTripDeletionTest : public VTestFolder
{
protected:
    // The members are constructed before this body runs, so db can be used here. A database
    // failure becomes a non-fatal test failure with its full text instead of an exception leaving
    // the constructor; the test body still runs after it.
    VTripDeletionTest()
    {
        try
        {
            for (const char* name : {"a.t6f", "b.t6f", "c.t6f"})
                AddTrip(name);
        }
        catch (const VException& failure)
        {
            ADD_FAILURE() << WStringToUtf8(failure.GetFullDescription());
        }
    }

    // Works in two steps because the dependent rows need the id that the database gives the trip:
    // the trip row is inserted first, Id reads its number, and the other inserts are built around
    // that number.
    void AddTrip(const std::string& name)
    {
        std::string columns = "filename";
        std::string values = "'" + name + "'";
        for (const VTripCounterPair& pair : GetTripCounterPairs())
        {
            // Column names and values grow in step: a pair such as opmark_count and opmark_date
            // adds two names here and the two values 7 and the date below. Adding to one list
            // alone makes the insert invalid.
            columns += ", " + pair.CountColumn() + ", " + pair.DateColumn();
            values += ", 7, '2024-06-15 12:00:00'";
        }
        db.Run({"insert into msr_trail (" + columns + ") values (" + values + ")"});
        const std::string id = Id(name);
        std::vector<std::string> rows;
        // Gives two rows for each of the six tables. Only msr_zaz also gets an abscoord, 0 and 1.
        // Its name is compared as a std::string, since == between two const char pointers would
        // compare addresses and not text.
        for (const char* table : {"msr_opmark", "msr_nst_km", "msr_spala_marker", "msr_sections_canting",
                                  "msr_ovr_canting", "msr_zaz"})
            for (int n = 0; n < 2; ++n)
                rows.push_back(std::string("insert into ") + table + " (msr_trail_id" +
                               (table == std::string("msr_zaz") ? ", abscoord) values (" + id + ", " + std::to_string(n)
                                                                : ") values (" + id) +
                               ")");
        // Two plan elements, at start_abs 1 and 2, each with one curve. A curve refers to its
        // element and not to the trip, so three trips give six curves.
        for (int n = 1; n <= 2; ++n)
        {
            rows.push_back("insert into msr_plan_elem (msr_trail_id, start_abs) values (" + id + ", " +
                           std::to_string(n) + ")");
            // Must come after the insert of its plan element: this is an insert from a select, and
            // without a matching element it would add no row and raise no error.
            rows.push_back("insert into msr_curve (msr_plan_elem_id, number_in_trail) select id, 1 from "
                           "msr_plan_elem where msr_trail_id = " + id + " and start_abs = " + std::to_string(n));
        }
        db.Run(rows);
    }

    // The id is returned as text because the callers paste it into SQL statements.
    std::string Id(const std::string& name) const
    {
        return db.SelectOne("select id from msr_trail where filename = '" + name + "'");
    }

    // The number comes back as text, so it is compared with "2" and not with 2. If the trip row is
    // gone, the subquery is null and the count is "0" whatever the table holds, so a zero alone
    // does not prove that rows were deleted.
    std::string Count(const std::string& table, const std::string& name) const
    {
        return db.SelectOne("select count(*) from " + table + " where msr_trail_id = (select id from msr_trail "
                            "where filename = '" + name + "')");
    }

    // Gives the count and the date in this order, a null column reading as "NULL". When no trip
    // has the name, at(0) throws and the test fails there.
    std::vector<std::string> Counters(const std::string& name, const std::string& stem) const
    {
        return db.Select("select " + stem + "_count, " + stem + "_date from msr_trail where filename = '" + name +
                         "'")
            .at(0);
    }

    // Lists the trips in name order with a blank after each name, so two trips read "a.t6f c.t6f "
    // and none gives an empty string. The pattern ends in a percent sign to admit names stored
    // with blanks behind the extension.
    std::string Trips() const
    {
        std::string names;
        for (const auto& row : db.Select("select trim(filename) from msr_trail where filename like '%.t6f%' order by filename"))
            names += row.at(0) + " ";
        return names;
    }

    // Makes statements on the table fail for the trip of the name.
    void RefuseDeletion(const std::string& table, const std::string& condition)
    {
        // The condition is SQL over old, the row about to be deleted, so a single trip can be
        // singled out. The exception and the trigger have fixed names, which a second call in the
        // same database would find taken.
        db.Run({"create exception test_refused 'Удаление запрещено тестом'",
                "create trigger test_refuse for " + table + " before delete as begin if (" + condition +
                    ") then exception test_refused; end"});
    }

    // Puts a folder before the names although msr_trail holds them bare: a deletion that compared
    // the whole path would find no trip. No file is created at these paths.
    static std::vector<VFileName> Files(std::initializer_list<const wchar_t*> names)
    {
        std::vector<VFileName> files;
        for (const wchar_t* name : names)
            files.emplace_back(std::wstring(L"/trips/") + name);
        return files;
    }

    VTripProgressFactory Recording() { return windows.Factory(); }

    VRecordingWindows windows;
    VMeasurementDatabase db;
};

TEST_F(VTripDeletionTest, StoredNameWithTrailingBlanksIsDeleted)
{
    // The stored name now has three trailing blanks while the requested one has none; the deletion
    // finds the row because its statement compares trim(filename).
    db.Run({"update msr_trail set filename = 'b.t6f   ' where filename = 'b.t6f'"});
    EXPECT_EQ(DeleteTrailFromDatabase(db.GetDatabase(), Files({L"b.t6f"})[0]), L"");
    EXPECT_EQ(Trips(), "a.t6f c.t6f ");
    // Count cannot show this, as it looks the trip up by name and the trip is gone. Rows whose
    // trip id has no trip row are counted instead.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_opmark where msr_trail_id not in (select id from msr_trail)"),
              "0")
        << "the trip's rows went by the cascade";
    EXPECT_EQ(Count("msr_opmark", "a.t6f"), "2");
}

TEST_F(VTripDeletionTest, SeveralTripsInOneTransaction)
{
    // The name without a trip is no error: its delete matches no row. It still takes its place in
    // the progress, as the second of three.
    EXPECT_EQ(DeleteTrailsFromDatabase(db.GetDatabase(), Files({L"a.t6f", L"unknown.t6f", L"c.t6f"}), Recording()),
              L"");
    EXPECT_EQ(Trips(), "b.t6f ");
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Удаление поездок из базы");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    // The whole list is compared, so an additional or missing message fails too. The commit is
    // announced once, after the last trip.
    EXPECT_EQ(windows.GetProgress().Messages(0), (std::vector<std::wstring>{L"Поездка 1 из 3: a.t6f", L"Поездка 2 из 3: unknown.t6f",
                                                                L"Поездка 3 из 3: c.t6f", L"Подтверждение транзакции"}));
}

TEST_F(VTripDeletionTest, FailureOfTheSecondTripLeavesAllThree)
{
    // Only the second trip is refused, so a.t6f has already been deleted in the open transaction
    // and has to come back with the rollback.
    RefuseDeletion("msr_trail", "old.filename = 'b.t6f'");
    const std::wstring result =
        DeleteTrailsFromDatabase(db.GetDatabase(), Files({L"a.t6f", L"b.t6f", L"c.t6f"}), Recording());
    // rfind from position 0 can match only at the very start, so a result of 0 means that the text
    // begins with the statement. The database's own message follows after a blank line.
    EXPECT_EQ(result.rfind(L"delete from msr_trail where trim(filename) = ?;\n\n", 0), 0u) << result;
    EXPECT_NE(result.find(L"Удаление запрещено тестом"), std::wstring::npos) << result;
    EXPECT_EQ(Trips(), "a.t6f b.t6f c.t6f ");
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// The whole-trip deletions return their failure to the caller, who shows it; only the partial
// deletion writes it to the log as an error.
// A trip another attachment holds (its trip row, or one of its rows below) ends the commands of
// one transaction after the connection's lock wait with the message naming it; all three stay.
TEST_F(VTripDeletionTest, AHeldTripEndsTheCommandWithItsMessage)
{
    // Sets the lock wait to 1 for this connection. The test runs into the lock four times: two
    // ways of holding the trip, with two commands for each.
    db.GetDatabase()->SetLockWaitSource([] { return 1; });
    const std::string id = Id("b.t6f");
    // The second statement assigns a column to itself: no value changes, yet the update occupies
    // the row. It shows that a held row below the trip stops the deletions as well as a held trip
    // row does.
    for (const std::string& hold : {"update msr_trail set fio = 'другой' where id = " + id,
                                    "update msr_opmark set msr_trail_id = msr_trail_id where id = (select min(id) from "
                                    "msr_opmark where msr_trail_id = " + id + ")"})
    {
        // The holder needs an attachment of its own, so that its uncommitted update stands against
        // the connection under test as another user's.
        auto other = std::make_shared<VIBDatabase>();
        other->Connect("", db.GetPath().c_str(), "SYSDBA", "", true);
        VRowLock held(other, hold);
        // Both commands run to their end while the row is held. The texts are kept and compared
        // after the release, so the reads that follow no longer meet the lock.
        const std::vector<std::wstring> results = {
            DeleteTrailsFromDatabase(db.GetDatabase(), Files({L"a.t6f", L"b.t6f", L"c.t6f"}), Recording()),
            DeleteTrailDataKinds(db.GetDatabase(), Files({L"a.t6f", L"b.t6f", L"c.t6f"}), {4}, Recording())};
        EXPECT_FALSE(held.WasForced()) << hold;
        held.Release();
        for (const std::wstring& result : results)
        {
            EXPECT_EQ(result.rfind(L"Поездку b.t6f ", 0), 0u) << WStringToUtf8(result);
            EXPECT_NE(result.find(L"изменяет другой пользователь (конфликт блокировок)"), std::wstring::npos)
                << WStringToUtf8(result);
        }
        EXPECT_EQ(Trips(), "a.t6f b.t6f c.t6f ") << hold;
        // a.t6f stands before the held trip in the list. Its two rows and its count of 7 show that
        // work done ahead of the conflict was undone.
        EXPECT_EQ(Count("msr_opmark", "a.t6f"), "2") << hold;
        EXPECT_EQ(Counters("a.t6f", "opmark").at(0), "7") << hold;
        EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
    }
}

TEST_F(VTripDeletionTest, WholeTripFailureIsReturnedWithoutAnErrorInTheLog)
{
    RefuseDeletion("msr_trail", "old.filename = 'b.t6f'");
    const std::wstring statement = L"delete from msr_trail where trim(filename) = ?;";
    const std::wstring one = DeleteTrailFromDatabase(db.GetDatabase(), Files({L"b.t6f"})[0]);
    EXPECT_EQ(one.rfind(statement + L"\n\n", 0), 0u) << one;
    EXPECT_NE(one.find(L"Удаление запрещено тестом"), std::wstring::npos) << one;
    // A list of one trip must give exactly the text of the single deletion, so a caller can treat
    // both functions alike.
    const std::wstring several = DeleteTrailsFromDatabase(db.GetDatabase(), Files({L"b.t6f"}), Recording());
    EXPECT_EQ(several, one);
    EXPECT_FALSE(Logged(statement));
    EXPECT_EQ(Trips(), "a.t6f b.t6f c.t6f ");
}

// With no files there is nothing to do and the result is success, even when kinds are given.
TEST_F(VTripDeletionTest, EmptyListsSucceed)
{
    EXPECT_EQ(DeleteTrailsFromDatabase(db.GetDatabase(), {}, Recording()), L"");
    EXPECT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {}, {0, 4}, Recording()), L"");
    EXPECT_EQ(Trips(), "a.t6f b.t6f c.t6f ");
}

TEST_F(VTripDeletionTest, MarksOfOperatorAndSleepersWithTheirCounters)
{
    // Kind 4 empties three tables and resets two counter pairs, opmark and spala_marker, to 0 and
    // null. The zaz rows and counters, and the trip b.t6f, are the control that nothing else was
    // touched.
    EXPECT_EQ(DeleteTrailDataKinds(db.GetDatabase(), Files({L"a.t6f", L"unknown.t6f"}), {4}, Recording()), L"");
    for (const char* table : {"msr_opmark", "msr_nst_km", "msr_spala_marker"})
    {
        EXPECT_EQ(Count(table, "a.t6f"), "0") << table;
        EXPECT_EQ(Count(table, "b.t6f"), "2") << table;
    }
    EXPECT_EQ(Count("msr_zaz", "a.t6f"), "2");
    EXPECT_EQ(Counters("a.t6f", "opmark"), (std::vector<std::string>{"0", "NULL"}));
    EXPECT_EQ(Counters("a.t6f", "spala_marker"), (std::vector<std::string>{"0", "NULL"}));
    EXPECT_EQ(Counters("a.t6f", "zaz"), (std::vector<std::string>{"7", "2024-06-15 12:00:00"}));
    EXPECT_EQ(Counters("b.t6f", "opmark"), (std::vector<std::string>{"7", "2024-06-15 12:00:00"}));
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Частичное удаление измерительных данных");
    EXPECT_EQ(windows.GetWindows()[0].levels, 2u);
    EXPECT_EQ(windows.GetProgress().Messages(0).back(), L"Завершение");
}

TEST_F(VTripDeletionTest, CantingTablesAlone)
{
    // Kind 12 empties two tables that share the single counter pair pr_ngr.
    EXPECT_EQ(DeleteTrailDataKinds(db.GetDatabase(), Files({L"b.t6f"}), {12}, Recording()), L"");
    EXPECT_EQ(Count("msr_sections_canting", "b.t6f"), "0");
    EXPECT_EQ(Count("msr_ovr_canting", "b.t6f"), "0");
    EXPECT_EQ(Count("msr_opmark", "b.t6f"), "2");
    EXPECT_EQ(Counters("b.t6f", "pr_ngr"), (std::vector<std::string>{"0", "NULL"}));
    EXPECT_EQ(Counters("b.t6f", "opmark"), (std::vector<std::string>{"7", "2024-06-15 12:00:00"}));
}

// Every kind names the tables its deletion empties: none reports success and leaves its rows.
TEST_F(VTripDeletionTest, EveryKindHasTablesToDelete)
{
    // Fatal, because the list is indexed by kind number below and a shorter list would be read
    // past its end.
    ASSERT_EQ(GetTripDataKinds().size(), static_cast<std::size_t>(TRIP_DATA_KIND_COUNT));
    for (const VTripDataKind& kind : GetTripDataKinds())
        EXPECT_FALSE(kind.deletedTables.empty()) << kind.kind;
    EXPECT_EQ(GetTripDataKinds()[18].deletedTables, std::vector<std::string>{"msr_railgap"});
}

TEST_F(VTripDeletionTest, PlanElementsTakeTheirCurvesWithThem)
{
    EXPECT_EQ(DeleteTrailDataKinds(db.GetDatabase(), Files({L"c.t6f"}), {1}, Recording()), L"");
    EXPECT_EQ(Count("msr_plan_elem", "c.t6f"), "0");
    // Two remaining trips with two elements and one curve each make 4.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_curve c join msr_plan_elem e on e.id = c.msr_plan_elem_id "
                           "join msr_trail t on t.id = e.msr_trail_id where t.filename in ('a.t6f', 'b.t6f')"),
              "4")
        << "the other trips' curves stay";
    EXPECT_EQ(db.SelectOne("select count(*) from msr_curve where msr_plan_elem_id not in (select id from msr_plan_elem)"),
              "0");
    EXPECT_EQ(Counters("c.t6f", "crv"), (std::vector<std::string>{"0", "NULL"}));
}

TEST_F(VTripDeletionTest, FailingStatementUndoesTheWholeCall)
{
    // The trigger refuses only rows of b.t6f, so the deletions made before it, those of a.t6f
    // included, must be undone. Comparing snapshots covers the tables of both kinds at once.
    RefuseDeletion("msr_nst_km", "old.msr_trail_id = (select id from msr_trail where filename = 'b.t6f')");
    const auto before = TakeMeasurementSnapshot(*db.GetDatabase());
    const std::wstring result = DeleteTrailDataKinds(db.GetDatabase(), Files({L"a.t6f", L"b.t6f"}), {0, 4}, Recording());
    EXPECT_EQ(result.rfind(L"delete from msr_nst_km where msr_trail_id = ?;\n\n", 0), 0u) << result;
    EXPECT_NE(result.find(L"Удаление запрещено тестом"), std::wstring::npos) << result;
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(VTripDeletionTest, ResetDatesAreFilledAgainByTheTripStatus)
{
    // The status reads a real file, so one is written under the name of the stored trip. The
    // deletion is given another folder, but the name alone links both calls to the same trip row.
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    spec.listItems[21] = {{10600, 1}, {10700, 1}};
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("a.t6f"), spec);
    EXPECT_EQ(DeleteTrailDataKinds(db.GetDatabase(), Files({L"a.t6f"}), {4}, Recording()), L"");
    // The other dates are later than the file's blocks; the operator marks have no date now.
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), VFileName(Path("a.t6f"))), (VTripDataKinds{4, 18, 19, 20, 21}));
    // GetTrailDataToUpdate also writes: it fills the null dates with one second before the trip's
    // start, so a start at 12:00:00 gives 11:59:59. The counters must therefore be read after that
    // call.
    const std::string fallback = VTime(trip.startTime.ToTimeT() - 1).ToString();
    EXPECT_EQ(Counters("a.t6f", "opmark"), (std::vector<std::string>{"0", fallback}));
    EXPECT_EQ(Counters("a.t6f", "spala_marker"), (std::vector<std::string>{"0", fallback}));
}

} // namespace
