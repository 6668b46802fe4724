/*
 * Checks the XML command importer at two levels. The first tests load a file and run it into a
 * recording executor, which shows the statements, blobs, questions, counts and progress calls
 * without a database. The later ones run the same kind of files in an open transaction that
 * already holds a row, to show what an import adds and what a failure or a cancel takes back. In
 * both, Load comes before Run, and the counters are read from the importer afterwards.
 */
#include "keeper/imports/xmlcommandimporter.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "keeper/fuzz/xmlcommandsfuzz.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VStatements = std::vector<std::wstring>;
using VAsked = std::vector<std::pair<std::wstring, std::wstring>>;

const std::wstring TITLE = L"Подтверждение";

// Keeps only the SQL texts, in the order of execution, for tests where blobs do not matter.
VStatements Sqls(const VRecordingCommandExecutor& executor)
{
    VStatements sqls;
    for (const VRecordingCommandExecutor::VStatement& statement : executor.GetStatements())
        sqls.push_back(statement.sql);
    return sqls;
}

// The message of the load failure without its source location.
std::string LoadFailure(VXMLCommandImporter& importer, const std::wstring& path)
{
    try
    {
        importer.Load(path);
    }
    catch (const std::runtime_error& e)
    {
        // Cuts at the last " [", so a bracket earlier in the message, for instance in the path,
        // stays. Without any bracket rfind gives npos and the whole text is kept.
        const std::string text = e.what();
        return text.substr(0, text.rfind(" ["));
    }
    // Reached when the load succeeded; an empty text never equals the expected message, so the
    // caller's comparison fails.
    return "";
}

} // namespace

TEST(XMLCommandImporterTest, WalksTheCommandsOfAFile)
{
    // No to Q1 drops S1, the nested S2 and the joined P3, which makes three skipped; the beginning
    // "P" is not counted by itself. Q2 belongs to a sibling and is still asked.
    const std::string nested = "<root><command confirm=\"Q1\" sql=\"S1\"><command sql=\"S2\"/>"
                               "<command_part_1 sql=\"P\"><command_part_2 sql=\"3\"/></command_part_1></command>"
                               "<command confirm=\"Q2\" sql=\"S4\"/></root>";
    struct VCase
    {
        const char* what;
        std::string text;
        // None: no confirmation object; questions not in the map are answered Yes.
        std::optional<std::map<std::wstring, bool>> answers;
        VStatements statements;
        // Counts statements that a No held back. Elements that are ignored, such as a part without
        // sql or a part outside a family, add nothing here.
        std::size_t skipped;
        VAsked asked;
    };
    // Letter case is treated differently by level: COMMAND and Command_Part_1 are recognised, but
    // inside a family only the exact, unprefixed command_part_2 counts, so "(9)" and "(8)" never
    // reach a statement. An unknown element such as commands has its own sql ignored while its
    // children are still walked.
    const std::vector<VCase> cases = {
        {"a command answered No skips its statement and its nested commands", nested,
         std::map<std::wstring, bool>{{L"Q1", false}}, {L"S4"}, 3, {{TITLE, L"Q1"}, {TITLE, L"Q2"}}},
        {"without a confirmation object nothing is asked and everything runs", nested, std::nullopt,
         {L"S1", L"S2", L"P3", L"S4"}, 0, {}},
        {"a family joins each part to the beginning without a separator, in order",
         "<r><command_part_1 sql=\"INSERT INTO T VALUES \"><command_part_2 sql=\"(1)\"/><command_part_2/>"
         "<Command_Part_2 sql=\"(9)\"/><x:command_part_2 xmlns:x=\"u\" sql=\"(8)\"/><command_part_2 sql=\"(2)\"/>"
         "<command_part_2 sql=\"(3)\"/></command_part_1></r>",
         std::nullopt, {L"INSERT INTO T VALUES (1)", L"INSERT INTO T VALUES (2)", L"INSERT INTO T VALUES (3)"}, 0, {}},
        {"a family answered No skips all its parts",
         "<r><command_part_1 confirm=\"Q\" sql=\"A\"><command_part_2 sql=\"1\"/><command_part_2 sql=\"2\"/>"
         "</command_part_1><command sql=\"B\"/></r>",
         std::map<std::wstring, bool>{{L"Q", false}}, {L"B"}, 2, {{TITLE, L"Q"}}},
        {"a command without sql runs its nested commands", "<r><command confirm=\"Q\"><command sql=\"A\"/></command></r>",
         std::map<std::wstring, bool>{{L"Q", true}}, {L"A"}, 0, {{TITLE, L"Q"}}},
        {"command names in other letter case are commands, others are containers",
         "<R><COMMAND sql=\"A\"/><Command_Part_1 sql=\"B\"><command_part_2 sql=\"C\"/></Command_Part_1>"
         "<commands sql=\"D\"><Command sql=\"E\"/></commands></R>",
         std::nullopt, {L"A", L"BC", L"E"}, 0, {}},
        {"parts of a family without sql and parts outside a family do nothing",
         "<r><command_part_1><command_part_2 sql=\"X\"/></command_part_1><command_part_2 sql=\"Y\"/></r>", std::nullopt, {},
         0, {}},
        {"Cyrillic text reaches the statement", "<r><command sql=\"INSERT INTO T VALUES ('Путь')\"/></r>", std::nullopt,
         {L"INSERT INTO T VALUES ('Путь')"}, 0, {}},
    };
    for (const VCase& c : cases)
    {
        // A new folder and importer for each case keep files and counters from carrying over.
        VPackageFolder folder;
        VXMLCommandImporter importer;
        importer.Load(folder.Write("commands.xml", c.text));
        std::shared_ptr<VAnsweringConfirm> confirm;
        if (c.answers)
        {
            // The first argument is the answer for questions that the map does not name. In the
            // nested case Q1 is mapped to No and Q2 falls back to Yes.
            confirm = std::make_shared<VAnsweringConfirm>(true, *c.answers);
            importer.SetConfirm(confirm);
        }
        VRecordingCommandExecutor executor;
        importer.Run(executor, nullptr);
        EXPECT_EQ(Sqls(executor), c.statements) << c.what;
        // Each joined part counts as one executed statement, so the counter must equal the number
        // of recorded ones.
        EXPECT_EQ(importer.GetExecutedCount(), c.statements.size()) << c.what;
        EXPECT_EQ(importer.GetSkippedCount(), c.skipped) << c.what;
        EXPECT_EQ(confirm ? confirm->GetAsked() : VAsked{}, c.asked) << c.what;
    }
}

