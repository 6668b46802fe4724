/*
 * Runs the statement calls of the database object against a table with many column types and
 * checks the rows that come back, the exceptions thrown and the state the transaction is left in.
 * Rows are collected by a VIBDataHandlerParameter, whose cells are read by column name or by
 * index; failures are told apart by exception type, message and details. The executed flag of the
 * transaction runs through several tests: a successful insert or update sets it, while a select or
 * a failed statement leaves it alone. A test that commits has to start the transaction again
 * before its next statement.
 */
#include "dblib/connection/database.h"
#include "dblib/scripts/sqlscript.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/statement.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "dblib/timing/querystatistics.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <locale>

namespace
{

// Passed to ToString so that numbers are compared with a point as decimal separator and without
// digit grouping, whatever locale the machine uses.
const std::locale classic = std::locale::classic();

// Counts the calls of the receiver protocol.
class VCountingHandler : public VIBDataHandler
{
public:
    // sqld is the number of columns the server described, so it is known even when no row follows.
    void SetColumns(XSQLDA* descriptor) override
    {
        ++columnCalls;
        columns = descriptor->sqld;
    }
    void AddRow(XSQLDA*, isc_db_handle*, isc_tr_handle*) override { ++rowCalls; }

    int columnCalls = 0;
    int rowCalls = 0;
    int columns = 0;
};

// ID alone is mandatory in the table. Tests therefore insert just the columns they look at, and a
// column left out reads as NULL.
class ExecuteTest : public VTransactionTest
{
protected:
    ExecuteTest()
        : VTransactionTest({"CREATE TABLE T_VALUES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, L INTEGER, "
                            "B BIGINT, N92 NUMERIC(9,2), N184 NUMERIC(18,4), D DOUBLE PRECISION, F FLOAT, "
                            "C CHAR(10), V VARCHAR(20), TS TIMESTAMP, DT DATE, TM TIME, "
                            "TX BLOB SUB_TYPE TEXT, BN BLOB SUB_TYPE BINARY)"})
    {
    }
};

} // namespace

