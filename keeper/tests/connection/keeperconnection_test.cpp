/*
 * Checks how the editor's connection guards its one long transaction: when it asks about pending
 * changes, what each answer does, and what title, reloads and description remain afterwards. Tests
 * attach to a private copy of the database, change it inside the frame's transaction, run a
 * command, and then compare the frame's state with what a second attachment sees. Boxes are
 * answered by a preset value and recorded, and the view records titles and reloads. The settings
 * tests work on list texts in memory, and the dialog tests replace the list and settings dialogs
 * through the connection's setup.
 */
#include "keeper/connection/keeperconnection.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "dblib/tests/fixtures/filesizelimit.h"
#include "dblib/tests/fixtures/scopedservergeneration.h"
#include "keeper/imports/xmlcommandimporter.h"
#include "keeper/tests/connection/connectionfixture.h"
#include "uilib/databasedialogs/databasedirdialog.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The whole text of the reminder for a database without a recorded check, line break included,
// since the box is compared in full.
const std::wstring NEVER_CHECKED = L"Выполнить проверку БД?\nБД ни разу не проверялась.";

// The keys and lines of a settings text, in file order.
std::wstring ConfigText(wxFileConfig& config)
{
    // Saved into memory, so no file is touched. Keys that were already there keep their places and
    // new ones go to the end, which the expected texts below rely on.
    wxStringOutputStream out;
    config.Save(out);
    return out.GetString().ToStdWstring();
}

// The connection's commands that show no window.
class KeeperConnectionTest : public VKeeperConnectionTest
{
};

} // namespace

TEST_F(KeeperConnectionTest, TheFrameTransactionIsReadCommittedAndStartsWithTheAttachment)
{
    // The transaction begins with the attachment and not with the object.
    EXPECT_FALSE(connection->HasOpenTransaction());
    AttachCopy();
    ASSERT_TRUE(connection->HasOpenTransaction());
    EXPECT_FALSE(connection->HasChanges());
    // A commit of another attachment shows in the frame's open transaction.
    copy.Run({"insert into adm_road (code, name) values ('78', 'Другая')"});
    // A control: a new attachment sees the road, so the insert above is committed and the next
    // query really tests the isolation.
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from adm_road where code = '78'"), L"1");
    // The count is read inside the frame's transaction, which began before road 78 was committed.
    // Read committed gives 1; a snapshot would still give 0.
    VIBDataHandlerParameter rows;
    connection->GetDatabase()->ExecuteQuery(*connection->GetTransaction(),
                                            "select count(*) from adm_road where code = '78'", rows);
    EXPECT_EQ(rows.GetValue(0, 0).GetInt64(), 1);
    ChangeInFrame();
    EXPECT_TRUE(connection->HasChanges());
}

