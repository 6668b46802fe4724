/*
 * Exercises the checks run when OK is pressed in the repair, restore and settings dialogs, with no
 * dialog window: each call gets a null parent and plain input. A recorder stands in for the user,
 * answering wxYES unless a test changes that, and keeping every box for inspection. The returned
 * id says what becomes of the dialog: wxID_OK goes on, wxID_NONE leaves it open after a refusal,
 * wxID_CANCEL follows a No. The file checks run on a scratch folder, the settings on a copy of the
 * schema database, whose rows are read back after each call.
 */
#include "uilib/databasedialogs/serviceconfirmations.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/services/backup.h"
#include "dblib/services/serverversion.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <string>

namespace {

// Joins the text and details of every recorded box, so that a failed assertion prints what the
// user would have seen.
std::wstring Texts(const VMessageBoxRecorder& boxes)
{
    std::wstring texts;
    for (const VMessageBox& box : boxes.GetBoxes())
        texts += box.text + L"|" + box.details + L"|";
    return texts;
}

// A folder with two files that exist ("a.fdb", "b.fdb"); other names do not.
class ServiceConfirmationTest : public ::testing::Test
{
protected:
    // Both files hold one letter, which is enough for the existence checks. It also makes a.fdb a
    // file that is no backup, which the restore test uses to get format 0.
    ServiceConfirmationTest()
    {
        WriteBytes(folder / "a.fdb", "a");
        WriteBytes(folder / "b.fdb", "b");
    }
    // An empty name stays empty: the field left blank.
    std::wstring Path(const std::string& name) const { return name.empty() ? L"" : FromFsPath(folder / name); }

    VScratchFolder folder;
    // Yes by default, because the repair asks its question first and checks the files after a Yes.
    VMessageBoxRecorder boxes{wxYES};
};

// The schema database with its one SRV_LOCAL_FOLDER row, and the settings dialog's state at
// opening.
class DatabaseSettingsTest : public ::testing::Test
{
protected:
    // The default length equals the one in state below, so Input() means that the user left the
    // length alone; another argument is a change to be stored.
    VDatabaseSettingsInput Input(const std::wstring& kmLength = L"1000") const
    {
        // The Cyrillic letters and the quotes check that the texts reach the row exactly as typed.
        // The last two are the backup and check periods, 7 and 30 days.
        return {L"/mnt/поездки", L"Папка 'главная'", kmLength, L"7", L"30"};
    }
    std::vector<std::vector<std::string>> FolderRows() const
    {
        return copy.Select("select id, path, description from srv_local_folder order by id");
    }
    std::string KmLength() const { return copy.SelectOne("select default_km_length from srv_options"); }

    VMeasurementDatabase copy;
    // Taken from copy, so copy has to stay declared above it: members are initialised in the order
    // of their declaration.
    VIBDatabase& database = *copy.GetDatabase();
    VDatabaseSettingsState state{true, L"1000"};
    // The last two fields are the reminder periods. After a successful OK with Input() the text
    // ends in 7;30 instead of 1;2, so an unchanged text proves that nothing was taken over.
    VDatabaseDescription description{L"n;;/p.fdb;/f;1;2"};
    VMessageBoxRecorder boxes{wxYES};
};

} // namespace