TEST_F(ExecuteTest, EveryTypeGoesIntoCellsAndBack)
{
    std::tm stamp{};
    // std::tm counts years from 1900 and months from 0, so 124, 0 and 5 stand for 2024-01-05.
    // GetTimestamp follows the same convention when the value is read back below.
    stamp.tm_year = 124;
    stamp.tm_mon = 0;
    stamp.tm_mday = 5;
    stamp.tm_hour = 1;
    stamp.tm_min = 7;
    stamp.tm_sec = 30;
    std::vector<VIBField> params;
    params.push_back(VIBField::FromLong(1));
    params.push_back(VIBField::FromDouble(12345.678));
    params.push_back(VIBField::FromDouble(-5.0005));
    params.push_back(VIBField::FromDouble(0.1));
    params.push_back(VIBField::FromText(L"абв"));
    params.push_back(VIBField::FromText(L"Путь 1"));
    params.push_back(VIBField::FromTimestamp(stamp));
    // The seven cells fill the markers in the order ID, N92, N184, D, C, V, TS. The magnitude
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold: a BIGINT that
    // passed through a double would come back ending in 992. BN is not in the column list, so it
    // stays NULL.
    database->ExecuteWithParams(transaction,
                                "INSERT INTO T_VALUES (ID, S, L, B, N92, N184, D, F, C, V, TS, DT, TM, TX) "
                                "VALUES (?, -7, 2147483647, -9007199254740993, ?, ?, ?, 2.5, ?, ?, ?, "
                                "'2024-01-05', '23:59:58', 'текст')",
                                params);
    EXPECT_TRUE(transaction.executed);

    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT * FROM T_VALUES", rows);
    ASSERT_EQ(1u, rows.GetRowCount());
    EXPECT_EQ(15u, rows.GetColumnCount());
    // The lower-case name finds column S, so the lookup by name ignores case.
    EXPECT_EQ(L"-7", rows.GetValueByName(0, L"s").ToString(classic));
    EXPECT_EQ(2147483647, rows.GetValueByName(0, L"L").GetInt64());
    EXPECT_EQ(-9007199254740993LL, rows.GetValueByName(0, L"B").GetInt64());
    // The column keeps two decimals, so 12345.678 was rounded to 12345.68 when it was stored.
    // GetInt64 on a scaled column gives the unscaled number, 1234568 and not 12345, while
    // GetDouble applies the scale.
    EXPECT_EQ(L"12345.68", rows.GetValueByName(0, L"N92").ToString(classic));
    EXPECT_EQ(1234568, rows.GetValueByName(0, L"N92").GetInt64());
    EXPECT_DOUBLE_EQ(12345.68, rows.GetValueByName(0, L"N92").GetDouble());
    EXPECT_EQ(L"-5.0005", rows.GetValueByName(0, L"N184").ToString(classic));
    // 0.1 has no exact binary form. The text must be the short one and not an expansion such as
    // 0.10000000000000001.
    EXPECT_EQ(L"0.1", rows.GetValueByName(0, L"D").ToString(classic));
    EXPECT_EQ(L"2.5", rows.GetValueByName(0, L"F").ToString(classic));
    // The server pads a CHAR(10) with blanks to its full length; the text of the cell has to end
    // after the third letter.
    EXPECT_EQ(L"абв", rows.GetValueByName(0, L"C").ToString(classic));
    EXPECT_EQ(L"Путь 1", rows.GetValueByName(0, L"v").ToString(classic));
    EXPECT_EQ(L"2024-01-05 01:07:30", rows.GetValueByName(0, L"TS").ToString(classic));
    const std::tm read = rows.GetValueByName(0, L"TS").GetTimestamp();
    EXPECT_EQ(124, read.tm_year);
    EXPECT_EQ(5, read.tm_mday);
    EXPECT_EQ(1, read.tm_hour);
    EXPECT_EQ(L"2024-01-05", rows.GetValueByName(0, L"DT").ToString(classic));
    EXPECT_EQ(L"23:59:58", rows.GetValueByName(0, L"TM").ToString(classic));
    EXPECT_EQ(L"текст", rows.GetValueByName(0, L"TX").ToString(classic));
    EXPECT_FALSE(rows.GetValueByName(0, L"TX").IsNull());
    EXPECT_TRUE(rows.GetValueByName(0, L"BN").IsNull());
    EXPECT_TRUE(rows.HasColumn(L"N184"));
    EXPECT_FALSE(rows.HasColumn(L"MISSING"));
    try
    {
        rows.GetValueByName(0, L"MISSING");
        FAIL() << "an absent column must throw";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Не удалось получить значение поля.", e.GetMessage());
        EXPECT_EQ(L"MISSING", e.GetDetails());
    }
    // Valid indices here are row 0 and columns 0 to 14, so these are the first ones past each end.
    // A bad index throws std::out_of_range, unlike an unknown name, which throws a VException with
    // the name as its details.
    EXPECT_THROW(rows.GetValue(1, 0), std::out_of_range);
    EXPECT_THROW(rows.GetValue(0, 15), std::out_of_range);
}

TEST_F(ExecuteTest, NullsOfEveryKindReadAsNull)
{
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (1)");
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT L, N92, V, TS, C FROM T_VALUES", rows);
    ASSERT_EQ(1u, rows.GetRowCount());
    for (std::size_t column = 0; column < rows.GetColumnCount(); ++column)
    {
        EXPECT_TRUE(rows.GetValue(0, column).IsNull()) << column;
        // A NULL prints as an empty string, so the text alone cannot tell a caller that the value
        // is missing; IsNull has to be asked.
        EXPECT_EQ(L"", rows.GetValue(0, column).ToString(classic)) << column;
    }
}

