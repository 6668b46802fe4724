/*
 * Checks how SQL script text is cut into statements and how those statements run in the caller's
 * transaction. SplitSqlScript is tested alone on plain text, while RunSqlScriptText and RunScript
 * run against a test database whose table T shows which statements took effect. The caller owns
 * the transaction: after a failure the tests roll it back themselves, and a COMMIT or ROLLBACK
 * inside a script still leaves one open for them. Refusals of the script as a whole are expected
 * before its first statement runs.
 */
#include "dblib/scripts/sqlscript.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>

namespace
{

// T has no key, so one script can be run twice over the same values. S may be left out of an
// insert, and then it is NULL.
class SqlScriptTest : public VTransactionTest
{
protected:
    SqlScriptTest()
        : VTransactionTest({"CREATE TABLE T (A INTEGER, S VARCHAR(40))"})
    {
    }

    // Gives each row as "A:S", so a row with A = 1 and a NULL S reads "1:". The query runs in the
    // fixture's transaction and therefore sees rows that are not committed yet. The order is by A
    // alone, so rows with the same A have no fixed order between them.
    std::vector<std::wstring> Rows(const char* sql = "SELECT A, S FROM T ORDER BY A")
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction, sql, rows);
        std::vector<std::wstring> texts;
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            texts.push_back(rows.GetValue(i, 0).ToString(std::locale::classic()) + L":" +
                            rows.GetValue(i, 1).ToString(std::locale::classic()));
        return texts;
    }

    // Binary mode keeps the bytes as given, including the byte order mark and \r\n. The stream is
    // a temporary that is closed at the end of its statement, so the file is complete before its
    // path is returned.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = testDatabase.GetFolder() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

} // namespace

TEST_F(SqlScriptTest, SetTermAndProcedures)
{
    // A SET TERM line is itself ended by the terminator still in force: "SET TERM ^ ;" ends with ;
    // and "SET TERM ; ^" with ^. While ^ is in force, the semicolons in the procedure body do not
    // cut it. The second change is in lower case, since the words are matched in either case.
    RunSqlScriptText(*database, transaction,
                     L"SET TERM ^ ;\n"
                     L"CREATE PROCEDURE P_ADD (V INTEGER) AS BEGIN INSERT INTO T (A) VALUES (:V); END^\n"
                     L"SET TERM ; ^\n"
                     L"EXECUTE PROCEDURE P_ADD 1;\n"
                     L"set term ! ;\n"
                     L"EXECUTE PROCEDURE P_ADD 2!\n"
                     L"SET TERM ; !\n"
                     L"INSERT INTO T (A) VALUES (3);\n");
    EXPECT_EQ((std::vector<std::wstring>{L"1:", L"2:", L"3:"}), Rows());
}

TEST_F(SqlScriptTest, LastStatementWithoutTerminatorIsRun)
{
    RunSqlScriptText(*database, transaction, L"INSERT INTO T (A) VALUES (1);\nINSERT INTO T (A) VALUES (2)\n");
    EXPECT_EQ((std::vector<std::wstring>{L"1:", L"2:"}), Rows());
    // The blanks after the last semicolon are not a statement: sent to the server they would fail,
    // as they do between two terminators.
    RunSqlScriptText(*database, transaction, L"INSERT INTO T (A) VALUES (3);\n  \n");
    EXPECT_EQ(3u, Rows().size());
}

TEST_F(SqlScriptTest, CommentsAreRemovedButNotInsideStrings)
{
    // Semicolons in comments do not cut statements, and comment signs inside quotes are data. Row
    // 4 has a doubled quote, which must not be taken for the end of the string, or the comment
    // after it would be read wrongly.
    RunSqlScriptText(*database, transaction,
                     L"-- a heading comment; with a semicolon\n"
                     L"INSERT INTO T VALUES (1, 'a--b'); -- trailing comment\n"
                     L"INSERT INTO T VALUES (2, 'x /* y */ z'); /* one-line; comment */\n"
                     L"/* the block comment's lines; they\n stay */ INSERT INTO T VALUES (3, 'с;точкой');\n"
                     L"INSERT INTO T VALUES (4, 'it''s') -- no terminator, then a comment");
    EXPECT_EQ((std::vector<std::wstring>{L"1:a--b", L"2:x /* y */ z", L"3:с;точкой", L"4:it's"}), Rows());
}