TEST(XMLCommandImporterTest, BlobPrefixInAnyCaseIsRemovedBeforeDecoding)
{
    const std::string png = "\x89PNG\r\n";
    VPackageFolder folder;
    VXMLCommandImporter importer;
    // The first three blobs differ only in the prefix and must give the same bytes. D has an empty
    // attribute and must give an empty blob. In the family the blob sits on the part, so it goes
    // with the joined statement E1.
    importer.Load(folder.Write("commands.xml", "<r><command sql=\"A\" blob=\"DATA:IMAGE/PNG;BASE64,iVBORw0K\"/>"
                                               "<command sql=\"B\" blob=\"data:image/png;base64,iVBORw0K\"/>"
                                               "<command sql=\"C\" blob=\"iVBORw0K\"/><command sql=\"D\" blob=\"\"/>"
                                               "<command_part_1 sql=\"E\"><command_part_2 sql=\"1\" blob=\"AAE=\"/>"
                                               "</command_part_1></r>"));
    VRecordingCommandExecutor executor;
    importer.Run(executor, nullptr);
    using VStatement = VRecordingCommandExecutor::VStatement;
    // The explicit length 2 is needed because a string built from the literal alone would end at
    // its leading zero byte.
    EXPECT_EQ(executor.GetStatements(), (std::vector<VStatement>{{L"A", png},
                                                                 {L"B", png},
                                                                 {L"C", png},
                                                                 {L"D", std::string()},
                                                                 {L"E1", std::string("\0\1", 2)}}));
}