TEST_F(ExecuteTest, CyrillicRoundTripsThroughUtf8IntoWin1251)
{
    // V holds 20 characters and gets the first 20 of the text; the blob TX gets all of it. Those
    // 20 are 16 Cyrillic letters and 4 ASCII characters, which take 36 bytes in UTF-8 but 20 in
    // WIN1251, and that is what the byte count below tells apart.
    const std::wstring text = L"Ёлки-палки: ЪЬЭЮЯ ёъьэюя, «кавычки» — №5";
    database->ExecuteWithParams(transaction, "INSERT INTO T_VALUES (ID, V, TX) VALUES (1, ?, ?)",
                                {VIBField::FromText(text.substr(0, 20)), VIBField::FromText(text)});
    database->ExecuteImmediateW(transaction, L"INSERT INTO T_VALUES (ID, V) VALUES (2, 'Щука')");
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(transaction, "SELECT V, TX, OCTET_LENGTH(CAST(V AS VARCHAR(20) CHARACTER SET WIN1251)) AS BYTES FROM T_VALUES WHERE ID = ?",
                                     {VIBField::FromLong(1)}, rows);
    ASSERT_EQ(1u, rows.GetRowCount());
    EXPECT_EQ(text.substr(0, 20), rows.GetValueByName(0, L"V").ToString(classic));
    EXPECT_EQ(text, rows.GetValueByName(0, L"TX").ToString(classic));
    // Stored as one byte per letter: the server transliterated UTF-8 into WIN1251.
    EXPECT_EQ(20, rows.GetValueByName(0, L"BYTES").GetInt64());

    VIBDataHandlerParameter second;
    // Here the Cyrillic word is part of the statement text, not a bound cell. Finding row 2 by it
    // shows that the wide insert and the wide query convert their text in the same way.
    database->ExecuteQueryW(transaction, L"SELECT ID FROM T_VALUES WHERE V = 'Щука'", second);
    ASSERT_EQ(1u, second.GetRowCount());
    EXPECT_EQ(2, second.GetValue(0, 0).GetInt64());
}

TEST_F(ExecuteTest, OutsideValuesAreBoundNotPasted)
{
    // Cut to the 20 characters V can hold, this becomes x'); DELETE FROM T_V and still has the
    // quote and bracket that would close the literal if the value were pasted into the SQL.
    const std::wstring hostile = L"x'); DELETE FROM T_VALUES; --";
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (7)");
    database->ExecuteImmediateWithParams(transaction, "INSERT INTO T_VALUES (ID, V) VALUES (?, ?)",
                                         {VIBField::FromLong(8), VIBField::FromText(hostile.substr(0, 20))});
    // A NULL cell is also created with an SQL type, here one for a text, an integer and a
    // timestamp column.
    database->ExecuteWithParams(transaction, "INSERT INTO T_VALUES (ID, V, L, TS) VALUES (?, ?, ?, ?)",
                                {VIBField::FromLong(9), VIBField::Null(SQL_TEXT), VIBField::Null(SQL_LONG),
                                 VIBField::Null(SQL_TIMESTAMP)});
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT ID, V, L, TS FROM T_VALUES ORDER BY ID", rows);
    // Rows 7, 8 and 9 sit at indices 0, 1 and 2. All three being there shows that the text in row
    // 8 was stored and not run.
    ASSERT_EQ(3u, rows.GetRowCount());
    EXPECT_EQ(hostile.substr(0, 20), rows.GetValue(1, 1).ToString(classic));
    for (std::size_t column : {1, 2, 3})
        EXPECT_TRUE(rows.GetValue(2, column).IsNull()) << column;
}

TEST_F(ExecuteTest, LongTextBlobIsReadWhole)
{
    // Longer than a 16-bit length holds: kept whole, not cut.
    std::wstring text;
    // Each round adds two Cyrillic letters and a digit, three characters or five bytes of UTF-8.
    // The changing digit makes a lost or swapped piece show up in the comparison.
    for (int i = 0; i < 9000; ++i)
        text += L"Жд" + std::to_wstring(i % 10);
    // The first 8000 characters are 2666 full groups and two more letters, 2666 * 5 + 4 = 13334
    // bytes, which fits into one parameter. The four copies are joined on the server because their
    // 53336 bytes would be too long to bind.
    database->ExecuteWithParams(transaction, "INSERT INTO T_VALUES (ID, TX) VALUES (1, ?)", {VIBField::FromText(text.substr(0, 8000))});
    database->ExecuteImmediate(transaction, "UPDATE T_VALUES SET TX = TX || TX || TX || TX");
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT TX AS LONGTEXT FROM T_VALUES", rows);
    ASSERT_EQ(1u, rows.GetRowCount());
    const std::wstring part = text.substr(0, 8000);
    EXPECT_EQ(part + part + part + part, rows.GetValueByName(0, L"longtext").ToString(classic));
    // Copying a field has to carry the whole long text along, so the length is compared between
    // the original and the copy.
    const VIBField copy = rows.GetValue(0, 0);
    EXPECT_EQ(rows.GetValue(0, 0).GetTextLength(), copy.GetTextLength());
    // The blob has 32000 characters, so a length above 32767 also shows that GetTextLength counts
    // bytes and not characters.
    EXPECT_GT(copy.GetTextLength(), 32767u);
}