// The question before the transaction is ended or replaced, by the state it finds and the answer.
TEST_F(KeeperConnectionTest, CloseTransactionAsksOnlyAboutChangesAndActsOnTheAnswer)
{
    // One row for each state and answer. The answer is set even where no question is expected, so
    // that an unwanted question would change the outcome.
    struct Case
    {
        const char* what;
        bool attached;
        bool changed;
        int answer;
        bool goesOn;
        bool asked;
        // The test road as another attachment sees it afterwards; "pending" when still in the
        // frame's open transaction.
        const char* road;
    };
    // The second row answers Cancel but expects the command to go on, which can hold just when
    // nothing is asked. In the last row nothing is committed either, so "pending" is needed to
    // tell kept changes from dropped ones.
    const Case cases[] = {
        {"no transaction", false, false, wxYES, true, false, "0"},
        {"a transaction without changes", true, false, wxCANCEL, true, false, "0"},
        {"changes, Yes commits", true, true, wxYES, true, true, "1"},
        {"changes, No rolls back", true, true, wxNO, true, true, "0"},
        {"changes, Cancel keeps them", true, true, wxCANCEL, false, true, "pending"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the road that the Yes case has committed. Otherwise the No case after it would
        // find a 1 that is not its own.
        copy.Run({"delete from adm_road where code = '77'"});
        // Ends the attachment of the previous case, so a case that is not attached starts without
        // a transaction.
        connection->Disconnect();
        if (c.attached)
            AttachCopy();
        if (c.changed)
            ChangeInFrame();
        // Cleared after the preparation, so the boxes counted below come from CloseTransaction
        // alone.
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        view.editorsHidden = 0;
        EXPECT_EQ(connection->CloseTransaction(L"Проба"), c.goesOn);
        ASSERT_EQ(boxes.GetBoxes().size(), c.asked ? 1u : 0u) << boxes.Texts();
        if (c.asked)
        {
            EXPECT_EQ(boxes.GetBoxes()[0].text, L"Есть незакрытые транзакции. Подтвердить?");
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Проба");
            EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxCANCEL | wxICON_WARNING);
        }
        // The cell editors are hidden whenever there is a transaction, also when no question
        // follows, and not at all without one.
        EXPECT_EQ(view.editorsHidden, c.attached ? 1 : 0);
        if (std::string(c.road) == "pending")
        {
            // Both halves are needed: the change still exists in the frame, and no other
            // attachment sees it.
            EXPECT_TRUE(connection->HasChanges());
            EXPECT_EQ(CommittedTestRoads(), L"0");
        }
        else
        {
            EXPECT_FALSE(connection->HasChanges());
            EXPECT_EQ(CommittedTestRoads(), Utf8ToWString(c.road));
        }
    }
}

// A commit that fails (here refused by a commit trigger) is shown and stops the command that
// asked, with the changes still pending.
TEST_F(KeeperConnectionTest, AFailedCommitAtTheQuestionStopsTheCommand)
{
    // The trigger fires at the commit of other transactions in this database too. It therefore
    // refuses only where the context variable is set, and USER_TRANSACTION limits that variable to
    // the one transaction that set it. The second attachment used for checking is not affected.
    copy.Run({"create exception no_commit 'Сохранение запрещено'",
              "create trigger refuse_commit on transaction commit as begin "
              "if (rdb$get_context('USER_TRANSACTION', 'refuse') = '1') then exception no_commit; end"});
    AttachCopy();
    ChangeInFrame();
    VIBDataHandlerParameter rows;
    // rdb$database has one row, so the function runs once. It has to run in the frame's
    // transaction, since that is the one to be refused; its result is not used.
    connection->GetDatabase()->ExecuteQuery(*connection->GetTransaction(),
                                            "select rdb$set_context('USER_TRANSACTION', 'refuse', '1') "
                                            "from rdb$database",
                                            rows);
    boxes.SetAnswer(wxYES);
    EXPECT_FALSE(connection->CloseTransaction(DISCONNECT_CAPTION));
    // The first box is the question, answered Yes, and the second is the error of the commit that
    // followed.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[1].text.find(L"Сохранение запрещено"), std::wstring::npos) << boxes.Texts();
    EXPECT_TRUE(connection->HasChanges());
    EXPECT_EQ(CommittedTestRoads(), L"0");
    // The user may still drop them.
    CancelKeeperChanges(*connection);
    // A rollback does not fire a commit trigger, so the cancel works although the variable is
    // still set.
    EXPECT_FALSE(connection->HasChanges());
}