TEST(XMLCommandImporterTest, ProgressStepsOncePerElementAndItsStopFlagCancels)
{
    VPackageFolder folder;
    VXMLCommandImporter importer;
    importer.Load(folder.Write("commands.xml", "<r><command sql=\"A\"/>text<!-- c --><command sql=\"B\"/></r>"));
    // The announced number has to agree with the Step calls of the run below, four in both places,
    // or a progress bar would end short or overrun.
    EXPECT_EQ(importer.GetStepCount(), 4u);
    VRecordingCommandExecutor executor;
    VRecordingProgress progress;
    importer.Run(executor, &progress);
    // Polls of the stop flag are filtered out, so the test does not fix how often the importer
    // looks at it.
    EXPECT_EQ(progress.CallsWithout("GetStopFlag"),
              (std::vector<VProgressCall>{{"Step", 0, 0, {}}, {"Update", 0, 0, {}}, {"Step", 0, 0, {}},
                                          {"Step", 0, 0, {}}, {"Step", 0, 0, {}}}));

    // The same importer runs a second time without another Load, so a run must leave the loaded
    // commands usable.
    VRecordingCommandExecutor stopped;
    VRecordingProgress stopping;
    stopping.StopAfter(2);
    try
    {
        importer.Run(stopped, &stopping);
        ADD_FAILURE() << "the cancel did not end the run";
    }
    catch (const VUserException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Импорт прерван пользователем");
    }
    // A was handed over before the stop and remains recorded; B was never reached. Undoing
    // finished statements is checked in the database tests.
    EXPECT_EQ(Sqls(stopped), VStatements{L"A"});
}

TEST(XMLCommandImporterTest, FilesThatCannotBeLoadedAreRefused)
{
    VPackageFolder folder;
    struct VCase
    {
        const char* what;
        std::wstring path;
    };
    const std::wstring bigger = folder.Path("bigger.xml");
    // The file has to exist before resize_file can stretch it. That reaches one byte past the
    // bound without building the whole text in memory.
    WriteBytes(ToFsPath(bigger), "<r>");
    std::filesystem::resize_file(ToFsPath(bigger), VXMLCommandImporter::MAX_FILE_SIZE + 1);
    // The document type case is well-formed XML, yet it must be refused, so the entity never
    // becomes part of a statement.
    const std::vector<VCase> cases = {
        {"not XML", folder.Write("text.xml", "INSERT INTO T VALUES (1);")},
        {"not well-formed", folder.Write("broken.xml", "<r><command sql=\"A\"></r>")},
        {"empty", folder.Write("empty.xml", "")},
        {"a document type", folder.Write("doctype.xml", "<!DOCTYPE r [<!ENTITY e \"DROP TABLE T\">]><r><command sql=\"&e;\"/></r>")},
        {"missing", folder.Path("missing.xml")},
        {"larger than the bound", bigger},
    };
    for (const VCase& c : cases)
    {
        VXMLCommandImporter importer;
        // Every cause gives the same message, which differs only in the path.
        EXPECT_EQ(LoadFailure(importer, c.path), "Ошибка при загрузке XML: " + WStringToUtf8(c.path)) << c.what;
        VRecordingCommandExecutor executor;
        // Running after a failed load must throw; returning quietly would look like an import of
        // an empty file.
        EXPECT_THROW(importer.Run(executor, nullptr), std::runtime_error) << c.what;
        EXPECT_TRUE(executor.GetStatements().empty()) << c.what;
    }
}

TEST(XMLCommandImporterTest, AFileAtTheBoundLoads)
{
    VPackageFolder folder;
    // Text in pieces of 1 MiB: libxml2 refuses a single text node over 10 MB.
    std::string text = "<r><command sql=\"A\"/>";
    // Each piece is 1 MiB plus 7 bytes of tags. The 4 in the sums below is the length of the
    // closing "</r>".
    const std::string piece = "<x>" + std::string(1024 * 1024, ' ') + "</x>";
    while (text.size() + piece.size() + 4 <= VXMLCommandImporter::MAX_FILE_SIZE)
        text += piece;
    // The loop condition leaves room for the closing tag after each added piece, so this unsigned
    // subtraction does not wrap. The remaining gap is smaller than one piece, so the last text
    // node also stays below the parser's limit.
    text += std::string(VXMLCommandImporter::MAX_FILE_SIZE - text.size() - 4, ' ') + "</r>";
    // The size must be exactly the bound. Together with the refused file of one byte more, it pins
    // the comparison on both sides.
    ASSERT_EQ(text.size(), VXMLCommandImporter::MAX_FILE_SIZE);
    VXMLCommandImporter importer;
    importer.Load(folder.Write("bound.xml", text));
    VRecordingCommandExecutor executor;
    importer.Run(executor, nullptr);
    EXPECT_EQ(Sqls(executor), VStatements{L"A"});
}