TEST_F(ExecuteTest, StatementLengthLimit)
{
    // An SQL comment pads the statement to size: the head, the filler and the two closing
    // characters make exactly 65536 bytes, the longest text accepted. One more blank makes 65537,
    // which is refused.
    const std::string head = "SELECT 1 FROM RDB$DATABASE /*";
    std::string exact = head + std::string(65536 - head.size() - 2, 'x') + "*/";
    ASSERT_EQ(65536u, exact.size());
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, exact.c_str(), rows);
    EXPECT_EQ(1u, rows.GetRowCount());

    const std::string tooLong = exact + " ";
    try
    {
        database->ExecuteQuery(transaction, tooLong.c_str(), rows);
        FAIL() << "a statement over the limit must be refused";
    }
    catch (const std::runtime_error& e)
    {
        // Just the beginning is compared, because the position within the source file follows the
        // colon and moves with each edit.
        EXPECT_TRUE(std::string(e.what()).starts_with("Statement too long [execute.cpp:")) << e.what();
    }
    EXPECT_THROW(database->ExecuteImmediate(transaction, tooLong.c_str()), std::runtime_error);
    // A null statement pointer also ends in a std::runtime_error, even though the transaction is
    // open.
    EXPECT_THROW(database->ExecuteQuery(transaction, nullptr, rows), std::runtime_error);
}

TEST_F(ExecuteTest, NoTransactionIsRefusedBeforeTheServer)
{
    VIBTransaction none;
    VIBDataHandlerParameter rows;
    const char* select = "SELECT 1 FROM RDB$DATABASE";
    const char* secret = "ALTER USER TORV6 PASSWORD 'QAZW7'";
    isc_stmt_handle statement = 0;
    // The descriptor's version stays zero here, unlike in the tests that do reach the server,
    // because PrepareStatement has to refuse before the descriptor matters.
    XSQLDA output{};
    struct Case
    {
        const char* operation;
        std::function<void()> run;
        std::wstring details;
    };
    // The calls differ in what they report: ExecuteQuery, ExecuteSelect, ExecuteText and
    // ExecuteImmediate put the statement into the details, while the variants with parameters and
    // PrepareStatement leave the details empty.
    const Case cases[] = {
        {"ExecuteQuery", [&] { database->ExecuteQuery(none, select, rows); }, L"SELECT 1 FROM RDB$DATABASE"},
        {"ExecuteSelect", [&] { database->ExecuteSelect(none, select, rows); }, L"SELECT 1 FROM RDB$DATABASE"},
        {"ExecuteQueryWithParams", [&] { database->ExecuteQueryWithParams(none, select, {}, rows); }, L""},
        {"ExecuteSelectWithParams", [&] { database->ExecuteSelectWithParams(none, select, {}, rows); }, L""},
        {"ExecuteWithParams", [&] { database->ExecuteWithParams(none, select, {}); }, L""},
        {"ExecuteText", [&] { database->ExecuteText(none, select); }, L"SELECT 1 FROM RDB$DATABASE"},
        {"PrepareStatement", [&] { database->PrepareStatement(none, &statement, select, &output); }, L""},
        // The statement shown to the user never carries a password.
        {"ExecuteImmediate", [&] { database->ExecuteImmediate(none, secret); }, L"ALTER USER TORV6 PASSWORD '***'"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.run();
            // ADD_FAILURE records the failure and lets the loop go on to the next call; FAIL would
            // return from the test at once.
            ADD_FAILURE() << c.operation;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(L"Нет активной транзакции.", e.GetMessage()) << c.operation;
            EXPECT_EQ(c.details, e.GetDetails()) << c.operation;
        }
    }
}

