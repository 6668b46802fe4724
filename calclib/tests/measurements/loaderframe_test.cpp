/*
 * Checks the building blocks of a measurement loader: clearing a trip's rows, resetting its
 * counters, inserting rows, refreshing the counters, and reporting progress with stop requests.
 * The database steps return an empty text on success, or else the failed statement followed by a
 * blank line and the reason, so a loader can pass a failure straight on. LoadSlopes chains them in
 * the order a loader needs, and several tests run it against real tables. The progress tests need
 * no database: a recording box keeps the calls it receives, and they are compared with the
 * expected sequence.
 */
#include "calclib/measurements/loaderframe.h"

#include "calclib/dataset/dataset.h"
#include "calclib/measurements/trailheader.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{

// Gives a test two trips that have headers but no measurements, and an open transaction. The
// second trip lets a test show that loading one trip leaves the other's rows alone.
class LoaderFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = db.GetDatabase();
        for (const char* name : {"a.t6f", "b.t6f"})
        {
            // A local transaction that hides the member of the same name. It is committed for each
            // header, so both trips exist for good before the test's own transaction begins.
            VIBTransaction transaction;
            database->StartTransaction(transaction);
            ASSERT_EQ(AddTrailHeader(database, transaction, WriteMeasurementTrip(db.TripPath(name))), L"");
            trips.push_back(GetTrailId(database, transaction, Utf8ToWString(name)));
            database->Commit(transaction);
        }
        // Started last and left open, so a test can call the loader steps at once.
        database->StartTransaction(transaction);
    }

    void TearDown() override
    {
        // A test may have committed already and left no transaction open; the handle tells whether
        // there is still something to roll back.
        if (transaction.handle)
            database->Rollback(transaction);
    }

    // Declared first and so destroyed last, after the pointer to its database has been released.
    VMeasurementDatabase db;
    std::shared_ptr<VIBDatabase> database;
    // Ids in the order of the names: trips[0] is a.t6f and trips[1] is b.t6f.
    std::vector<std::int64_t> trips;
    // Shared by SetUp, the test and TearDown. After a commit a test has to start it again before
    // its next statement.
    VIBTransaction transaction;
};

// A loader of slope changes written with the frame: clearing, counters, one row per item with a
// counter message, stop requests, the refresh. Its rows are the values given.
std::wstring LoadSlopes(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction, std::int64_t tripId,
                        VProgressBox* box, const std::vector<double>& values)
{
    VLoaderProgress progress(box);
    progress.Start(L"Очистка таблицы уклонов");
    // Old rows go first, which makes a repeated load replace them instead of adding to them. The
    // counters are reset only if this succeeded, so the first failure is the one returned.
    std::wstring failure = ClearTripRows(*database, transaction, "msr_uklon", tripId);
    if (failure.empty())
        failure = ResetCounters(*database, transaction, "uklon", tripId);
    if (!failure.empty())
        return failure;
    progress.BeginItems(L"Загрузка уклонов", static_cast<int>(values.size()));
    // One builder serves all the rows; Reset at the top of the pass drops the columns of the row
    // before.
    VSqlRowBuilder row;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // The counter is shown before the stop is asked for, so the item at which the loader stops
        // still appears in the messages although its row is not written.
        progress.CountedItem(static_cast<int>(i));
        // Leaves without refreshing the counters and without touching the transaction: the rows
        // written so far stay in it, and the caller decides whether to commit or roll back.
        if (progress.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        row.Reset("msr_uklon");
        row.AddInt("msr_trail_id", tripId);
        row.AddDouble("val", values[i], 6);
        // The emoji lies outside the characters the column keeps; a test below expects it back as
        // a single question mark.
        row.AddWString("name_len", L"Уклон 😀 " + std::to_wstring(i));
        failure = InsertRow(*database, transaction, row);
        if (!failure.empty())
            return failure;
    }
    // Must come last, because the count is taken by a query over the rows just inserted in this
    // same transaction.
    return RefreshCounters(*database, transaction, "uklon", CountTripRowsSql("msr_uklon", tripId), tripId);
}

} // namespace