TEST_F(ServiceConfirmationTest, RepairChecksItsThreeFilesInOrder)
{
    struct Case
    {
        const char* damaged;
        const char* temporary;
        const char* repaired;
        int result;
        std::wstring message;
    };
    const std::wstring all = L"Все три файла должны быть разными!";
    // An empty message marks an accepted case. The expected result and the expected number of
    // boxes both follow from the row, and refusals that name a file carry its full path.
    const Case cases[] = {
        {"a.fdb", "t.fdb", "r.fdb", wxID_OK, L""},
        {"missing.fdb", "t.fdb", "r.fdb", wxID_NONE, L"Файл поврежденной БД не существует:\n" + Path("missing.fdb")},
        {"a.fdb", "b.fdb", "r.fdb", wxID_NONE, L"Временный файл уже существует:\n" + Path("b.fdb")},
        {"a.fdb", "t.fdb", "b.fdb", wxID_NONE, L"Файл восстановленной БД уже существует:\n" + Path("b.fdb")},
        // The damaged file as the repaired one exists, so the existence check refuses it first.
        {"a.fdb", "t.fdb", "a.fdb", wxID_NONE, L"Файл восстановленной БД уже существует:\n" + Path("a.fdb")},
        {"a.fdb", "t.fdb", "t.fdb", wxID_NONE, all},
        {"a.fdb", "a.fdb", "r.fdb", wxID_NONE, L"Временный файл уже существует:\n" + Path("a.fdb")},
        // Blank names are refused in the order of their fields.
        {"a.fdb", "", "", wxID_NONE, L"Необходимо выбрать временный файл"},
        {"a.fdb", "b.fdb", "", wxID_NONE, L"Временный файл уже существует:\n" + Path("b.fdb")},
        {"a.fdb", "t.fdb", "", wxID_NONE, L"Необходимо выбрать файл восстановленной БД"},
        {"", "t.fdb", "r.fdb", wxID_NONE, L"Файл поврежденной БД не существует:\n"},
        // Two texts of one file are one file.
        {"a.fdb", "t.fdb", "./t.fdb", wxID_NONE, all},
        {"a.fdb", "sub/../t.fdb", "t.fdb", wxID_NONE, all},
        // Letter case counts: two texts that differ only in it are two files here.
        {"a.fdb", "t.fdb", "T.fdb", wxID_OK, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.damaged) + " " + c.temporary + " " + c.repaired);
        // The recorder keeps its boxes from case to case, so without this the count below would
        // include those of earlier rows.
        boxes.Clear();
        EXPECT_EQ(ConfirmRepair({Path(c.damaged), Path(c.temporary), Path(c.repaired)}, nullptr), c.result);
        // Box 0 is the question and box 1 the refusal, if there is one. The assertion stops the
        // test before an index past the end is read.
        ASSERT_EQ(boxes.GetBoxes().size(), c.message.empty() ? 1u : 2u) << Texts(boxes);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Начать исправление БД?");
        // Masked and compared with both flags, so the test fails if either is missing: the
        // question warns, and its default button is No.
        EXPECT_EQ(boxes.GetBoxes()[0].style & (wxNO_DEFAULT | wxICON_WARNING), wxNO_DEFAULT | wxICON_WARNING);
        if (c.message.empty())
            continue;
        EXPECT_EQ(boxes.GetBoxes()[1].text, c.message);
        EXPECT_EQ(boxes.GetBoxes()[1].caption, MESSAGE_CAPTION);
        // A refusal has nothing to ask, so neither the Yes nor the No bit may be set.
        EXPECT_EQ(boxes.GetBoxes()[1].style & wxYES_NO, 0);
    }
    // Nothing was created or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), {}), 2);
}

// A folder reached through a link holds the same files: the temporary file would be restored
// over itself.
TEST_F(ServiceConfirmationTest, RepairTakesAFileThroughAFolderLinkForTheSameFile)
{
    VScratchFolder other;
    // t.fdb exists under neither name, so the two cannot be compared as existing files; the link
    // in the folder part has to be resolved to find that both paths lead to one place.
    std::filesystem::create_directory_symlink(folder.GetPath(), other / "link");
    EXPECT_EQ(ConfirmRepair({Path("a.fdb"), Path("t.fdb"), FromFsPath(other / "link" / "t.fdb")}, nullptr), wxID_NONE);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << Texts(boxes);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Все три файла должны быть разными!");
}

// These names would fail the checks, as the damaged file is missing and the other two are an
// existing file. A single box and wxID_CANCEL instead of wxID_NONE show that the No ended the call
// before any check.
TEST_F(ServiceConfirmationTest, RepairAnsweredNoChecksNothing)
{
    boxes.SetAnswer(wxNO);
    EXPECT_EQ(ConfirmRepair({Path("missing.fdb"), Path("a.fdb"), Path("a.fdb")}, nullptr), wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Исправление БД займет длительное время.\nВо время исправления работа с БД "
                                        L"будет невозможна!\n\nНачать исправление БД?");
}