TEST_F(ExecuteTest, ReceiverProtocolAndExecutedFlag)
{
    // This insert sets the executed flag. Committing and starting again leaves it cleared, and the
    // checks for an untouched flag below depend on that.
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (1)");
    database->Commit(transaction);
    database->StartTransaction(transaction);

    VCountingHandler handler;
    // No row has a negative ID, yet the handler is still told the columns once. A receiver can
    // thus lay out an empty result, as the next query does with its three columns.
    database->ExecuteQuery(transaction, "SELECT ID, L FROM T_VALUES WHERE ID < 0", handler);
    EXPECT_EQ(1, handler.columnCalls);
    EXPECT_EQ(0, handler.rowCalls);
    EXPECT_EQ(2, handler.columns);
    EXPECT_FALSE(transaction.executed);

    VIBDataHandlerParameter empty;
    database->ExecuteQuery(transaction, "SELECT ID, L, V FROM T_VALUES WHERE ID < 0", empty);
    EXPECT_EQ(0u, empty.GetRowCount());
    EXPECT_EQ(3u, empty.GetColumnCount());

    // A SELECT through the operations for other statements is not run.
    database->ExecuteText(transaction, "SELECT ID FROM T_VALUES");
    database->ExecuteWithParams(transaction, "SELECT ID FROM T_VALUES WHERE ID = ?", {VIBField::FromLong(1)});
    EXPECT_FALSE(transaction.executed);

    // An UPDATE sent through ExecuteQuery is carried out and sets the flag, but the handler hears
    // nothing. A handler must therefore not count on SetColumns having been called.
    VCountingHandler updateHandler;
    database->ExecuteQuery(transaction, "UPDATE T_VALUES SET L = 5", updateHandler);
    EXPECT_TRUE(transaction.executed);
    EXPECT_EQ(0, updateHandler.columnCalls);
    EXPECT_EQ(0, updateHandler.rowCalls);

    // The previous update wrote 5, so reading 6 afterwards proves that ExecuteText ran this one.
    database->ExecuteText(transaction, "UPDATE T_VALUES SET L = 6");
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT L FROM T_VALUES", rows);
    EXPECT_EQ(6, rows.GetValue(0, 0).GetInt64());
}

TEST_F(ExecuteTest, MoreMarkersThanParametersFail)
{
    // Three markers get two cells. Run 0 goes through ExecuteWithParams and run 1 through
    // ExecuteQueryWithParams; both must throw instead of sending a third value that nobody
    // supplied.
    for (auto run : {0, 1})
    {
        try
        {
            VIBDataHandlerParameter rows;
            const char* sql = "INSERT INTO T_VALUES (ID, L, S) VALUES (?, ?, ?)";
            if (run == 0)
                database->ExecuteWithParams(transaction, sql, {VIBField::FromLong(1), VIBField::FromLong(2)});
            else
                database->ExecuteQueryWithParams(transaction, sql, {VIBField::FromLong(1), VIBField::FromLong(2)},
                                                 rows);
            FAIL();
        }
        catch (const VException& e)
        {
            EXPECT_EQ(L"Не выделена память под результаты запроса.", e.GetMessage());
        }
    }
}

TEST_F(ExecuteTest, ServerFailureCarriesConstraintMessageAndIsTimed)
{
    // The name UNQ_CURVE is also the beginning of UNQ_CURVE_PERIOD, so a plain substring search
    // for the shorter name would match both constraints. The first failure below must give the
    // text for the longer name and not the one for the shorter.
    database->ExecuteImmediate(transaction, "ALTER TABLE T_VALUES ADD CONSTRAINT UNQ_CURVE_PERIOD UNIQUE (L)");
    database->ExecuteImmediate(transaction, "ALTER TABLE T_VALUES ADD CONSTRAINT UNQ_CURVE UNIQUE (S)");
    // Firebird completes table changes at commit, so the constraints are in force for the
    // transaction started after it.
    database->Commit(transaction);
    database->StartTransaction(transaction);
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID, L, S) VALUES (1, 1, 1)");
    // Taken right before the failing insert, so that the difference afterwards comes from that one
    // statement.
    const std::size_t before = VQueryStatistics::Instance().GetSlowestCount();
    try
    {
        // L repeats the 1 of the first row while S is new, so UNQ_CURVE_PERIOD is the one
        // constraint violated.
        database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID, L, S) VALUES (2, 1, 2)");
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Не удалось выполнить запрос.", e.GetMessage());
        EXPECT_NE(std::wstring::npos,
                  e.GetDetails().find(L"Период действия априорных кривых должен быть уникален в пределах пути"))
            << e.GetDetails();
        EXPECT_EQ(std::wstring::npos, e.GetDetails().find(L"Априорная кривая")) << e.GetDetails();
        EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"T_VALUES")) << e.GetDetails();
    }
    // A failed statement is timed too and adds one entry, but the list holds at most MaxKept. If
    // it was already full before the insert, the count stays the same, hence the minimum.
    EXPECT_EQ(std::min<std::size_t>(before + 1, VQueryStatistics::MaxKept), VQueryStatistics::Instance().GetSlowestCount());
    try
    {
        // Now the roles change: L is new and S repeats the 1 of the first row, so UNQ_CURVE is
        // violated.
        database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID, L, S) VALUES (3, 3, 1)");
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_NE(std::wstring::npos,
                  e.GetDetails().find(L"Априорная кривая должна быть уникальной по координате начала"))
            << e.GetDetails();
    }
}