namespace {

// A private copy of the fixture database with a table for the commands and the editor's open
// transaction, holding one row of its own before the import.
class VXMLCommandImportDbTest : public ::testing::Test
{
protected:
    // Row 100 is inserted in the transaction but not committed. It tells a rollback of one file,
    // which keeps it, from a rollback of the whole transaction, which removes it.
    VXMLCommandImportDbTest()
    {
        copy.Run({"CREATE TABLE XML_IMPORT_T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), PIC BLOB SUB_TYPE 0)"});
        database = copy.Connect();
        database->StartTransaction(*transaction);
        database->ExecuteTextW(*transaction, L"INSERT INTO XML_IMPORT_T (ID) VALUES (100)");
    }
    ~VXMLCommandImportDbTest() override
    {
        // A zero handle means that no transaction is active, so there is nothing to undo.
        if (transaction->handle != 0)
            database->Rollback(*transaction);
    }

    VStatements Ids()
    {
        VStatements ids;
        QueryColumnTexts(database, *transaction, "SELECT ID FROM XML_IMPORT_T ORDER BY ID", ids);
        return ids;
    }

    // The importer is a member and not a local, so its counters can still be read after Run has
    // thrown.
    void Import(const std::string& text, VProgressInterface* progress = nullptr)
    {
        importer.Load(folder.Write("commands.xml", text));
        importer.Run(database, transaction, progress);
    }

    // Members are destroyed in reverse order, so the fixture lets go of its connection before the
    // database copy goes away. Keep the copy declared first.
    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    VPackageFolder folder;
    VXMLCommandImporter importer;
};

} // namespace

TEST_F(VXMLCommandImportDbTest, CommandsRunInTheEditorsTransactionAndCommitNothing)
{
    // The question mark takes the decoded blob, while the other values are literals in the same
    // statement.
    Import("<r><command sql=\"INSERT INTO XML_IMPORT_T (ID, NAME, PIC) VALUES (1, 'Путь', ?)\" "
           "blob=\"DATA:IMAGE/PNG;BASE64,iVBORw0KGgo=\"/>"
           "<command_part_1 sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES \"><command_part_2 sql=\"(2)\"/>"
           "<command_part_2 sql=\"(3)\"/></command_part_1></r>");
    EXPECT_EQ(Ids(), (VStatements{L"1", L"2", L"3", L"100"}));
    EXPECT_EQ(importer.GetSummary(), L"Выполнено команд: 3, пропущено: 0");
    EXPECT_EQ(SelectSingleValue(database, *transaction, L"SELECT NAME FROM XML_IMPORT_T WHERE ID = 1"), L"Путь");
    // The server compares both length and content. Twelve base64 characters with one padding sign
    // give 9 - 1 = 8 bytes.
    EXPECT_EQ(SelectSingleValue(database, *transaction,
                                L"SELECT COUNT(*) FROM XML_IMPORT_T WHERE ID = 1 AND OCTET_LENGTH(PIC) = 8 AND "
                                L"CAST(PIC AS VARCHAR(8) CHARACTER SET OCTETS) = x'89504E470D0A1A0A'"),
              L"1");

    // The editor's cancel discards the import with its own row.
    database->Rollback(*transaction);
    // The rollback ended the old transaction, so reading needs a new one. An empty table shows
    // that the import had committed neither its own rows nor row 100.
    database->StartTransaction(*transaction);
    EXPECT_EQ(Ids(), VStatements{});
}