TEST_F(ServiceConfirmationTest, RestoreReadsTheBackupFormatAndRefusesAnExistingFile)
{
    VTestDatabase source;
    source.Run({"CREATE TABLE T (ID INTEGER)"});
    PrepareEmbeddedEngine();
    {
        // The backup has to be finished and the service detached before the cases below read the
        // format out of copy.fbk.
        isc_svc_handle handle = 0;
        ServiceAttach(handle, "", "SYSDBA", "");
        ServiceBackupDatabase(handle, source.GetPath(), WStringToUtf8(Path("copy.fbk")));
        ServiceDetach(handle);
    }
    struct Case
    {
        const char* backup;
        const char* database;
        int result;
        int format;
        std::wstring message;
    };
    const std::wstring exists = L"Файл базы данных " + Path("a.fdb") + L" уже существует.";
    // The format is filled in even when the database name is refused: 3 for the real backup, 0 for
    // a file that is no backup, is missing or has a blank name. An unknown format alone does not
    // stop the restore.
    const Case cases[] = {
        {"copy.fbk", "new.fdb", wxID_OK, 3, L""},
        {"copy.fbk", "a.fdb", wxID_NONE, 3, exists},
        {"a.fdb", "new.fdb", wxID_OK, 0, L""},
        {"missing.fbk", "b.fdb", wxID_NONE, 0, L"Файл базы данных " + Path("b.fdb") + L" уже существует."},
        {"copy.fbk", "", wxID_NONE, 3, L"Необходимо выбрать файл базы данных"},
        // A blank backup name is left to the restore, as an unreadable file is.
        {"", "new.fdb", wxID_OK, 0, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.backup) + " " + c.database);
        boxes.Clear();
        // The format starts at -1, which no case expects, so a call that left the field alone
        // would be noticed.
        VRestoreFiles files{Path(c.backup), Path(c.database), -1};
        EXPECT_EQ(ConfirmRestore(files, nullptr), c.result);
        EXPECT_EQ(files.backupFormat, c.format);
        if (c.result == wxID_OK)
        {
            EXPECT_TRUE(boxes.GetBoxes().empty()) << Texts(boxes);
            continue;
        }
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.message);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_ERROR, wxICON_ERROR);
    }
    // Confirming creates nothing: the accepted name new.fdb is still free afterwards.
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
}

TEST(DatabaseSettings, ReminderPeriodsFromTheirTexts)
{
    // The exact reminder-off text gives the largest int, and the same words with a small first
    // letter do not match. Other texts give their leading number, so "30 дней" is 30 and " 14" is
    // 14, while a text without one gives 0. A minus sign is kept.
    const std::pair<std::wstring, int> cases[] = {
        {L"Не предупреждать", 2147483647}, {L"не предупреждать", 0}, {L"7", 7}, {L"30 дней", 30},
        {L"дней", 0},                      {L"", 0},                 {L" 14", 14}, {L"-3", -3},
    };
    for (const auto& [text, days] : cases)
        EXPECT_EQ(ParseReminderPeriod(text), days) << text;
}