TEST_F(ExecuteTest, ServerFailuresTakeTheKindOfTheirStep)
{
    const char* badSyntax = "SELEC ID FROM T_VALUES";
    const char* nullKey = "INSERT INTO T_VALUES (ID) VALUES (NULL)";
    VIBDataHandlerParameter rows;
    isc_stmt_handle statement = 0;
    XSQLDA output{};
    // The Firebird API goes by the version field of a descriptor, so it must be set before
    // PrepareStatement hands the descriptor over.
    output.version = SQLDA_VERSION1;
    // Empty message: a standard exception carrying the server text; else the VException message.
    struct Case
    {
        const char* name;
        std::function<void()> run;
        std::wstring message;
    };
    // The step that fails decides the exception, and not in the same way for each call.
    // ExecuteQuery gives a standard exception when preparing fails and a VException when executing
    // fails; ExecuteText does the opposite.
    const Case cases[] = {
        {"ExecuteQuery prepare", [&] { database->ExecuteQuery(transaction, badSyntax, rows); }, L""},
        {"ExecuteQuery execute", [&] { database->ExecuteQuery(transaction, nullKey, rows); },
         L"Не удалось выполнить запрос."},
        {"ExecuteQueryWithParams prepare", [&] { database->ExecuteQueryWithParams(transaction, badSyntax, {}, rows); },
         L"Не удалось выполнить запрос."},
        {"ExecuteSelect prepare", [&] { database->ExecuteSelect(transaction, badSyntax, rows); },
         L"Не удалось выполнить запрос."},
        {"ExecuteSelectWithParams prepare",
         [&] { database->ExecuteSelectWithParams(transaction, badSyntax, {}, rows); }, L"Не удалось выполнить запрос."},
        {"ExecuteWithParams execute", [&] { database->ExecuteWithParams(transaction, nullKey, {}); },
         L"Не удалось выполнить запрос."},
        {"ExecuteText prepare", [&] { database->ExecuteText(transaction, badSyntax); }, L"Не удалось выполнить запрос."},
        {"ExecuteText execute", [&] { database->ExecuteText(transaction, nullKey); }, L""},
        {"ExecuteImmediate", [&] { database->ExecuteImmediate(transaction, badSyntax); }, L"Не удалось выполнить запрос."},
        {"ExecuteImmediateWithParams", [&] { database->ExecuteImmediateWithParams(transaction, nullKey, {}); },
         L"Не удалось выполнить запрос."},
        {"PrepareStatement", [&] { database->PrepareStatement(transaction, &statement, badSyntax, &output); },
         L"Не удалось подготовить запрос."},
        {"PrepareStatement empty", [&] { database->PrepareStatement(transaction, &statement, "", &output); },
         L"Подготовка пустого запроса!."},
    };
    for (const Case& c : cases)
    {
        // This start value equals none of the expected messages, so a call that throws nothing
        // fails the comparison below. An empty start value would pass for a standard exception.
        std::wstring message = L"no exception";
        std::wstring serverText;
        try
        {
            c.run();
        }
        catch (const VException& e)
        {
            message = e.GetMessage();
            serverText = e.GetDetails();
        }
        catch (const std::runtime_error& e)
        {
            message.clear();
            serverText = Utf8ToWString(e.what());
        }
        EXPECT_EQ(c.message, message) << c.name;
        // The empty statement is left out of this check and may come without any details; the
        // other failures must bring some text along.
        if (c.message != L"Подготовка пустого запроса!.")
        {
            EXPECT_FALSE(serverText.empty()) << c.name;
        }
    }
    // A failed statement leaves the transaction usable and its flag as it was.
    EXPECT_FALSE(transaction.executed);
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (1)");
    EXPECT_TRUE(transaction.executed);
}