TEST_F(SqlScriptTest, EmptyScriptsRunNothing)
{
    RunSqlScriptText(*database, transaction, L"");
    RunSqlScriptText(*database, transaction, L"-- only a comment\n/* and another */\n");
    EXPECT_TRUE(Rows().empty());
    // The flag stays false because no statement was run in the transaction.
    EXPECT_FALSE(transaction.executed);
}

TEST_F(SqlScriptTest, FailureStopsTheScriptAndRollbackUndoesIt)
{
    try
    {
        RunSqlScriptText(*database, transaction,
                         L"INSERT INTO T (A) VALUES (1);\nINSERT INTO NO_SUCH_TABLE VALUES (2);\nINSERT INTO T (A) VALUES (3);");
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Не удалось выполнить запрос.", e.GetMessage());
        EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"NO_SUCH_TABLE")) << e.GetDetails();
    }
    // Row 1 is still there and row 3 is not: the failure stops the script but does not undo what
    // ran before it. Undoing is left to the caller's Rollback.
    EXPECT_EQ((std::vector<std::wstring>{L"1:"}), Rows());
    database->Rollback(transaction);
    database->StartTransaction(transaction);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SqlScriptTest, FilesMustBeUtf8)
{
    // The Cyrillic letters make the encodings differ: as CP1251 bytes the same script is not valid
    // UTF-8, while pure ASCII would look the same in both.
    const std::wstring script = L"INSERT INTO T VALUES (1, 'Привет');\r\nINSERT INTO T VALUES (2, 'мир');\r\n";
    const std::string withBom = WriteFile("bom.sql", "\xEF\xBB\xBF" + WStringToUtf8(script));
    // A Cyrillic file name opens under the "C" locale of the tests.
    const std::string plain = WriteFile(WStringToUtf8(L"скрипт.sql"), WStringToUtf8(script));
    const std::string cp1251 = WriteFile("cp1251.sql", WStringToCp1251(script));

    try
    {
        database->RunScript(transaction, cp1251);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        // The prefix is compared up to the opening bracket, and the text inside the brackets is
        // left free.
        EXPECT_TRUE(std::string(e.what()).starts_with(WStringToUtf8(L"Требуется файл SQL в UTF-8 (" + Utf8ToWString(cp1251) + L") [")))
            << e.what();
    }
    // The file was refused as a whole, so not even its first insert ran.
    EXPECT_TRUE(Rows().empty());

    database->RunScript(transaction, withBom);
    database->RunScript(transaction, plain);
    // Both files ran in the one transaction, so each row appears twice. The byte order mark did
    // not reach the server as part of the first statement.
    EXPECT_EQ((std::vector<std::wstring>{L"1:Привет", L"1:Привет", L"2:мир", L"2:мир"}), Rows());

    const std::string missing = testDatabase.GetFolder() + "/missing.sql";
    try
    {
        database->RunScript(transaction, missing);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(std::string(e.what()).starts_with(WStringToUtf8(L"Не удалось открыть файл (" + Utf8ToWString(missing) + L") [")))
            << e.what();
    }
}

TEST_F(SqlScriptTest, BlankTextBetweenTerminatorsGoesToTheServer)
{
    // Between two terminators the text "\n " counts as a statement and the server refuses it. The
    // first insert has run by then and stays until the caller rolls back.
    EXPECT_THROW(RunSqlScriptText(*database, transaction, L"INSERT INTO T (A) VALUES (1);\n ;"), VException);
    EXPECT_EQ((std::vector<std::wstring>{L"1:"}), Rows());
}