TEST_F(DatabaseSettingsTest, TheFolderRowIsUpdatedWithTheTextsAsTyped)
{
    // 777 differs from the 1000 held by both the state and the input, so a needless write of the
    // unchanged length would overwrite it and be seen.
    copy.Run({"update srv_options set default_km_length = 777"});
    EXPECT_EQ(ConfirmDatabaseSettings(database, state, Input(), description, nullptr), wxID_OK) << Texts(boxes);
    const auto rows = FolderRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "/mnt/поездки");
    EXPECT_EQ(rows[0][2], "Папка 'главная'");
    // The unchanged length is not written.
    EXPECT_EQ(KmLength(), "777");
    EXPECT_EQ(description.backupPeriodDays, 7);
    EXPECT_EQ(description.checkPeriodDays, 30);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DatabaseSettingsTest, AMissingFolderRowIsInsertedOnceAsRowOne)
{
    copy.Run({"delete from srv_local_folder"});
    // The state has to agree with the table, since it is what chooses between an insert and an
    // update of the folder row.
    state.folderRowExists = false;
    VDatabaseSettingsInput input = Input(L"1200");
    input.backupPeriod = NO_REMINDER_TEXT;
    // There is no leading number here, so the check period becomes 0 days, while the reminder-off
    // text above becomes 2147483647.
    input.checkPeriod = L"без";
    EXPECT_EQ(ConfirmDatabaseSettings(database, state, input, description, nullptr), wxID_OK) << Texts(boxes);
    auto rows = FolderRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "/mnt/поездки", "Папка 'главная'"}));
    EXPECT_EQ(KmLength(), "1200");
    EXPECT_EQ(description.backupPeriodDays, 2147483647);
    EXPECT_EQ(description.checkPeriodDays, 0);
    // A second OK updates the row it made instead of inserting row 1 again.
    input.tripFolder = L"/mnt/другая";
    EXPECT_EQ(ConfirmDatabaseSettings(database, state, input, description, nullptr), wxID_OK) << Texts(boxes);
    rows = FolderRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "/mnt/другая");
}

// An update of an empty table would store nothing and still close the dialog.
TEST_F(DatabaseSettingsTest, AChangedLengthIsInsertedIntoAnEmptyOptionsTable)
{
    copy.Run({"delete from srv_options"});
    // Tells the call that there is no options row to update; the call clears the flag once it has
    // inserted one.
    state.optionsRowMissing = true;
    EXPECT_EQ(ConfirmDatabaseSettings(database, state, Input(L"0"), description, nullptr), wxID_OK) << Texts(boxes);
    EXPECT_EQ(KmLength(), "0");
    EXPECT_FALSE(state.optionsRowMissing);
    // Then the row it made is updated.
    EXPECT_EQ(ConfirmDatabaseSettings(database, state, Input(L"1000"), description, nullptr), wxID_OK);
    // 1000 is also the length the state held at opening. It is written here because the first OK
    // moved the state's length to 0; otherwise it would pass for unchanged and 0 would stay.
    EXPECT_EQ(KmLength(), "1000");
}

TEST_F(DatabaseSettingsTest, AnErrorIsShownAndKeepsTheDialogOpenWithTheDescriptionUnchanged)
{
    struct Case
    {
        const char* label;
        VDatabaseSettingsInput input;
        std::string kmLength;
    };
    VDatabaseSettingsInput longFolder = Input(L"1300");
    // 2001 characters, too long to be stored. The length 1300 beside it is valid and changed, yet
    // the case expects 1000 afterwards: a failure in one table keeps the other from changing too.
    longFolder.tripFolder = L"/" + std::wstring(2000, L'x');
    const Case cases[] = {
        {"not a number", Input(L"12a"), "1000"},
        {"empty", Input(L""), "1000"},
        {"too large", Input(L"99999999999"), "1000"},
        {"folder too long", longFolder, "1000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        boxes.Clear();
        EXPECT_EQ(ConfirmDatabaseSettings(database, state, c.input, description, nullptr), wxID_NONE);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(description.ToString(), L"n;;/p.fdb;/f;1;2");
        EXPECT_EQ(KmLength(), c.kmLength);
        // A failed save has to end its transaction, or the next OK in the same dialog would start
        // with one still open.
        EXPECT_EQ(database.GetOpenTransactionCount(), 0u);
    }
    // Each case clears the recorder, so this looks at the box of the last one, the folder that is
    // too long.
    EXPECT_NE(Texts(boxes).find(L"x"), std::wstring::npos);
    // Corrected, the same state goes through.
    boxes.Clear();
    EXPECT_EQ(ConfirmDatabaseSettings(database, state, Input(L"1100"), description, nullptr), wxID_OK);
    EXPECT_EQ(KmLength(), "1100");
    EXPECT_EQ(description.ToString(), L"n;;/p.fdb;/f;7;30");
}