TEST_F(ExecuteTest, ANulByteIsRefusedOnEveryPathBeforeAnythingRuns)
{
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (1)");
    database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (2)");
    // Cut at the NUL, the statement would delete row 1.
    const char text[] = "DELETE FROM T_VALUES WHERE ID = 1\0 AND ID = 2";
    // The explicit length keeps what follows the NUL. Built from the bare pointer, the string
    // would end after ID = 1 and the test would hold no NUL at all.
    const std::string sql(text, sizeof(text) - 1);
    const std::wstring wide = Utf8ToWString(sql);
    const std::string script = testDatabase.GetFolder() + "/nul.sql";
    // Binary mode writes the bytes unchanged, the NUL included. The stream is a temporary, so the
    // file is flushed and closed at the end of this statement, before RunScript opens it.
    std::ofstream(script, std::ios::binary) << sql << ";\n";
    VIBDataHandlerParameter rows;
    isc_stmt_handle statement = 0;
    XSQLDA output{};
    output.version = SQLDA_VERSION1;
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"ExecuteQuery", [&] { database->ExecuteQuery(transaction, sql, rows); }},
        {"ExecuteQueryW", [&] { database->ExecuteQueryW(transaction, wide, rows); }},
        {"ExecuteSelect", [&] { database->ExecuteSelect(transaction, sql, rows); }},
        {"ExecuteSelectW", [&] { database->ExecuteSelectW(transaction, wide, rows); }},
        {"ExecuteQueryWithParams", [&] { database->ExecuteQueryWithParams(transaction, sql, {}, rows); }},
        {"ExecuteSelectWithParams", [&] { database->ExecuteSelectWithParams(transaction, sql, {}, rows); }},
        {"ExecuteWithParams", [&] { database->ExecuteWithParams(transaction, sql, {}); }},
        {"ExecuteText", [&] { database->ExecuteText(transaction, sql); }},
        {"ExecuteImmediate", [&] { database->ExecuteImmediate(transaction, sql); }},
        {"ExecuteImmediateW", [&] { database->ExecuteImmediateW(transaction, wide); }},
        {"ExecuteImmediateWithParams", [&] { database->ExecuteImmediateWithParams(transaction, sql, {}); }},
        {"PrepareStatement", [&] { database->PrepareStatement(transaction, &statement, sql, &output); }},
        {"RunSqlScriptText", [&] { RunSqlScriptText(*database, transaction, wide); }},
        {"RunScript", [&] { database->RunScript(transaction, script); }},
        {"VIBStatement",
         [&] {
             // The NUL sits in the table name here and reaches the SQL when the insert is put
             // together from it. The length 11 covers the 8 characters of the name, the NUL, a
             // blank and X.
             VIBStatement insert(database, &transaction, std::string("T_VALUES\0 X", 11));
             insert.AddParamLong("ID", VIBStatement::InputNotNull);
             insert.Init();
         }},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.run();
            ADD_FAILURE() << c.name;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(L"Текст SQL содержит нулевой байт.", e.GetMessage()) << c.name;
            // Positions count from 1. The DELETE has 33 characters before the NUL, so it is
            // character 34. For VIBStatement the number 21 fits the 20 characters of INSERT INTO
            // T_VALUES standing before it.
            EXPECT_EQ(c.name == std::string("VIBStatement") ? L"Строка 1, символ 21." : L"Строка 1, символ 34.",
                      e.GetDetails())
                << c.name;
        }
        // Both rows must still be there after each refusal, and the query itself shows that the
        // transaction can still be used.
        database->ExecuteQuery(transaction, "SELECT COUNT(*) FROM T_VALUES", rows);
        EXPECT_EQ(2, rows.GetValue(0, 0).GetInt64()) << c.name;
    }
}