TEST_F(SqlScriptTest, CommitAndRollbackOfTheScriptAreStepsOfTheirOwn)
{
    struct Case
    {
        std::wstring statement;
        // True if the row inserted before the statement must survive the caller's later rollback.
        bool commits;
    };
    const Case cases[] = {
        {L"COMMIT", true},
        {L"commit work", true},
        {L"COMMIT /* a block comment\n over two lines */ WORK", true},
        {L"COMMIT RETAIN", true},
        {L"COMMIT WORK RETAIN", true},
        {L"ROLLBACK", false},
        {L"Rollback Work", false},
        {L"ROLLBACK RETAIN", false},
    };
    for (const Case& c : cases)
    {
        // The transaction's number is taken before the script, to show afterwards that the work
        // really moved to another transaction.
        const std::string number = database->GetTransactionInfo(transaction);
        // "insert; COMMIT; failing statement": the failure is reported, the caller's rollback
        // undoes only what followed the COMMIT.
        try
        {
            RunSqlScriptText(*database, transaction,
                             L"INSERT INTO T (A) VALUES (1);\n" + c.statement +
                                 L";\nINSERT INTO T (A) VALUES (2);\nINSERT INTO NO_SUCH_TABLE VALUES (3);");
            ADD_FAILURE() << WStringToUtf8(c.statement);
        }
        catch (const VException& e)
        {
            EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"NO_SUCH_TABLE")) << e.GetDetails();
        }
        // A new number is expected for the RETAIN forms too, not just for the plain ones.
        EXPECT_NE(number, database->GetTransactionInfo(transaction)) << WStringToUtf8(c.statement);
        // Neither zero nor two: after the script's COMMIT or ROLLBACK the caller still holds
        // exactly one open transaction and can end it as usual.
        EXPECT_EQ(1u, database->GetOpenTransactionCount());
        database->Rollback(transaction);
        EXPECT_EQ(0u, database->GetOpenTransactionCount());
        database->StartTransaction(transaction);
        // Row 1 was inserted before the statement, so it remains after COMMIT and is gone after
        // ROLLBACK. Row 2 came after it and is undone by the caller's rollback in both cases.
        EXPECT_EQ(c.commits ? std::vector<std::wstring>{L"1:"} : std::vector<std::wstring>{}, Rows())
            << WStringToUtf8(c.statement);
        // A row committed by this case would otherwise show up in the next one. The loop also has
        // to leave a transaction open, because the next pass and the savepoint part below begin by
        // using it.
        database->ExecuteImmediate(transaction, "DELETE FROM T");
        database->Commit(transaction);
        database->StartTransaction(transaction);
    }

    // A savepoint keeps the transaction; only the work after it is undone.
    RunSqlScriptText(*database, transaction,
                     L"INSERT INTO T (A) VALUES (1);\nSAVEPOINT S1;\nINSERT INTO T (A) VALUES (2);\n"
                     L"ROLLBACK WORK TO SAVEPOINT S1;\nINSERT INTO T (A) VALUES (3);");
    // Row 2 lies between the savepoint and the return to it, so it alone is undone.
    EXPECT_EQ((std::vector<std::wstring>{L"1:", L"3:"}), Rows());
    database->Rollback(transaction);
    database->StartTransaction(transaction);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SqlScriptTest, AScriptEndingInCommitSucceedsAndTheConnectionStaysUsable)
{
    // The caller keeps its VIBTransaction across the script's COMMIT, so the handle in it must
    // still be the one it started with.
    const isc_tr_handle handle = transaction.handle;
    RunSqlScriptText(*database, transaction,
                     L"INSERT INTO T (A) VALUES (1);\nINSERT INTO T (A) VALUES (2);\nCOMMIT;\n");
    EXPECT_EQ(handle, transaction.handle);
    // Both inserts belong to the work that was committed, and nothing has run since the COMMIT.
    EXPECT_FALSE(transaction.executed);
    {
        // Committed: another connection sees the rows.
        auto other = testDatabase.Connect();
        VIBTransaction reading;
        other->StartTransaction(reading);
        VIBDataHandlerParameter rows;
        other->ExecuteQuery(reading, "SELECT COUNT(*) FROM T", rows);
        EXPECT_EQ(2, rows.GetValue(0, 0).GetInt64());
        other->Commit(reading);
    }
    database->Commit(transaction);
    EXPECT_EQ(0u, database->GetOpenTransactionCount());

    // Disconnect after a script with a COMMIT and a failure, with its transaction still open.
    database->StartTransaction(transaction);
    // FAIL is not SQL, so the server refuses it after row 4 has been inserted in the transaction
    // that follows the commit.
    EXPECT_THROW(RunSqlScriptText(*database, transaction,
                                  L"INSERT INTO T (A) VALUES (3);\ncommit;\nINSERT INTO T (A) VALUES (4);\nFAIL;"),
                 VException);
    database->Disconnect();
    EXPECT_FALSE(database->IsConnected());
    // Disconnect must end the open transaction by itself, as no Rollback was called after the
    // failure.
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    database->Connect("", testDatabase.GetPath().c_str(), "SYSDBA", "masterkey", true);
    database->StartTransaction(transaction);
    // Row 3 was committed before the failure, while row 4 was still open at Disconnect and is
    // lost.
    EXPECT_EQ((std::vector<std::wstring>{L"1:", L"2:", L"3:"}), Rows());
}