TEST_F(VXMLCommandImportDbTest, InsertsOfLiteralsStoreTheValuesAsWritten)
{
    struct VCase
    {
        const char* sql;
        const wchar_t* id;
        const wchar_t* name;
    };
    // The forms cover lower case and loose spacing, a doubled quote, a quoted number for the
    // integer column, a bare number for the text column, an empty string, NULL and an expression.
    // All rows go in as one file, so the ids must differ: one collision would undo the others too.
    const VCase cases[] = {
        {"INSERT INTO XML_IMPORT_T (ID, NAME) VALUES (1, 'Путь')", L"1", L"Путь"},
        {"insert into XML_IMPORT_T (ID, NAME) values ( -2 ,'it''s' )", L"-2", L"it's"},
        {"INSERT INTO XML_IMPORT_T (ID, NAME) VALUES ('3', 4)", L"3", L"4"},
        {"INSERT INTO XML_IMPORT_T (ID, NAME) VALUES (5, '')", L"5", L""},
        {"INSERT INTO XML_IMPORT_T (ID, NAME) VALUES (6, NULL)", L"6", L"<null>"},
        {"INSERT INTO XML_IMPORT_T (ID, NAME) VALUES (7, 'a' || 'b')", L"7", L"ab"},
    };
    std::string file = "<r>";
    for (const VCase& c : cases)
        file += std::string("<command sql=\"") + c.sql + "\"/>";
    Import(file + "</r>");
    EXPECT_EQ(Ids(), (VStatements{L"-2", L"1", L"3", L"5", L"6", L"7", L"100"}));
    // COALESCE replaces NULL with a marker, so row 6 can be told from row 5, whose name is an
    // empty string.
    for (const VCase& c : cases)
        EXPECT_EQ(SelectSingleValue(database, *transaction,
                                    std::wstring(L"SELECT COALESCE(NAME, '<null>') FROM XML_IMPORT_T WHERE ID = ") + c.id),
                  c.name)
            << c.sql;
}

TEST_F(VXMLCommandImportDbTest, AFailingStatementRollsTheWholeFileBack)
{
    // This is the joined text of a part, beginning plus "(2)", as the error details must quote it.
    const std::wstring failing = L"INSERT INTO XML_IMPORT_T (ID) VALUES (2)";
    try
    {
        // Rows 1 and 2 go in, the repeated "(2)" breaks the primary key, and 3 and 4 are never
        // tried.
        Import("<r><command sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (1)\"/>"
               "<command_part_1 sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES \"><command_part_2 sql=\"(2)\"/>"
               "<command_part_2 sql=\"(2)\"/><command_part_2 sql=\"(3)\"/></command_part_1>"
               "<command sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (4)\"/></r>");
        ADD_FAILURE() << "the failed statement was not reported";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Команда импорта не выполнена, импорт файла отменён.");
        // One character more than the statement is taken, so the line break right after it is
        // checked too.
        EXPECT_EQ(e.GetDetails().substr(0, failing.size() + 1), failing + L"\n");
        // The server's words follow the statement.
        // The server's words follow the statement.
        EXPECT_NE(e.GetDetails().find(L"violation of PRIMARY or UNIQUE KEY constraint", failing.size()), std::wstring::npos)
            << e.GetDetails();
    }
    // The counter reports what ran before the failure and is not set back by the rollback: two
    // statements ran, though neither row is left.
    EXPECT_EQ(importer.GetExecutedCount(), 2u);
    // Only the file's own work is undone; the row from before the import stays.
    EXPECT_EQ(Ids(), VStatements{L"100"});
    // The transaction goes on: the next file imports.
    VXMLCommandImporter next;
    next.Load(folder.Write("next.xml", "<r><command sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (5)\"/></r>"));
    next.Run(database, transaction, nullptr);
    EXPECT_EQ(Ids(), (VStatements{L"5", L"100"}));
}

// A cancel must undo as much as a failed statement does, but it arrives as VUserException.
TEST_F(VXMLCommandImportDbTest, ACancelRollsTheFileBack)
{
    VRecordingProgress progress;
    // The root and the first command are walked; the second command stops.
    progress.StopAfter(2);
    EXPECT_THROW(Import("<r><command sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (1)\"/>"
                        "<command sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (2)\"/></r>",
                        &progress),
                 VUserException);
    // The first insert had run before the stop, so it is counted, while the check below shows that
    // its row is gone.
    EXPECT_EQ(importer.GetExecutedCount(), 1u);
    EXPECT_EQ(Ids(), VStatements{L"100"});
}