TEST_F(ExecuteTest, AnOverlongTextParameterIsNamedWithItsLength)
{
    // 16384 Cyrillic letters are 32768 bytes of UTF-8; a nameless parameter is named by its number.
    const std::vector<VIBField> overlong = {VIBField::FromLong(1), VIBField::FromText(std::wstring(16384, L'я'))};
    const char* insert = "INSERT INTO T_VALUES (ID, TX) VALUES (?, ?)";
    const std::wstring message = L"Текст параметра 2 слишком длинный: 32768 байт, допустимо не более 32767.";
    VIBDataHandlerParameter rows;
    // These calls and the insert after the loop all use ID 1, so that insert would hit the primary
    // key if a refused call had stored its row.
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { database->ExecuteWithParams(transaction, insert, overlong); },
             [&] { database->ExecuteQueryWithParams(transaction, insert, overlong, rows); },
             [&] { database->ExecuteImmediateWithParams(transaction, insert, overlong); }})
    {
        try
        {
            run();
            ADD_FAILURE();
        }
        catch (const VException& e)
        {
            EXPECT_EQ(message, e.GetMessage());
        }
    }
    // The longest text a parameter holds goes in.
    database->ExecuteWithParams(transaction, insert,
                                {VIBField::FromLong(1), VIBField::FromText(std::wstring(32767, L'x'))});
    // A cell of a row carries its column's name.
    database->ExecuteImmediate(transaction, "UPDATE T_VALUES SET TX = TX || 'x'");
    database->ExecuteQuery(transaction, "SELECT TX AS LONGTEXT FROM T_VALUES", rows);
    ASSERT_EQ(1u, rows.GetRowCount());
    // The server joined one more character to the 32767 that were bound. A cell of 32768 bytes can
    // be read, but it is one byte too long to go back as a parameter.
    EXPECT_EQ(32768u, rows.GetValue(0, 0).GetTextLength());
    try
    {
        database->ExecuteWithParams(transaction, "UPDATE T_VALUES SET TX = ?", {rows.GetValue(0, 0)});
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Текст параметра LONGTEXT слишком длинный: 32768 байт, допустимо не более 32767.", e.GetMessage());
    }
}

TEST_F(ExecuteTest, AStatementThatEndsTheTransactionLeavesTheOpenSet)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
        // Tells whether the row inserted before the statement is expected to survive it.
        bool commits;
    };
    const Case cases[] = {
        {"ExecuteImmediate COMMIT", [&] { database->ExecuteImmediate(transaction, "COMMIT"); }, true},
        {"ExecuteText ROLLBACK", [&] { database->ExecuteText(transaction, "ROLLBACK"); }, false},
        {"ExecuteQuery COMMIT WORK",
         [&] {
             VIBDataHandlerParameter rows;
             database->ExecuteQuery(transaction, "COMMIT WORK", rows);
         },
         true},
    };
    for (const Case& c : cases)
    {
        database->ExecuteImmediate(transaction, "INSERT INTO T_VALUES (ID) VALUES (1)");
        c.run();
        // The SQL text ended the transaction without a call to Commit or a rollback method, so the
        // handle and the count of open transactions have to follow from the statement itself.
        EXPECT_EQ(0u, transaction.handle) << c.name;
        EXPECT_FALSE(transaction.executed) << c.name;
        EXPECT_EQ(0u, database->GetOpenTransactionCount()) << c.name;
        // The connection closes and opens again.
        database->Disconnect();
        // Counting over a new connection shows what the database really kept: one row after the
        // two commits, none after the rollback.
        database->Connect("", testDatabase.GetPath().c_str(), "SYSDBA", "masterkey", true);
        database->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction, "SELECT COUNT(*) FROM T_VALUES", rows);
        EXPECT_EQ(c.commits ? 1 : 0, rows.GetValue(0, 0).GetInt64()) << c.name;
        // The next round inserts ID 1 again and counts its own row alone, so the clean-up has to
        // be committed and a transaction left open for it.
        database->ExecuteImmediate(transaction, "DELETE FROM T_VALUES");
        database->Commit(transaction);
        database->StartTransaction(transaction);
    }
}

TEST_F(ExecuteTest, TheRowsAStatementChangedAreCounted)
{
    struct VCountCase
    {
        const char* sql;
        std::int64_t changed;
    };
    // The cases build on each other and bind 1 each time, so their order matters. The first adds
    // ID 1 and the second copies it to ID 1 + 1 = 2. The update then changes both rows, no row has
    // ID 101, and the delete removes ID 2. A select counts as 0 changed rows.
    const std::vector<VCountCase> cases = {
        {"INSERT INTO T_VALUES (ID, L) VALUES (?, 1)", 1},
        {"INSERT INTO T_VALUES (ID, L) SELECT ID + ?, 2 FROM T_VALUES", 1},
        {"UPDATE T_VALUES SET S = 3 WHERE ID >= ?", 2},
        {"UPDATE T_VALUES SET S = 4 WHERE ID = ? + 100", 0},
        {"DELETE FROM T_VALUES WHERE ID = ? + 1", 1},
        {"SELECT ID FROM T_VALUES WHERE ID > ?", 0},
    };
    for (const VCountCase& test : cases)
        EXPECT_EQ(test.changed, database->ExecuteWithParams(transaction, test.sql, {VIBField::FromLong(1)})) << test.sql;
}