TEST_F(SqlScriptTest, ACommitKeepsTheKindOfTheTransaction)
{
    // Script text that a user wrote runs read-only; a COMMIT in it must not open a way to write.
    database->Rollback(transaction);
    // The fixture has already started an ordinary transaction, so that one has to be ended before
    // the same object can start a read-only one.
    database->StartReadOnlyTransaction(transaction);
    try
    {
        RunSqlScriptText(*database, transaction, L"COMMIT;\nINSERT INTO T (A) VALUES (1);");
        FAIL();
    }
    catch (const VException& e)
    {
        // The insert after COMMIT fails as read-only, which shows that the transaction following
        // the commit kept that kind.
        EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"read-only")) << e.GetDetails();
    }
    database->Rollback(transaction);
    database->StartTransaction(transaction);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SqlScriptTest, RefusalsComeBeforeAnyStatementRuns)
{
    struct Case
    {
        std::wstring script;
        std::wstring message;
        std::wstring details;
    };
    // Each script begins with a valid insert, which would leave a trace if the checks came while
    // running. Positions count from 1, in characters and not bytes: "DELETE FROM T WHERE A = 1" is
    // 25 characters, so the zero is number 26. In "-- Ж" the zero is number 5, although Ж takes
    // two bytes in UTF-8.
    const Case cases[] = {
        {L"INSERT INTO T (A) VALUES (1);\nset  transaction READ ONLY;\nINSERT INTO T (A) VALUES (2);",
         L"Скрипт SQL не может начинать транзакцию: её начинает программа.", L"set  transaction READ ONLY"},
        {L"INSERT INTO T (A) VALUES (1);\nDELETE FROM T WHERE A = 1" + std::wstring(1, L'\0') + L" AND A = 2;",
         L"Текст SQL содержит нулевой байт.", L"Строка 2, символ 26."},
        // Inside a comment as well: the text is checked as it was given.
        {L"INSERT INTO T (A) VALUES (1);\n-- Ж" + std::wstring(1, L'\0'), L"Текст SQL содержит нулевой байт.",
         L"Строка 2, символ 5."},
        {L"INSERT INTO T (A) VALUES (1);\nSET TERM ;\nINSERT INTO T (A) VALUES (2);",
         L"В SET TERM скрипта SQL не указан новый терминатор.", L"SET TERM"},
    };
    for (const Case& c : cases)
    {
        try
        {
            RunSqlScriptText(*database, transaction, c.script);
            ADD_FAILURE() << WStringToUtf8(c.message);
        }
        catch (const VException& e)
        {
            EXPECT_EQ(c.message, e.GetMessage());
            // The details quote the offending statement as written, with its double space in the
            // first case.
            EXPECT_EQ(c.details, e.GetDetails());
        }
        // Checked for each case, since an insert that had run would have set the flag.
        EXPECT_FALSE(transaction.executed) << WStringToUtf8(c.message);
    }
    EXPECT_TRUE(Rows().empty());
}