// A save that fails because the file cannot grow (a full disk) may have left the file damaged:
// the box says so instead of the engine's words alone, names the disk's free space and offers
// the validation, which Yes asks for; the changes stay pending.
TEST_F(KeeperConnectionTest, ASaveThatFailsForTheDiskOffersTheValidation)
{
    // Created and committed before the limit applies, so that filling it is the part that runs out
    // of room.
    copy.Run({"create table filler (id integer, text varchar(4000))"});
    AttachCopy();
    ChangeInFrame();
    boxes.SetAnswer(wxYES);
    {
        // The limit lasts to the end of this block and covers both the filling and the save. It is
        // lifted before the cancel at the end, which can then work normally. The loop is bounded
        // at 100000 rows, so it ends even if the limit is not reached.
        const VDatabaseCannotGrow full(copy.GetPath());
        // Rows until the disk is full: the pages written so far stay in the transaction.
        EXPECT_ANY_THROW(connection->GetDatabase()->ExecuteImmediate(
            *connection->GetTransaction(),
            "execute block as declare i integer = 0; begin while (i < 100000) do begin "
            "insert into filler (id, text) values (:i, lpad('', 4000, 'x')); i = i + 1; end end"));
        SaveKeeperChanges(*connection);
    }
    // A save asks nothing beforehand, so the single box is the failure together with its offer.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, L"Ошибка");
    // The text is checked in parts: the fixed opening, the engine's own message, the free space,
    // whose figure depends on the machine, and the offer at the end.
    EXPECT_EQ(box.text.rfind(SAVE_STORAGE_FAILURE, 0), 0u) << boxes.Texts();
    EXPECT_NE(box.text.find(L"I/O error"), std::wstring::npos) << boxes.Texts();
    EXPECT_NE(box.text.find(L"\n\nСвободно на диске базы данных "), std::wstring::npos) << boxes.Texts();
    EXPECT_TRUE(box.text.ends_with(L"Выполнить «Проверить БД» сейчас?")) << boxes.Texts();
    // wxYES_NO is two bits, so the masked value is compared with the whole constant; a test for
    // nonzero would pass with one button.
    EXPECT_EQ(box.style & wxYES_NO, wxYES_NO);
    // Yes in the box asks for the validation exactly once, for this connection. The fixture's
    // callback records the request and checks nothing.
    EXPECT_EQ(checks, std::vector<VKeeperConnection*>{connection.get()});
    EXPECT_TRUE(connection->HasChanges());
    CancelKeeperChanges(*connection);
}

TEST_F(KeeperConnectionTest, ConnectingAgainLeavesAWorkingFrameTransaction)
{
    AttachCopy();
    // A second Connect without a disconnect between. The change and the save that follow show that
    // the new transaction is usable, which HasOpenTransaction alone would not.
    connection->Connect();
    ASSERT_TRUE(connection->HasOpenTransaction());
    ChangeInFrame();
    SaveKeeperChanges(*connection);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(CommittedTestRoads(), L"1");
}