// Pins the texts themselves. OPERATION_CANCELED_TEXT is a marker that a loader returns in place of
// an error text, so a stop can be told from a failure by comparing strings.
TEST(LoaderFrameTexts, Constants)
{
    EXPECT_EQ(MEASUREMENTS_ROLLBACK_TEXT, L"Откат измерений");
    EXPECT_EQ(OPERATION_INTERRUPTED_TEXT, L"Операция прервана");
    EXPECT_EQ(UNKNOWN_EXCEPTION_TEXT, L"Неизвестное исключение");
    EXPECT_EQ(LOADER_TEXT_SEPARATOR, L"\n\n");
    EXPECT_EQ(OPERATION_CANCELED_TEXT, L"__OPERATION_CANCELED__");
}

TEST(LoaderProgress, ProtocolOnLineZero)
{
    VRecordedProgressBox recorded;
    VLoaderProgress progress(recorded.GetBox());
    EXPECT_TRUE(progress.IsShown());
    progress.Start(L"Очистка");
    progress.Message(L"Подготовка запроса");
    progress.BeginItems(L"Загрузка", 3);
    progress.Item(0);
    progress.CountedItem(1);
    EXPECT_FALSE(progress.IsStopRequested());
    // The order matters as much as the calls. Start sets the position and the message and then
    // updates, while Message changes the text without an update. CountedItem(1) writes its text,
    // moves to position 1 and updates last, so text and position appear together.
    const std::vector<VProgressCall> expected = {
        {"SetPosition", 0, 0, L""},
        {"SetMessage", 0, 0, L"Очистка"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Подготовка запроса"},
        {"SetMessage", 0, 0, L"Загрузка"},
        {"SetRange", 0, 3, L""},
        {"SetPosition", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка :: запись 1 из 3"},
        {"SetPosition", 0, 1, L""},
        {"Update", 0, 0, L""},
        {"GetStopFlag", 0, 0, L""},
    };
    EXPECT_EQ(recorded.GetProgress().GetCalls(), expected);
}

// Covers both ways of having nothing to report to: a null pointer, and a box object that holds no
// interface. A loader can therefore make the same calls without checking first.
TEST(LoaderProgress, WithoutABoxOrInterfaceNothingIsCalledAndNothingStops)
{
    VProgressBox empty;
    // The cast is needed because the braces must hold elements of one type; a bare nullptr next to
    // a VProgressBox* would not compile.
    for (VProgressBox* box : {static_cast<VProgressBox*>(nullptr), &empty})
    {
        VLoaderProgress progress(box);
        EXPECT_FALSE(progress.IsShown());
        progress.Start(L"a");
        progress.BeginItems(L"b", 2);
        progress.Item(0);
        progress.CountedItem(1);
        progress.CountedItemOncePerSecond(1);
        EXPECT_FALSE(progress.IsStopRequested());
    }
}

TEST(LoaderProgress, CounterAtMostOncePerSecond)
{
    VRecordedProgressBox recorded;
    VLoaderProgress progress(recorded.GetBox());
    progress.BeginItems(L"Загрузка отступлений", 100000);
    // Drops what BeginItems recorded, so the first message found below comes from an item.
    recorded.GetProgress().Clear();
    for (int i = 0; i < 1000; ++i)
        progress.CountedItemOncePerSecond(i);
    // The first item always shows; a second boundary crossed in the loop may show one more.
    const std::vector<std::wstring> messages = recorded.GetProgress().Messages(0);
    // A fatal check, because messages[0] is read two lines below.
    ASSERT_GE(messages.size(), 1u);
    EXPECT_LE(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"Загрузка отступлений :: запись 0 из 100000");
    // Waits longer than the one-second interval, so the next call has to show its item whenever
    // the last one was shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    progress.CountedItemOncePerSecond(1000);
    EXPECT_EQ(recorded.GetProgress().Messages(0).back(), L"Загрузка отступлений :: запись 1000 из 100000");
    EXPECT_EQ(recorded.GetProgress().GetCalls().back().operation, "Update");
}

// The box gives its go-ahead twice and then asks to stop; the request stays in force when it is
// asked for again.
TEST(LoaderProgress, StopAfterAnItemCount)
{
    VRecordedProgressBox recorded;
    recorded.GetProgress().StopAfter(2);
    VLoaderProgress progress(recorded.GetBox());
    EXPECT_FALSE(progress.IsStopRequested());
    EXPECT_FALSE(progress.IsStopRequested());
    EXPECT_TRUE(progress.IsStopRequested());
    EXPECT_TRUE(progress.IsStopRequested());
}

// Loading the same three values twice must leave three rows, not six, and a count of 3, while the
// second trip stays exactly as it was.
TEST_F(LoaderFrameTest, ALoaderWrittenTwiceLeavesOneSetOfRowsAndTrueCounters)
{
    // The other trip gets rows of its own first; if it were empty, a clearing that ignored the
    // trip id would go unnoticed.
    ASSERT_EQ(LoadSlopes(database, transaction, trips[1], nullptr, {9, 8}), L"");
    // The snapshot is given the database and not this transaction, so the rows have to be
    // committed before they can be seen.
    database->Commit(transaction);
    const VMeasurementSnapshot other = TakeMeasurementSnapshot(*database, trips[1]);

    for (int load = 0; load < 2; ++load)
    {
        database->StartTransaction(transaction);
        ASSERT_EQ(LoadSlopes(database, transaction, trips[0], nullptr, {1.5, 2.5, 3.5}), L"") << load;
        database->Commit(transaction);
    }
    const VMeasurementSnapshot snapshot = TakeMeasurementSnapshot(*database, trips[0]);
    ASSERT_EQ(snapshot.count("msr_uklon"), 1u);
    const std::vector<std::string>& rows = snapshot.at("msr_uklon");
    ASSERT_EQ(rows.size(), 3u);
    // The snapshot writes the trip's file name in place of its id, which keeps the text the same
    // whatever ids the database handed out.
    EXPECT_NE(rows[0].find("msr_trail_id=trip a.t6f"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("name_len=Уклон ? 0"), std::string::npos) << rows[0];
    EXPECT_EQ(db.SelectOne("select uklon_count from msr_trail where id = " + std::to_string(trips[0])), "3");
    // The date is the load's local time.
    const std::string date = db.SelectOne("select uklon_date from msr_trail where id = " + std::to_string(trips[0]));
    // The first ten characters are the date part, in the form yyyy-mm-dd; the time of day is not
    // compared.
    EXPECT_EQ(date.substr(0, 10), WStringToUtf8(VTime::CurrentTime().FormatDateISO())) << date;
    EXPECT_EQ(TakeMeasurementSnapshot(*database, trips[1]), other);

    // Nothing to write: no rows, count 0, a date.
    database->StartTransaction(transaction);
    // An empty list still clears the three rows of the loads before and refreshes the counters, so
    // the trip reads as loaded with nothing found, not as never loaded.
    ASSERT_EQ(LoadSlopes(database, transaction, trips[0], nullptr, {}), L"");
    database->Commit(transaction);
    EXPECT_EQ(db.Select("select uklon_count, case when uklon_date is null then 0 else 1 end from msr_trail where id = " +
                        std::to_string(trips[0]))[0],
              (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(TakeMeasurementSnapshot(*database, trips[1]), other);
}

TEST_F(LoaderFrameTest, AStopRequestEndsTheLoaderWithTheCancellationText)
{
    VRecordedProgressBox recorded;
    // The first question, at item 0, is answered no and the second, at item 1, yes, so exactly one
    // of the three rows is written.
    recorded.GetProgress().StopAfter(1);
    EXPECT_EQ(LoadSlopes(database, transaction, trips[0], recorded.GetBox(), {1, 2, 3}), OPERATION_CANCELED_TEXT);
    // One row written before the stop, and the counters stay reset.
    VIBDataHandlerParameter rows;
    // Runs in the loader's own transaction, since nothing has been committed. The join yields one
    // line per slope row with the same trip columns, and max folds these into one value beside the
    // count.
    database->ExecuteQuery(transaction,
                           "select count(*), max(t.uklon_count), max(t.uklon_date) from msr_uklon u join msr_trail t "
                           "on t.id = u.msr_trail_id where t.id = " + std::to_string(trips[0]),
                           rows);
    EXPECT_EQ(rows.GetValue(0, 0).GetInt64(), 1);
    // A reset counter holds 0 while its date is null, which differs from a finished load of
    // nothing: that one has 0 and a date.
    EXPECT_EQ(rows.GetValue(0, 1).GetInt64(), 0);
    EXPECT_TRUE(rows.GetValue(0, 2).IsNull());
    EXPECT_EQ(recorded.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Очистка таблицы уклонов", L"Загрузка уклонов",
                                         L"Загрузка уклонов :: запись 0 из 3", L"Загрузка уклонов :: запись 1 из 3"}));
}

TEST_F(LoaderFrameTest, AFailingStatementGivesItsTextABlankLineAndTheServerText)
{
    // Marks the place in the log, so that the search below sees only what this failure wrote.
    const std::size_t mark = LogMark();
    const std::wstring failure = ClearTripRows(*database, transaction, "msr_no_such_table", trips[0]);
    const std::wstring statement = L"delete from msr_no_such_table where msr_trail_id = " + std::to_wstring(trips[0]) +
                                   L";";
    EXPECT_EQ(failure, statement + L"\n\n" + database->GetErrorTextW());
    // The statement has the name in lower case, so finding it in capitals shows that the server's
    // own text is included: Firebird reports unquoted names in upper case.
    EXPECT_NE(failure.find(L"MSR_NO_SUCH_TABLE"), std::wstring::npos) << failure;
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, statement));

    // A statement the layer refuses before sending it does not repeat the server's earlier text.
    VSqlRowBuilder row;
    row.Reset("msr_uklon");
    // 40000 characters exceed what a Firebird varchar can hold, 32765 bytes.
    row.AddString("name_len", std::string(40000, 'x'));
    const std::wstring refused = InsertRow(*database, transaction, row);
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // beginning. The value appears as a question mark, which keeps long strings out of the error
    // text.
    EXPECT_EQ(refused.rfind(L"insert into msr_uklon (name_len) values (?);\n\n", 0), 0u) << refused;
    EXPECT_EQ(refused.find(L"MSR_NO_SUCH_TABLE"), std::wstring::npos) << refused;
    EXPECT_NE(refused.find(L"40000"), std::wstring::npos) << refused;
}

// The id comes from the insert statement itself, so no second query is needed to find the new row.
TEST_F(LoaderFrameTest, ARowReturnsItsNewIdFromTheInsert)
{
    VSqlRowBuilder row;
    row.Reset("msr_uklon");
    row.AddInt("msr_trail_id", trips[0]);
    row.AddDouble("val", 1, 6);
    // Numbers are written into the text in parentheses, a double with the number of decimals asked
    // for: 1 with six decimals becomes (1.000000).
    EXPECT_EQ(InsertReturningIdSql(row), "insert into msr_uklon (msr_trail_id, val) values ((" +
                                             std::to_string(trips[0]) + "), (1.000000)) returning id;");
    std::int64_t first = 0;
    std::int64_t second = 0;
    ASSERT_EQ(InsertRowReturningId(*database, transaction, row, first), L"");
    // Without a Reset the new column joins the two already there, so the second insert has three
    // columns and a different statement text from the first.
    row.AddDouble("abscoord", 2, 6);
    ASSERT_EQ(InsertRowReturningId(*database, transaction, row, second), L"");
    EXPECT_GT(first, 0);
    // Ids come one after another because no other insert into the table runs between the two.
    EXPECT_EQ(second, first + 1);

    VSqlRowBuilder wrong;
    wrong.Reset("msr_uklon");
    wrong.AddInt("no_such_column", 1);
    // An arbitrary value that shows whether the argument was touched: after a failed insert it
    // must still be 77.
    std::int64_t kept = 77;
    const std::wstring failure = InsertRowReturningId(*database, transaction, wrong, kept);
    EXPECT_EQ(failure.rfind(L"insert into msr_uklon (no_such_column) values ((1)) returning id;\n\n", 0), 0u)
        << failure;
    EXPECT_EQ(kept, 77);
}

TEST_F(LoaderFrameTest, QueriesAndCounterStatementTexts)
{
    EXPECT_EQ(CountTripRowsSql("msr_oversteps", 12), "select count(id) from msr_oversteps where msr_trail_id=12");
    VIBDataHandlerParameter rows;
    // Values for the question marks are passed in a list, in their order in the statement.
    EXPECT_EQ(RunLoaderQuery(*database, transaction, "select filename from msr_trail where id = ?",
                             {VIBField::FromInt64(trips[1])}, rows),
              L"");
    ASSERT_EQ(rows.GetRowCount(), 1u);
    EXPECT_EQ(rows.GetValue(0, 0).ToString(std::locale::classic()), L"b.t6f");
    // The optional last argument is an extra assignment for the same update, so the count, the
    // date and the instruction number change together.
    EXPECT_EQ(RefreshCounters(*database, transaction, "otst", CountTripRowsSql("msr_oversteps", trips[1]), trips[1],
                              "enu_gn_515_id = 2"),
              L"");
    VIBDataHandlerParameter counters;
    database->ExecuteQuery(transaction,
                           "select otst_count, enu_gn_515_id, otst_date from msr_trail where id = " +
                               std::to_string(trips[1]),
                           counters);
    // The trip has no oversteps, so the count is 0, while the date is set all the same.
    EXPECT_EQ(counters.GetValue(0, 0).GetInt64(), 0);
    EXPECT_EQ(counters.GetValue(0, 1).GetInt64(), 2);
    EXPECT_FALSE(counters.GetValue(0, 2).IsNull());
    const std::wstring failure = RefreshCounters(*database, transaction, "nokind", "select 1 from rdb$database",
                                                 trips[1]);
    // Compared only up to the quote that opens the date, since what follows is the moment of the
    // load.
    EXPECT_EQ(failure.rfind(L"update msr_trail set nokind_count = (select 1 from rdb$database), nokind_date = '", 0),
              0u)
        << failure;
}

// The rows of one shape are prepared once with their numbers bound; what they store is exactly
// what the text with the numbers pasted stores, for every column type a number goes into.
TEST_F(LoaderFrameTest, ABoundRowStoresWhatItsTextStores)
{
    // Ends the fixture's transaction before the schema change. The new table has to be committed
    // in a transaction of its own before later ones can use it.
    database->Commit(transaction);
    VIBTransaction schema;
    database->StartTransaction(schema);
    database->ExecuteImmediate(schema, "create table t_numbers (id integer generated by default as identity, "
                                       "d double precision, f float, i integer, s smallint, b bigint, "
                                       "n numeric(18, 2), v varchar(40))");
    database->Commit(schema);
    database->StartTransaction(transaction);

    // Chosen to strain the rounding: halves such as 2.5 at no decimals, numbers like 2.675 and
    // 1.005 that binary cannot hold exactly, a negative zero, values that vanish at six decimals,
    // and a row of nines that carries over.
    const double reals[] = {0.1, 2.675, -0.000001, 1e-7, -0.0, 123456789.123456, 12345678901.234567,
                            98765.4321987, 2.5, -2.5, 1.005, 999999999.9999995, -123456789012.125};
    for (const double real : reals)
        for (const int decimals : {0, 2, 6})
        {
            VSqlRowBuilder row;
            row.Reset("t_numbers");
            for (const char* column : {"d", "f", "n", "v"})
                row.AddDouble(column, real, decimals);
            // Keeps the value within a 32-bit integer: 12345678901.234567 becomes about
            // 678901.234567. The next line does the same for a smallint, where 123456789 % 30000
            // gives 6789.
            row.AddDouble("i", std::fmod(real, 1e6), decimals);
            row.AddInt("s", static_cast<std::int64_t>(real) % 30000);
            row.AddInt("b", static_cast<std::int64_t>(real * 1000));
            // The text itself first, then the bound row.
            ASSERT_EQ(RunLoaderStatement(*database, transaction, row.GetInsertSql(), row.GetValues()), L"");
            // Has to follow the pasted row directly, because the comparison below takes the rows
            // in pairs.
            ASSERT_EQ(InsertRow(*database, transaction, row), L"");
        }

    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "select d, f, i, s, b, n, v from t_numbers order by id", rows);
    // Thirteen numbers, three settings of decimals and two rows for each combination make 78 rows.
    ASSERT_EQ(rows.GetRowCount(), 2 * std::size(reals) * 3);
    // Ordered by id, an even row is the pasted one and the row after it its bound twin.
    for (std::size_t r = 0; r < rows.GetRowCount(); r += 2)
        for (std::size_t c = 0; c < rows.GetColumnCount(); ++c)
        {
            const VIBField& pasted = rows.GetValue(r, c);
            const VIBField& bound = rows.GetValue(r + 1, c);
            ASSERT_EQ(pasted.IsNull(), bound.IsNull());
            ASSERT_EQ(pasted.sqllen, bound.sqllen);
            // The stored bytes are compared, not the values: two doubles that differ only in the
            // sign of zero would pass as equal with ==, but not here. The lengths are checked
            // first, as both fields are read over the same number of bytes.
            EXPECT_EQ(std::memcmp(pasted.sqldata, bound.sqldata, static_cast<std::size_t>(pasted.sqllen)), 0)
                << "row " << r << " column " << c << ": "
                << WStringToUtf8(pasted.ToString(std::locale::classic())) << " / "
                << WStringToUtf8(bound.ToString(std::locale::classic()));
        }
}