TEST(SqlScriptSplitTest, StatementsWithTheirTerminators)
{
    struct Case
    {
        const char* name;
        std::wstring script;
        // Pairs of statement text and the terminator that was in force for it. SET TERM lines
        // change the terminator and are not in the list.
        std::vector<VSqlScriptStatement> statements;
    };
    const Case cases[] = {
        {"two one-line comments on a line keep the statement between them",
         L"INSERT 1; /* a */ INSERT 2; /* b */\n",
         {{"INSERT 1", ";"}, {"  INSERT 2", ";"}}},
        {"a line comment keeps its line end", L"SELECT a--c\nFROM t;", {{"SELECT a\nFROM t", ";"}}},
        {"SET TERM inside a string is no terminator change", L"INSERT INTO T VALUES ('set term x');\nSELECT 1;",
         {{"INSERT INTO T VALUES ('set term x')", ";"}, {"\nSELECT 1", ";"}}},
        {"a last statement without a terminator that mentions SET TERM",
         L"SELECT 1;\nINSERT INTO T VALUES ('set term ')",
         {{"SELECT 1", ";"}, {"\nINSERT INTO T VALUES ('set term ')", ";"}}},
        {"SET TERM after a block comment, its statements under the new terminator",
         L"/* x */ set  term ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nSELECT 2;",
         {{"\nCREATE PROCEDURE P AS BEGIN EXIT; END", "^"}, {"\nSELECT 2", ";"}}},
        {"a word that begins with SET TERM", L"SET TERMINAL 1;", {{"SET TERMINAL 1", ";"}}},
        {"only blanks after the last terminator", L"SELECT 1;\n \n", {{"SELECT 1", ";"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.statements, SplitSqlScript(c.script)) << c.name;
}

TEST(SqlScriptSplitTest, TerminatorsThatCouldNeverEndAStatementAreRefused)
{
    // The first and third terminators also contain letters, yet the message about quotes and
    // comments is expected, so that rule takes precedence over the one about letters.
    for (const std::wstring script : {L"SET TERM 'x' ;\nSELECT 1'x'", L"SET TERM \"^\" ;", L"SET TERM a/*\n*/ ;"})
    {
        try
        {
            SplitSqlScript(script);
            ADD_FAILURE() << WStringToUtf8(script);
        }
        catch (const VException& e)
        {
            EXPECT_EQ(L"Терминатор в SET TERM скрипта SQL не может содержать кавычки и начала комментариев.",
                      e.GetMessage())
                << WStringToUtf8(script);
        }
    }
}

TEST(SqlScriptSplitTest, TerminatorsThatWordsAndNumbersHoldAreRefused)
{
    // Such a terminator would cut words and numbers: with 1 in force, "SELECT 21" would end as
    // "SELECT 2", and T would end SELECT before its last letter. One letter is enough to refuse
    // "!a", and letters outside ASCII count too.
    for (const std::wstring script :
         {L"SET TERM T ;\nSELECT 1T", L"SET TERM ^ ;\nSET TERM 1 ^\nSELECT 21", L"SET TERM _ ;",
          L"SET TERM !a ;", L"SET TERM ж ;"})
    {
        try
        {
            SplitSqlScript(script);
            ADD_FAILURE() << WStringToUtf8(script);
        }
        catch (const VException& e)
        {
            EXPECT_EQ(L"Терминатор в SET TERM скрипта SQL не может содержать букв, цифр и знаков подчёркивания.",
                      e.GetMessage())
                << WStringToUtf8(script);
        }
    }
    // Signs that no word holds stay terminators.
    EXPECT_EQ((std::vector<VSqlScriptStatement>{{"\nSELECT 1", "$$"}, {"\nSELECT 2", "!"}}),
              SplitSqlScript(L"SET TERM $$ ;\nSELECT 1$$\nSET TERM ! $$\nSELECT 2!"));
}

TEST_F(SqlScriptTest, StatementsBetweenCommentsOnOneLineAllRun)
{
    // The insert after the first comment must not vanish with the comments around it. In the last
    // statement the kept line end separates T from WHERE. The condition then picks row 1 alone,
    // giving 11 and no 12.
    RunSqlScriptText(*database, transaction,
                     L"INSERT INTO T (A) VALUES (1); /* first */ INSERT INTO T (A) VALUES (2); /* second */\n"
                     L"INSERT INTO T (A) SELECT A + 10 FROM T--the source\nWHERE A = 1;");
    EXPECT_EQ((std::vector<std::wstring>{L"1:", L"2:", L"11:"}), Rows());
}