TEST_F(KeeperConnectionTest, DisconnectDetachesTitlesWithoutTheNameAndReloadsEmpty)
{
    AttachCopy();
    EXPECT_TRUE(DisconnectKeeperDatabase(*connection));
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_FALSE(connection->HasOpenTransaction());
    // AttachCopy works on the connection directly and shows no title, so the list holds just the
    // one from the disconnect.
    EXPECT_EQ(view.titles, std::vector<std::wstring>{DetachedTitle()});
    // The recorded false means that the database was already detached when the grids were
    // reloaded, so they come up empty.
    EXPECT_EQ(view.reloads, std::vector<bool>{false});
    // The description stays as last loaded.
    EXPECT_EQ(connection->GetDescription().name, L"Пример");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(KeeperConnectionTest, DisconnectWithPendingChangesAnsweredCancelChangesNothing)
{
    AttachCopy();
    ChangeInFrame();
    boxes.SetAnswer(wxCANCEL);
    EXPECT_FALSE(DisconnectKeeperDatabase(*connection));
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_TRUE(connection->HasChanges());
    // A refused disconnect must not touch the title, which would then contradict the attachment
    // still in place.
    EXPECT_TRUE(view.titles.empty());
}

TEST_F(KeeperConnectionTest, SaveAndCancelActOnWhatTheXmlImportLeftInTheFrameTransaction)
{
    const std::filesystem::path commands = folder / "commands.xml";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the importer loads it.
    std::ofstream(commands) << "<r><command sql=\"insert into adm_road (code, name) values ('77', 'Пробная')\"/></r>";
    struct Case
    {
        const char* what;
        std::function<void(VKeeperConnection&)> command;
        const wchar_t* committed;
        int editorsHidden;
    };
    // The two commands differ in the editors as well: the save hides them once, the cancel not at
    // all.
    const Case cases[] = {
        {"save", SaveKeeperChanges, L"1", 1},
        {"cancel", CancelKeeperChanges, L"0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        copy.Run({"delete from adm_road where code = '77'"});
        connection->Disconnect();
        AttachCopy();
        VXMLCommandImporter importer;
        importer.Load(FromFsPath(commands));
        // Runs in the frame's own transaction, so its road waits there like an edit made in the
        // grids, and the save or the cancel decides about it.
        importer.Run(connection->GetDatabase(), connection->GetTransaction(), nullptr);
        ASSERT_TRUE(connection->HasChanges());
        EXPECT_EQ(CommittedTestRoads(), L"0");
        // Reset just before the command, so that the counts below belong to it alone.
        view.reloads.clear();
        view.editorsHidden = 0;
        c.command(*connection);
        EXPECT_EQ(CommittedTestRoads(), c.committed);
        // One reload, made while attached; the cancel needs it too, since the grids may show rows
        // that were rolled back.
        EXPECT_EQ(view.reloads, std::vector<bool>{true});
        EXPECT_EQ(view.editorsHidden, c.editorsHidden);
        // A fresh transaction without changes: both commands are disabled again.
        EXPECT_TRUE(connection->HasOpenTransaction());
        EXPECT_FALSE(connection->HasChanges());
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    }
}

TEST_F(KeeperConnectionTest, ClosingAsksAboutChangesAndDetachesOnlyWhenAnswered)
{
    struct Case
    {
        const char* what;
        int answer;
        bool closes;
        const wchar_t* committed;
    };
    // No and Cancel both leave 0 committed. They differ in that No rolls back and detaches, while
    // Cancel keeps the attachment with the road still pending.
    const Case cases[] = {
        {"Yes", wxYES, true, L"1"},
        {"No", wxNO, true, L"0"},
        {"Cancel", wxCANCEL, false, L"0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        copy.Run({"delete from adm_road where code = '77'"});
        connection->Disconnect();
        AttachCopy();
        ChangeInFrame();
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        EXPECT_EQ(CloseKeeperConnection(*connection), c.closes);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Отключение БД");
        // closes decides both the attachment and the pending changes: a refused close leaves the
        // two as they were.
        EXPECT_EQ(connection->IsConnected(), !c.closes);
        EXPECT_EQ(connection->HasChanges(), !c.closes);
        EXPECT_EQ(CommittedTestRoads(), c.committed);
    }
    // Without changes the frame closes without a question; its transaction is committed.
    connection->Disconnect();
    // A fresh attachment is needed because the Cancel case above ended with its road still
    // pending.
    AttachCopy();
    boxes.Clear();
    EXPECT_TRUE(CloseKeeperConnection(*connection));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_FALSE(connection->IsConnected());
}

// The start on the list's active line, by what the line holds.
TEST_F(KeeperConnectionTest, TheStartAttachesAParsedLineAndOpensUnconnectedOtherwise)
{
    struct Case
    {
        const char* what;
        // The active line; none: no key.
        std::optional<std::wstring> line;
        bool attached;
        std::vector<std::wstring> titles;
        std::vector<std::wstring> errors;
    };
    // A missing key opens unconnected and in silence, while a line with too few fields is reported
    // with its text. "только;два" has two fields, where the copy's line has six.
    const Case cases[] = {
        {"no key", std::nullopt, false, {}, {}},
        {"a line that does not parse", L"только;два", false, {}, {L"Ошибка разбора строки: только;два"}},
        {"the copy", CopyLine(), true, {AttachedTitle(L"Пример")}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        connection->Disconnect();
        // An empty description keeps the name of the previous case from carrying over.
        connection->SetDescription(VDatabaseDescription());
        boxes.Clear();
        view.titles.clear();
        // Deleted first and written just where the case has a line, so "no key" really means an
        // absent key and not an empty value.
        databases->GetConfig().DeleteEntry(ACTIVE_DATABASE_KEY);
        if (c.line)
            databases->GetConfig().Write(ACTIVE_DATABASE_KEY, wxString(*c.line));
        EXPECT_EQ(StartKeeperDatabase(*connection, *databases), c.attached);
        EXPECT_EQ(connection->IsConnected(), c.attached);
        EXPECT_EQ(connection->HasOpenTransaction(), c.attached);
        EXPECT_EQ(view.titles, c.titles);
        // The texts are gathered so that one comparison covers the number of boxes, their order
        // and their wording.
        std::vector<std::wstring> shown;
        for (const VMessageBox& box : boxes.GetBoxes())
            shown.push_back(box.text);
        EXPECT_EQ(shown, c.errors);
    }
}

// The rule of "Настройка базы" over list files: which keys hold the new line afterwards.
TEST(KeeperDatabaseSettingsTest, TheActiveLineAndTheFirstEntryOfTheSameNameAreWritten)
{
    // The fields are the name, the server (empty here), the database path, the trips folder, and
    // the days of the backup and check reminders, here 5 and 6.
    const VDatabaseDescription description(L"Б;;/new.fdb;/trips;5;6");
    // The expected lines use ToString, so the test fixes which keys are written and leaves the
    // line's format to the description.
    const std::wstring line = description.ToString();
    struct Case
    {
        const char* what;
        std::wstring file;
        // The number of the entry rewritten, or 0 when the name was not found. The Database key is
        // written in both cases.
        int written;
        std::wstring expected;
    };
    // The search counts up from Database1, stops at the first missing number and takes the first
    // match. In the first case entry 3 has the same name and keeps /c.fdb. With entries 1 and 3
    // the search ends at the missing 2 and returns 0. A line that does not parse still counts as
    // present, so the search goes on past it.
    const Case cases[] = {
        {"held by entries 2 and 3: only 2", L"Database1=А;;/a.fdb;/t\nDatabase2=Б;;/b.fdb;/t\nDatabase3=Б;;/c.fdb;/t\n",
         2,
         L"Database1=А;;/a.fdb;/t\nDatabase2=" + line + L"\nDatabase3=Б;;/c.fdb;/t\nDatabase=" + line + L"\n"},
        {"held by none: only Database", L"Database1=А;;/a.fdb;/t\nDatabase=А;;/a.fdb;/t\n", 0,
         L"Database1=А;;/a.fdb;/t\nDatabase=" + line + L"\n"},
        {"the name only after a gap is not searched", L"Database1=А;;/a.fdb;/t\nDatabase3=Б;;/b.fdb;/t\n", 0,
         L"Database1=А;;/a.fdb;/t\nDatabase3=Б;;/b.fdb;/t\nDatabase=" + line + L"\n"},
        {"a line that does not parse is passed over", L"Database1=broken\nDatabase2=Б;;/b.fdb;/t\n", 2,
         L"Database1=broken\nDatabase2=" + line + L"\nDatabase=" + line + L"\n"},
        {"the name is compared exactly", L"Database1=б;;/b.fdb;/t\nDatabase2=Б ;;/b.fdb;/t\n", 0,
         L"Database1=б;;/b.fdb;/t\nDatabase2=Б ;;/b.fdb;/t\nDatabase=" + line + L"\n"},
    };
    for (const Case& c : cases)
    {
        // The list is read from memory, so each case starts from its own text and no settings file
        // is involved.
        wxStringInputStream in(c.file);
        wxFileConfig config(in);
        EXPECT_EQ(WriteDatabaseSettingsEntries(config, description), c.written) << c.what;
        // The whole text is compared, so an entry changed by mistake fails the case even when the
        // returned number is right.
        EXPECT_EQ(ConfigText(config), c.expected) << c.what;
    }
}

TEST(KeeperDatabaseSettingsTest, TwoEmptyNamesAreTheSame)
{
    VDatabaseDescription description(L";;/new.fdb;/trips");
    wxStringInputStream in(L"Database1=А;;/a.fdb;/t\nDatabase2=;;/b.fdb;/t\n");
    wxFileConfig config(in);
    // An empty name is compared like any other, so the entry without a name is found at 2 and is
    // not taken for a gap.
    EXPECT_EQ(WriteDatabaseSettingsEntries(config, description), 2);
    // Reads the entry back to show that its old path /b.fdb has been replaced.
    EXPECT_EQ(ReadDatabaseEntry(config, 2).databasePath, L"/new.fdb");
}

// 88 and 89 work in the frame's transaction: what they change waits with the frame's other
// changes, goes with the cancel and is kept by the save; a kilometre the frame changed is reached
// too, where a transaction of its own would find it locked.
TEST_F(KeeperConnectionTest, TheCacheCommandsChangeTheFramesTransaction)
{
    // Sets a known start before the frame attaches: no kilometre has a cached value, so every
    // value counted later comes from the commands.
    copy.Run({"update tpl_nst_km set abs_start = null"});
    AttachCopy();
    // Each count opens another attachment and so gives the committed state, not the frame's.
    const auto count = [this](const char* condition) {
        return SingleText(*copy.Connect(), std::string("select count(*) from tpl_nst_km where ") + condition);
    };
    const std::wstring all = SingleText(*copy.Connect(), "select count(*) from tpl_nst_km");
    // With an empty table the later comparisons would be 0 with 0 and prove nothing.
    ASSERT_NE(all, L"0");

    ChangeInFrame();
    // Writes each row without changing its value. The rows then belong to the frame's transaction,
    // and an update from a different one would meet a lock.
    connection->GetDatabase()->ExecuteImmediate(*connection->GetTransaction(), "update tpl_nst_km set len = len");
    UpdateNstKmCache(*connection);
    EXPECT_TRUE(connection->HasChanges());
    // The values are computed but pending, so the other attachment still counts none.
    EXPECT_EQ(count("abs_start is not null"), L"0");
    // One cancel drops the cache values and the road together, since both are in the same
    // transaction.
    CancelKeeperChanges(*connection);
    EXPECT_EQ(count("abs_start is not null"), L"0");
    EXPECT_EQ(CommittedTestRoads(), L"0");

    // Run again because the cancel has removed the first result; this time the save keeps it for
    // all rows.
    UpdateNstKmCache(*connection);
    SaveKeeperChanges(*connection);
    EXPECT_EQ(count("abs_start is not null"), all);

    ChangeInFrame();
    ClearNstKmCache(*connection);
    // Until the save, other attachments still see the filled cache, hence no null yet.
    EXPECT_EQ(count("abs_start is null"), L"0");
    SaveKeeperChanges(*connection);
    // The road waiting beside the cleared cache is committed by the same save.
    EXPECT_EQ(CommittedTestRoads(), L"1");
    EXPECT_EQ(count("abs_start is null"), all);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The commands that show the list dialog or the settings dialog.
class KeeperConnectionDialogTest : public VKeeperConnectionTest
{
protected:
    // Entry 1 is the copy under its usual name, with both reminders off. The replaced dialog works
    // on this list.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        databases->GetConfig().Write(DatabaseEntryKey(1), wxString(CopyLine()));
        connection->GetSetup().showDatabaseList = [this](VOpenBaseDialog&) {
            ++listsShown;
            // A cancelled dialog returns before the list is touched, so the active line stays as
            // it was.
            if (!openNumber)
                return wxID_CANCEL;
            // What the dialog's "Открыть" does with the chosen row.
            OpenDatabaseEntry(*databases, openNumber);
            return wxID_OPEN;
        };
    }

    // Shows whether the command got as far as its dialog, or stopped at the question before it.
    int listsShown = 0;
    // The entry the list dialog opens; 0 cancels it.
    int openNumber = 0;
};

TEST_F(KeeperConnectionDialogTest, ConnectAnsweredCancelAtTheQuestionShowsNoDialog)
{
    AttachCopy();
    ChangeInFrame();
    boxes.SetAnswer(wxCANCEL);
    // A valid entry is prepared, so if the dialog were shown in spite of the Cancel, the
    // connection would succeed and the test would fail.
    openNumber = 1;
    EXPECT_FALSE(ConnectKeeperDatabase(*connection, *databases));
    EXPECT_EQ(listsShown, 0);
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_TRUE(connection->HasChanges());
    EXPECT_TRUE(view.titles.empty());
}

TEST_F(KeeperConnectionDialogTest, TheDialogCancelledChangesNothing)
{
    AttachCopy();
    // openNumber is still 0 here, so the dialog is shown and cancelled.
    EXPECT_FALSE(ConnectKeeperDatabase(*connection, *databases));
    EXPECT_EQ(listsShown, 1);
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_TRUE(connection->HasOpenTransaction());
    EXPECT_EQ(connection->GetDescription().ToString(), VDatabaseDescription(CopyLine()).ToString());
    EXPECT_TRUE(view.titles.empty());
    // Neither a title nor a reload is recorded, so the grids keep their contents.
    EXPECT_TRUE(view.reloads.empty());
    EXPECT_FALSE(databases->GetConfig().HasEntry(ACTIVE_DATABASE_KEY));

    // What the question committed stays committed; the frame goes on in a fresh transaction.
    ChangeInFrame();
    boxes.SetAnswer(wxYES);
    EXPECT_FALSE(ConnectKeeperDatabase(*connection, *databases));
    EXPECT_EQ(listsShown, 2);
    // The question comes before the dialog, so its Yes has already taken effect when the dialog is
    // cancelled.
    EXPECT_EQ(CommittedTestRoads(), L"1");
    EXPECT_TRUE(connection->HasOpenTransaction());
    EXPECT_FALSE(connection->HasChanges());
}

TEST_F(KeeperConnectionDialogTest, TheOpenedEntryIsAttachedWithItsRemindersTitledAndReloaded)
{
    // A check reminder of one day: the copy has never been checked.
    databases->GetConfig().Write(DatabaseEntryKey(2), wxString(CopyLine(L"Проверяемая", 1)));
    // Selects the second entry, which differs from the first in its name and in the check reminder
    // of one day.
    openNumber = 2;
    EXPECT_TRUE(ConnectKeeperDatabase(*connection, *databases));
    ASSERT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetDatabase()->GetDatabasePath(), copy.GetPath());
    // The attachment is made with the application account, not with an administrator.
    EXPECT_EQ(connection->GetDatabase()->GetUser(), DatabaseAccounts().applicationUser);
    EXPECT_EQ(connection->GetDescription().name, L"Проверяемая");
    EXPECT_TRUE(connection->HasOpenTransaction());
    EXPECT_EQ(view.titles, std::vector<std::wstring>{AttachedTitle(L"Проверяемая")});
    EXPECT_EQ(view.reloads, std::vector<bool>{true});
    // The backup reminder is set to NEVER_REMIND in this line, so the one box is about the check.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, NEVER_CHECKED);

    // The sample entry replaces it.
    boxes.Clear();
    openNumber = 1;
    // Connects over an open attachment. Nothing is pending and entry 1 has its reminders off, so
    // no box of either kind may appear.
    EXPECT_TRUE(ConnectKeeperDatabase(*connection, *databases));
    EXPECT_EQ(view.titles.back(), AttachedTitle(L"Пример"));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(KeeperConnectionDialogTest, AFirebird21ServerGetsTheNoticeAndThenTheRefusal)
{
    AttachCopy();
    databases->GetConfig().Write(DatabaseEntryKey(2), wxString(L"Старая;localhost;/srv/old.fdb;/trips"));
    openNumber = 2;
    // Makes the server count as generation 2 while the object lives, so the test needs no server
    // of that age.
    const VScopedServerGeneration generation(2);
    // The result is true although nothing gets attached: it tells that an entry was chosen, and
    // the attachment has to be asked for separately.
    EXPECT_TRUE(ConnectKeeperDatabase(*connection, *databases));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Прекращение поддержки Firebird 2.1");
    // The notice ends with the maker's address that the fixture put into the setup.
    EXPECT_EQ(boxes.GetBoxes()[0].text, std::wstring(FIREBIRD21_NOTICE) + L"https://пример.рф");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[1].text.rfind(L"Firebird 2.1 не поддерживается. Требуется версия 3.0", 0), 0u);
    // The attachment to the copy is gone too: it was given up for the chosen entry and is not
    // restored after the refusal.
    EXPECT_FALSE(connection->IsConnected());
    // The chosen description is current (the list's Database names it already); the title says
    // that nothing is attached.
    EXPECT_EQ(connection->GetDescription().name, L"Старая");
    EXPECT_EQ(view.titles, std::vector<std::wstring>{DetachedTitle()});
}

TEST_F(KeeperConnectionDialogTest, AnActiveLineThatDoesNotParseIsShownAndChangesNothing)
{
    AttachCopy();
    databases->GetConfig().Write(DatabaseEntryKey(2), wxString(L"только;два"));
    // Replaces the dialog from SetUp and writes the active line itself, so that the command
    // receives a line it cannot parse.
    connection->GetSetup().showDatabaseList = [this](VOpenBaseDialog&) {
        databases->GetConfig().Write(ACTIVE_DATABASE_KEY, wxString(L"только;два"));
        return wxID_OPEN;
    };
    EXPECT_FALSE(ConnectKeeperDatabase(*connection, *databases));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ошибка разбора строки: только;два");
    // The line is parsed before the old attachment is given up, so a bad one leaves the frame
    // working on its database.
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetDescription().name, L"Пример");
}

TEST_F(KeeperConnectionDialogTest, SettingsOkWritesTheChosenPeriodsIntoTheActiveLineAndTheEntry)
{
    AttachCopy();
    // Entries 1, 2 and 3 now have the same name, so the test can tell a write to the first match
    // from a write to all of them.
    databases->GetConfig().Write(DatabaseEntryKey(2), wxString(CopyLine()));
    databases->GetConfig().Write(DatabaseEntryKey(3), wxString(CopyLine()));
    int shown = 0;
    connection->GetSetup().showSettingsDialog = [&shown](VDatabaseDirDialog& dialog) {
        ++shown;
        // The step runs while the dialog is modal: it fills the two boxes and then presses OK
        // through an event, so the dialog's own handler reads the values.
        return RunModalSteps(dialog, {[&dialog] {
                                 dialog.GetBackupBox()->SetValue(L"5");
                                 dialog.GetCheckBox()->SetValue(L"10");
                                 wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                                 ok.SetEventObject(dialog.FindWindow(wxID_OK));
                                 dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                             }});
    };
    EXPECT_TRUE(EditKeeperDatabaseSettings(*connection, *databases));
    EXPECT_EQ(shown, 1);
    // The connection's description takes over the new periods at once, without connecting again.
    EXPECT_EQ(connection->GetDescription().backupPeriodDays, 5);
    EXPECT_EQ(connection->GetDescription().checkPeriodDays, 10);
    // The settings are read from the file again, so the checks cover what was stored and not the
    // object in memory.
    VSettingsFile written(databases->GetPath());
    EXPECT_EQ(ReadActiveDatabase(written.GetConfig()).backupPeriodDays, 5);
    EXPECT_EQ(ReadDatabaseEntry(written.GetConfig(), 1).backupPeriodDays, 5);
    // Entries 2 and 3 keep their old period despite the same name, as in the rule tested on list
    // texts above.
    EXPECT_EQ(ReadDatabaseEntry(written.GetConfig(), 2).backupPeriodDays, NEVER_REMIND);
    EXPECT_EQ(ReadDatabaseEntry(written.GetConfig(), 3).backupPeriodDays, NEVER_REMIND);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(KeeperConnectionDialogTest, SettingsCancelledWriteNothing)
{
    AttachCopy();
    // The dialog returns without changing anything, so this covers the command's own handling of a
    // cancel.
    connection->GetSetup().showSettingsDialog = [](VDatabaseDirDialog&) { return wxID_CANCEL; };
    EXPECT_FALSE(EditKeeperDatabaseSettings(*connection, *databases));
    // The key was absent before, since AttachCopy does not write to the list. A cancelled dialog
    // must not create it.
    EXPECT_FALSE(databases->GetConfig().HasEntry(ACTIVE_DATABASE_KEY));
    EXPECT_EQ(connection->GetDescription().backupPeriodDays, NEVER_REMIND);
}
