/*
 * Runs the maintenance commands (backup, check, file information, index statistics, restore and
 * repair) against scratch databases opened by the embedded engine, with recorders answering the
 * message boxes, file choosers and modal dialogs. A fixture first prepares a database, then
 * attaches a frame connection to it, since the role grant and the damage must be in place before
 * the attach. A test queues its answers, calls one command and compares the boxes, the log, the
 * files on disk, the stored rows and the state of the frame. A replaced progress factory or
 * service login lets a test step into the middle of a command to stop it or make it fail.
 */
#include "keeper/commands/maintenance.h"

#include "keeper/commands/creation.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaseservice.h"

#include "keeper/tests/commands/frameconnection.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/transaction.h"
#include "dblib/services/backup.h"
#include "dblib/services/restore.h"
#include "dblib/services/serviceconnection.h"
#include "dblib/services/validation.h"
#include "dblib/tests/fixtures/damageddatabase.h"
#include "dblib/tests/fixtures/embeddedservice.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/repairdialog.h"
#include "uilib/databasedialogs/restoredialog.h"
#include "uilib/tests/databasedialogs/filenamedialogtest.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The result is compared as plain text with LastCheck, so both must write a date in the same
// ten-character form, year first.
std::string Today()
{
    return VTime::CurrentTime().FormatDateISONarrow();
}

// A database of the schema's version table alone, damaged before anything attaches it, the
// product account holding the role.
const VTestDatabase& Damaged(const VTestDatabase& database, void (*damage)(const VTestDatabase&))
{
    // The table, its row and the grant go in while the file is still whole; the damage is done
    // last. The argument comes back by reference, so a fixture can prepare the database and take
    // its path within one member initialiser.
    database.Run({"CREATE TABLE srv_version (version INTEGER, last_check TIMESTAMP)",
                  "insert into srv_version (version) values (1400)", GRANT_ROLE});
    damage(database);
    return database;
}

} // namespace

namespace {

// Backup, check, index statistics and repair are all expected to ask about an uncommitted change
// with this same text.
const std::wstring PENDING_QUESTION = L"Есть незакрытые транзакции. Подтвердить?";

// Reads through copy.Connect() and not through the frame's transaction, so a date counts once it
// is committed. The inner cast drops the time of day and the outer one gives text such as
// 1970-01-01.
std::string LastCheck(const VAprinfoTestDatabaseCopy& copy)
{
    return WStringToUtf8(SingleText(*copy.Connect(), "select cast(cast(last_check as date) as varchar(10)) from srv_version"));
}

// Counts the rows that frame.Change() leaves behind. The frame's own connection is not used, so a
// change still waiting in its transaction is not counted: two changes followed by one commit move
// the result from 0 to 2.
std::wstring PendingRows(const VAprinfoTestDatabaseCopy& copy)
{
    return SingleText(*copy.Connect(), "select count(*) from srv_backup where filename = 'pending'");
}

// The boxes of a caption.
std::vector<VMessageBox> BoxesOf(const VMessageBoxRecorder& boxes, const std::wstring& caption)
{
    // Keeps the order in which the boxes were shown and compares whole captions. The result is
    // empty when no box has the caption, so callers check the size before they index it.
    std::vector<VMessageBox> found;
    for (const VMessageBox& box : boxes.GetBoxes())
        if (box.caption == caption)
            found.push_back(box);
    return found;
}

// A copy of the fixture database never checked, the frame attached to it, the embedded engine as
// the local server, the boxes and file dialogs answered.
// The copy never checked, the product account holding the role, before the frame attaches it.
const VAprinfoTestDatabaseCopy& Prepared(const VAprinfoTestDatabaseCopy& copy)
{
    // The old date makes the two outcomes distinct: a recorded check gives today's date, an
    // unrecorded one still gives 1970-01-01. The copy is returned so that the frame's initialiser
    // can run this before it attaches.
    copy.Run({"update srv_version set last_check = '1970-01-01'", GRANT_ROLE});
    return copy;
}

// Holds a prepared copy, a frame attached to it and the recorders. A box is answered Yes unless a
// test sets another answer for its caption.
class KeeperMaintenanceTest : public ::testing::Test
{
protected:
    // Queues the path for a later file dialog. A dialog that finds no answer queued counts as
    // cancelled, which some tests rely on.
    void Choose(const std::wstring& path) { chooser.answers.push_back(VChosenFile{path, 0}); }

    // The order of these members matters. The accounts must be in force before the frame attaches,
    // and the copy must exist before Prepared changes it. Destruction runs the other way, so the
    // frame goes before its database.
    const VScopedAccounts accounts{EmbeddedAccounts()};
    VAprinfoTestDatabaseCopy copy;
    VFrameConnection frame{Prepared(copy).GetPath()};
    VMessageBoxRecorder boxes{wxYES};
    VFileChooserRecorder chooser;
    VScratchFolder folder;
    // Taken last, after the frame has attached, so that LogTextsSince(mark) gives what the test
    // itself caused and not the lines of the set-up.
    std::size_t mark = LogMark();
};

} // namespace

TEST_F(KeeperMaintenanceTest, ABackupAsksFirstAndIsWrittenIntoTheBackupFolderAndRecorded)
{
    struct Case
    {
        int start;
        int pending;
        bool written;
    };
    // The start question, the question about the pending change, whether the file is written.
    const Case cases[] = {{wxNO, wxYES, false}, {wxYES, wxCANCEL, false}, {wxYES, wxYES, true}};
    const std::wstring backup = FromFsPath(folder / "копия.fbk");
    // One change serves the three cases. The first stops at the start question, the second cancels
    // the question about the change, and both leave it uncommitted; the third commits it. That is
    // why one pending row is expected after the loop.
    frame.Change();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        boxes.Clear();
        boxes.SetAnswerFor(L"Начать резервное копирование БД?", c.start);
        boxes.SetAnswerFor(L"Резервное копирование БД", c.pending);
        chooser.choices.clear();
        // The first two cases end before the file dialog opens, so their queued path is left
        // unused. Without this it would still be in the queue for the next case.
        chooser.answers.clear();
        Choose(backup);
        EXPECT_EQ(BackupFrameDatabase(frame.connection, FromFsPath(folder.GetPath())), c.written) << boxes.Texts();
        ASSERT_FALSE(boxes.GetBoxes().empty());
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Начать резервное копирование БД?");
        EXPECT_EQ(boxes.GetBoxes()[0].text,
                  L"Резервное копирование БД может занять длительное время.\n\nНачать резервное копирование БД?");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_WARNING);
        const std::vector<VMessageBox> pending = BoxesOf(boxes, L"Резервное копирование БД");
        // The question about the change follows a Yes to the start question, so the three cases
        // expect 0, 1 and 1 of these boxes.
        ASSERT_EQ(pending.size(), c.start == wxYES ? 1u : 0u) << boxes.Texts();
        if (!pending.empty())
        {
            EXPECT_EQ(pending[0].text, PENDING_QUESTION);
        }
        // A written backup is named with its size, in a box and in the log.
        const std::vector<VMessageBox> done = BoxesOf(boxes, L"Резервное копирование завершено");
        ASSERT_EQ(done.size(), c.written ? 1u : 0u) << boxes.Texts();
        if (c.written)
        {
            EXPECT_EQ(done[0].text, BackupWrittenText(backup));
            // rfind with position 0 can match at the very start alone, so this is a test for a
            // prefix. It spells out the wording and the path independently of BackupWrittenText
            // and stops before the size, which the test does not know beforehand.
            EXPECT_EQ(done[0].text.rfind(L"Резервная копия БД записана в файл " + backup + L" (", 0), 0u);
            EXPECT_EQ(done[0].style, wxOK | wxICON_INFORMATION);
            EXPECT_TRUE(LogContains(LogTextsSince(mark), done[0].text));
        }
        // Accounts for every box shown: 1, 2 and 3 in the three cases. An additional box, such as
        // an error, breaks the sum even when the expected ones are present.
        EXPECT_EQ(boxes.GetBoxes().size(), 1u + pending.size() + done.size()) << boxes.Texts();
        EXPECT_EQ(chooser.choices.size(), c.written ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(folder / "копия.fbk"), c.written);
    }
    // The choices were cleared at the start of each case, so the one left belongs to the backup
    // that was written. Its dialog must open in the folder passed to the command.
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].folder, FromFsPath(folder.GetPath()));
    EXPECT_EQ(GetBackupFileVersion(WStringToUtf8(backup)), 3);
    // The backup is recorded under its full path, in exactly one row.
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from srv_backup where filename = '" + WStringToUtf8(backup) + "'"),
              L"1");
    // The pending change was committed by the answer before the backup.
    EXPECT_EQ(PendingRows(copy), L"1");
    EXPECT_TRUE(frame.connection.IsConnected());
}

// Its progress window lets the user stop the backup: Cancel (the window's stop flag, at its third
// update) ends it with no part of the file left, nothing recorded and no box but the questions.
TEST_F(KeeperMaintenanceTest, ABackupStoppedFromItsProgressWindowLeavesNoFileAndRecordsNothing)
{
    std::vector<bool> cancellable;
    // The command gets its progress window from this factory in the frame's setup, so replacing it
    // puts the stop into the running backup. The flag list also shows that one window was opened
    // and that it allowed cancelling.
    frame.connection.GetSetup().connection.newProgress = [&](unsigned, const std::wstring&, bool allowCancel) {
        cancellable.push_back(allowCancel);
        auto wait = std::make_unique<VRecordingWait>();
        wait->stopAtUpdate = 3;
        return wait;
    };
    const std::wstring backup = FromFsPath(folder / "копия.fbk");
    Choose(backup);
    EXPECT_FALSE(BackupFrameDatabase(frame.connection, FromFsPath(folder.GetPath())));
    EXPECT_EQ(cancellable, std::vector<bool>{true});
    // Nothing was changed in the frame here, so the question about open transactions is not asked
    // and the start question stands alone.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Начать резервное копирование БД?");
    EXPECT_FALSE(std::filesystem::exists(folder / "копия.fbk"));
    EXPECT_TRUE(LogContains(LogTextsSince(mark), BACKUP_STOPPED_TEXT));
    // Counts the whole table and not just this file name, so a record under another name would be
    // noticed too.
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from srv_backup"), L"0");
    EXPECT_TRUE(frame.connection.IsConnected());
}

TEST_F(KeeperMaintenanceTest, AnotherFileIsCheckedOnItsOwnConnectionAndRecorded)
{
    // Both databases start with the old date. After the check a new date in this one and the old
    // date in the frame's copy prove which of them was recorded.
    VAprinfoTestDatabaseCopy other;
    Prepared(other);
    // The handle is kept to be compared after the check. An equal handle, together with zero
    // reloads, shows that the frame was not detached for somebody else's file.
    const isc_tr_handle transaction = frame.Transaction().handle;
    Choose(Utf8ToWString(other.GetPath()));
    CheckDatabase(frame.connection);
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Выберите файл БД");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы Interbase(*.fdb;*.gdb)|*.fdb;*.gdb");
    EXPECT_EQ(chooser.choices[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // No change is pending, so there are two boxes: the question whether to start and the result.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Проверка БД может занять длительное время.\nВо время проверки работа с БД "
                                        L"невозможна.\nНе прерывайте операцию!\n\nНачать проверку БД?");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_WARNING);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Проверка завершена");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Ошибок БД не обнаружено.");
    EXPECT_EQ(LastCheck(other), Today());
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
    // The frame's connection and its transaction stayed as they were.
    EXPECT_TRUE(frame.connection.IsConnected());
    EXPECT_EQ(frame.Transaction().handle, transaction);
    EXPECT_EQ(frame.view.reloads, 0);
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Начало проверки БД (" + Utf8ToWString(other.GetPath()) + L")"));
    EXPECT_TRUE(LogContains(log, L"Проверка БД завершена"));
}

TEST_F(KeeperMaintenanceTest, ACancelledQuestionOrFileChecksNothing)
{
    struct Case
    {
        int pending;
        bool chosen;
        int start;
        std::size_t boxCount;
        std::size_t choiceCount;
    };
    // The rows follow the command's order: the question about the change, the file dialog, the
    // question whether to start. A Cancel at the first gives 1 box and no dialog; no file gives 1
    // box and 1 dialog; a No at the last gives 2 boxes and 1 dialog.
    const Case cases[] = {
        {wxCANCEL, true, wxYES, 1, 0},
        {wxYES, false, wxYES, 1, 1},
        {wxYES, true, wxNO, 2, 1},
    };
    for (const Case& c : cases)
    {
        // Packs both counts into one number that tells the cases apart: 1, 11 and 12.
        SCOPED_TRACE(c.boxCount + 10 * c.choiceCount);
        boxes.Clear();
        boxes.SetAnswerFor(L"Проверка БД", c.pending);
        boxes.SetAnswerFor(L"Внимание", c.start);
        chooser.choices.clear();
        chooser.answers.clear();
        // Made again for each case, because a Yes to the question commits what was pending and the
        // next case needs an open change to be asked about.
        frame.Change();
        if (c.chosen)
            Choose(Utf8ToWString(copy.GetPath()));
        CheckDatabase(frame.connection);
        EXPECT_EQ(boxes.GetBoxes().size(), c.boxCount) << boxes.Texts();
        EXPECT_EQ(chooser.choices.size(), c.choiceCount);
        EXPECT_TRUE(frame.connection.IsConnected());
    }
    // The last case chose the frame's own file and then answered No. Zero reloads show that the
    // frame is not detached until the start has been confirmed.
    EXPECT_EQ(frame.view.reloads, 0);
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
}

// Follows the longest path through the check: commit the change, detach the frame, validate its
// file, record the date and attach again with one reload.
TEST_F(KeeperMaintenanceTest, TheFramesOwnFileIsCheckedDetachedAndTheFrameAttachedAgain)
{
    frame.Change();
    Choose(Utf8ToWString(copy.GetPath()));
    CheckDatabase(frame.connection);
    // The three boxes are the question about the change, the question whether to start and the
    // result, in that order.
    ASSERT_EQ(boxes.GetBoxes().size(), 3u) << boxes.Texts();
    // The question about the change came first; its Yes kept the change.
    EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_QUESTION);
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"Ошибок БД не обнаружено.");
    EXPECT_EQ(PendingRows(copy), L"1");
    EXPECT_TRUE(frame.connection.IsConnected());
    // The handle must be non-zero because the old transaction ended with the detach; a new one has
    // to be running once the frame is attached again.
    EXPECT_NE(frame.Transaction().handle, 0u);
    EXPECT_EQ(frame.view.reloads, 1);
    EXPECT_EQ(LastCheck(copy), Today());
}

// The check puts the frame back as it found it. A frame that was detached beforehand is neither
// attached nor reloaded, although the file is its own and the date is recorded.
TEST_F(KeeperMaintenanceTest, ADetachedFrameStaysDetachedWhenItsFileIsChecked)
{
    frame.connection.Disconnect();
    Choose(Utf8ToWString(copy.GetPath()));
    CheckDatabase(frame.connection);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Ошибок БД не обнаружено.");
    EXPECT_EQ(LastCheck(copy), Today());
    EXPECT_FALSE(frame.connection.IsConnected());
    EXPECT_EQ(frame.view.reloads, 0);
}

TEST_F(KeeperMaintenanceTest, ACheckThatFailsAfterTheDisconnectStillAttachesTheFrame)
{
    Choose(Utf8ToWString(copy.GetPath()));
    // The exception is raised when the command asks for its progress window, which comes after the
    // detach. The return type is written out because a body that only throws would otherwise be
    // deduced to return void.
    frame.connection.GetSetup().connection.newProgress = [](unsigned, const std::wstring&,
                                                            bool) -> std::unique_ptr<VProgressInterface> {
        throw std::runtime_error("нет окна");
    };
    CheckDatabase(frame.connection);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"нет окна");
    EXPECT_TRUE(frame.connection.IsConnected());
    EXPECT_NE(frame.Transaction().handle, 0u);
    // One reload proves that the frame really was detached and attached again, and not merely left
    // connected by an early failure.
    EXPECT_EQ(frame.view.reloads, 1);
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
}

TEST_F(KeeperMaintenanceTest, AFrameThatCannotAttachAgainIsShown)
{
    // The file goes away while the frame is detached: the validation and the attach fail.
    const std::filesystem::path path = copy.GetPath();
    const std::filesystem::path moved = folder / "moved.fdb";
    // The factory is the test's way in between the detach and the validation, so the file is moved
    // from here. The window it returns does nothing to stop the check.
    frame.connection.GetSetup().connection.newProgress = [&](unsigned, const std::wstring&, bool) {
        std::filesystem::rename(path, moved);
        return std::unique_ptr<VProgressInterface>(std::make_unique<VQuietProgress>());
    };
    Choose(Utf8ToWString(copy.GetPath()));
    CheckDatabase(frame.connection);
    // The file goes back to its place before the results are examined, since LastCheck below has
    // to open it and the fixture still owns it.
    std::filesystem::rename(moved, path);
    const std::vector<VMessageBox> errors = BoxesOf(boxes, L"Ошибка");
    // Two separate errors are expected: one for the validation and one for the attempt to attach
    // the frame again. The second must not be hidden by the first.
    ASSERT_EQ(errors.size(), 2u) << boxes.Texts();
    EXPECT_FALSE(frame.connection.IsConnected());
    EXPECT_EQ(frame.view.reloads, 0);
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
}

TEST(KeeperMaintenanceDamageTest, ADamagedDatabaseShowsItsCountsAndTheRecommendationAndIsNotRecorded)
{
    const VScopedAccounts accounts{EmbeddedAccounts()};
    VTestDatabase damaged;
    ASSERT_NO_THROW(Damaged(damaged, DamageDataPage));
    // The same damaged file is checked twice: first from a frame attached to a healthy database,
    // then from a frame attached to the damaged one. The count stays 1 in both rounds, so the
    // check reports damage without repairing it.
    for (const bool own : {false, true})
    {
        SCOPED_TRACE(own);
        VAprinfoTestDatabaseCopy other;
        other.Run({GRANT_ROLE});
        VFrameConnection frame(own ? damaged.GetPath() : other.GetPath());
        VMessageBoxRecorder boxes(wxYES);
        VFileChooserRecorder chooser;
        chooser.answers.push_back(VChosenFile{Utf8ToWString(damaged.GetPath()), 0});
        CheckDatabase(frame.connection);
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Проверка завершена");
        EXPECT_EQ(boxes.GetBoxes()[1].text, L"Количество ошибок database page : 1\n\nРекомендуется исправить ошибки БД.");
        EXPECT_TRUE(frame.connection.IsConnected());
        // The frame is detached and reloaded only when the chosen file is its own.
        EXPECT_EQ(frame.view.reloads, own ? 1 : 0);
    }
}

TEST_F(KeeperMaintenanceTest, TheFileInfoDescribesABackupAndRefusesADatabaseFile)
{
    const std::string backup = (folder / "copy.fbk").string();
    {
        // The inner block ends the service before the backup file is used by the cases below.
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, copy.GetPath(), backup);
    }
    WriteBytes(folder / "empty.fbk", "");
    WriteBytes(folder / "damaged.fbk", "\x07\x13 не то");
    struct Case
    {
        std::wstring path;
        std::wstring caption;
        std::wstring part;
    };
    // The caption is the file's path when the command has something to say about the file, and the
    // error caption when the file cannot be opened. The good backup stands here twice because two
    // parts of its one description are looked for.
    const Case cases[] = {
        {Utf8ToWString(copy.GetPath()), Utf8ToWString(copy.GetPath()),
         L"Файл " + Utf8ToWString(copy.GetPath()) + L" не является резервной копией Firebird"},
        // A damaged file is said to be no backup in the program's words, named.
        {FromFsPath(folder / "damaged.fbk"), FromFsPath(folder / "damaged.fbk"),
         L"Файл " + FromFsPath(folder / "damaged.fbk") + L" не является резервной копией Firebird"},
        {Utf8ToWString(backup), Utf8ToWString(backup), L"Дата резервного копирования: "},
        {Utf8ToWString(backup), Utf8ToWString(backup), L"Файл БД: " + Utf8ToWString(copy.GetPath()) + L"\n"},
        {FromFsPath(folder / "empty.fbk"), FromFsPath(folder / "empty.fbk"), L"Файл пуст."},
        {FromFsPath(folder / "missing.fbk"), L"Ошибка", L"Не удалось открыть файл резервной копии."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.part);
        boxes.Clear();
        chooser.choices.clear();
        // Each call takes the answer queued for it, so the queue is empty again without being
        // cleared. The cancelled call at the end of the test depends on that.
        Choose(c.path);
        ShowFirebirdFileInfo(nullptr);
        ASSERT_EQ(chooser.choices.size(), 1u);
        EXPECT_EQ(chooser.choices[0].message, L"Выберите файл БД или файл резервной копии");
        EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы Interbase(*.fdb;*.gdb)|*.fdb;*.gdb|Файлы "
                                                L"Interbase(*.fbk;*.gbk)|*.fbk;*.gbk|Все файлы(*.*)|*.*");
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, c.caption);
        // Looks for the part anywhere in the text, because a description also holds details that
        // the test does not fix, such as the time of the backup.
        EXPECT_NE(boxes.GetBoxes()[0].text.find(c.part), std::wstring::npos) << boxes.Texts();
        if (c.caption != L"Ошибка")
        {
            EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_INFORMATION);
        }
    }
    // A database file gives the refusal alone.
    boxes.Clear();
    Choose(Utf8ToWString(copy.GetPath()));
    ShowFirebirdFileInfo(nullptr);
    // Compares the whole text, where the loop looked for its beginning only. The at(0) throws when
    // no box was shown, so the test fails instead of reading past the end.
    EXPECT_EQ(boxes.GetBoxes().at(0).text, L"Файл " + Utf8ToWString(copy.GetPath()) +
                                               L" не является резервной копией Firebird: сведения выводятся только о "
                                               L"резервных копиях (*.fbk, *.gbk).");
    // Cancelled: no box.
    boxes.Clear();
    ShowFirebirdFileInfo(nullptr);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(KeeperMaintenanceTest, IndexStatisticsInformTwiceAndLeaveAFreshFrameTransaction)
{
    // Cancel comes first and leaves its change uncommitted. The second round adds another change,
    // and its Yes commits both, which gives the 2 rows expected below.
    for (const int pending : {wxCANCEL, wxYES})
    {
        SCOPED_TRACE(pending);
        boxes.Clear();
        boxes.SetAnswerFor(L"", pending);
        frame.Change();
        RefreshIndexStatistics(frame.connection);
        if (pending == wxCANCEL)
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
            EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_QUESTION);
            // After the Cancel the transaction must still carry its change: the command may
            // neither commit it nor roll it back.
            EXPECT_TRUE(frame.Transaction().executed);
            continue;
        }
        ASSERT_EQ(boxes.GetBoxes().size(), 3u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[1].text, L"Операция может занять продолжительное время.");
        EXPECT_EQ(boxes.GetBoxes()[1].style, wxOK | wxICON_WARNING);
        EXPECT_EQ(boxes.GetBoxes()[2].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[2].text, L"Обновление статистики индексов завершено.");
        EXPECT_EQ(boxes.GetBoxes()[2].style, wxOK | wxICON_INFORMATION);
    }
    // Both changes went in with the Yes; the frame's new transaction works and starts unchanged.
    EXPECT_EQ(PendingRows(copy), L"2");
    ASSERT_TRUE(frame.connection.IsConnected());
    EXPECT_FALSE(frame.connection.HasChanges());
    // A connected frame with no changes could still hold an unusable transaction. Writing and
    // committing once more proves that it works, and the count goes from 2 to 3.
    frame.Change();
    frame.connection.Commit();
    EXPECT_EQ(PendingRows(copy), L"3");
}

TEST(KeeperMaintenanceServiceTest, OnlyTheEmbeddedEngineIsReachedWithoutAServer)
{
    VDatabaseAccounts accounts;
    // A named server is replaced by the configured local one whatever its name is: localhost and
    // otherhost give the same result.
    accounts.localServer = "127.0.0.1/3051";
    const VScopedAccounts scoped(accounts);
    EXPECT_EQ(MaintenanceServiceHost(""), "");
    EXPECT_EQ(MaintenanceServiceHost("localhost"), "127.0.0.1/3051");
    EXPECT_EQ(MaintenanceServiceHost("otherhost"), "127.0.0.1/3051");
}

namespace {

// The service logins of a command, each attached for real.
class VRecordedLogins
{
public:
    // Replaces the login in the services passed in and keeps their dialogs. A login set by the
    // caller beforehand is overwritten, so a test that wants its own must set it on the returned
    // value.
    VMaintenanceServices Services(VMaintenanceServices services = {})
    {
        // The function captures this object, so the recorder has to outlive the services it
        // returns. The names are noted before the connection is made, which means that a login
        // that then fails is counted as well.
        services.connectService = [this](const std::string& host, const std::string& user, const std::string& password) {
            users.push_back(user);
            hosts.push_back(host);
            return std::make_unique<VServiceConnection>(host, user, password);
        };
        return RealMaintenanceServices(services);
    }

    // The two lists grow together, one entry for each login, so the same index in both describes
    // one attempt. The password is not kept.
    std::vector<std::string> users;
    std::vector<std::string> hosts;
};

class KeeperRestoreDialogTest : public VFileNameDialogTest
{
protected:
    // The base class may skip the test or fail fatally, and then the body does not run and the
    // frame stays null. Otherwise the role is granted before the frame attaches, and the backup
    // that the tests restore is made last.
    void SetUp() override
    {
        VFileNameDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        source.Run({GRANT_ROLE});
        frame = std::make_unique<VFrameConnection>(source.GetPath());
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, source.GetPath(), WStringToUtf8(Path("copy.fbk")));
    }

    // Fills the dialog's two fields and presses its OK (and Cancel when it stays open).
    VMaintenanceServices Answering(const std::wstring& backup, const std::wstring& target)
    {
        VMaintenanceServices services;
        // The paths are captured by value because this function returns long before the dialog is
        // shown. The inner steps may use references, as they run while the outer call is still
        // active.
        services.showRestoreDialog = [this, backup, target](VRestoreDatabaseDialog& dialog) {
            return RunModalSteps(dialog, {[&] {
                const std::vector<VFilePicker*> pickers = Pickers(dialog);
                ASSERT_EQ(pickers.size(), 2u);
                // Read before SetPath overwrites it, since this is the only trace of what the
                // dialog offered by itself.
                proposed = pickers[0]->GetPath();
                pickers[0]->SetPath(backup);
                pickers[1]->SetPath(target);
                Press(dialog, wxID_OK);
                // A dialog that refuses its input stays open after OK. Cancel then closes it,
                // without which the modal loop would not return to the test.
                if (dialog.IsModal())
                    Press(dialog, wxID_CANCEL);
            }});
        };
        return logins.Services(services);
    }

    // The frame's connection is none of the restore's business.
    void ExpectFrameUntouched(isc_tr_handle transaction) const
    {
        // Callers pass the handle they noted before the restore. The same handle, no reload and no
        // new title together rule out a detach that was silently undone.
        EXPECT_TRUE(frame->connection.IsConnected());
        EXPECT_EQ(frame->Database().GetDatabasePath(), source.GetPath());
        EXPECT_EQ(frame->Transaction().handle, transaction);
        EXPECT_EQ(frame->view.reloads, 0);
        EXPECT_TRUE(frame->view.titles.empty());
    }

    const VScopedAccounts accounts{EmbeddedAccounts()};
    VAprinfoTestDatabaseCopy source;
    // A pointer, because the frame can be attached only after SetUp has granted the role. It
    // stands after the source, so it is destroyed before the database it uses.
    std::unique_ptr<VFrameConnection> frame;
    VRecordedLogins logins;
    std::wstring proposed;
};

} // namespace

TEST_F(KeeperRestoreDialogTest, ABackupIsRestoredIntoTheNewFileAsTheAdministrator)
{
    const isc_tr_handle transaction = frame->Transaction().handle;
    EXPECT_TRUE(RestoreBackupIntoNewFile(frame->connection, Path("backups"),
                                         Answering(Path("copy.fbk"), Path("new.fdb"))))
        << boxes.Texts();
    // The dialog proposes the folder passed in, ending in a slash and without a file name.
    EXPECT_EQ(proposed, Path("backups") + L"/");
    EXPECT_EQ(logins.users, std::vector<std::string>{"SYSDBA"});
    // The end says what was restored, where, and the new file's size.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Восстановление БД завершено");
    const std::wstring size = FileSizeText(Path("new.fdb"));
    // The exact size depends on the engine, so just its unit is checked here; the same text is
    // then expected within the message.
    EXPECT_TRUE(size.ends_with(L" МБ") || size.ends_with(L" байт")) << size;
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"БД восстановлена из резервной копии " + Path("copy.fbk") + L" в файл " +
                                            Path("new.fdb") + L" (" + size + L").");
    VIBDatabase restored("", WStringToUtf8(Path("new.fdb")).c_str(), "SYSDBA", "");
    restored.Open(true);
    ASSERT_TRUE(restored.IsConnected());
    EXPECT_EQ(restored.GetSchemaVersion(), 1400);
    // The same road must come out of the source and the restored file, which shows that rows were
    // carried over and not just the schema version.
    EXPECT_EQ(SingleText(restored, "select name from adm_road where code = '17'"),
              SingleText(*source.Connect(), "select name from adm_road where code = '17'"));
    ExpectFrameUntouched(transaction);
}

// The README's set-up has no server: while none answers, the backup is restored for the frame's
// database without a server by the embedded engine; for a database of the server the restore is
// refused in the program's words, naming the set-up command, before any attach.
TEST_F(KeeperRestoreDialogTest, WithoutAServerTheEmbeddedEngineRestoresForADatabaseWithoutOne)
{
    // Starts from the accounts in force and changes the server alone, so the logins and passwords
    // stay usable.
    VDatabaseAccounts accounts = DatabaseAccounts();
    // Nothing listens on port 1 of the loopback.
    accounts.localServer = "127.0.0.1/1";
    const VScopedAccounts noServer(accounts);
    ASSERT_TRUE(frame->connection.GetDescription().server.empty());
    EXPECT_TRUE(RestoreBackupIntoNewFile(frame->connection, L"", Answering(Path("copy.fbk"), Path("new.fdb"))))
        << boxes.Texts();
    EXPECT_EQ(logins.hosts, std::vector<std::string>{""});
    VIBDatabase restored("", WStringToUtf8(Path("new.fdb")).c_str(), "SYSDBA", "");
    restored.Open(true);
    ASSERT_TRUE(restored.IsConnected());
    EXPECT_EQ(SingleText(restored, "select count(*) from adm_road where code = '17'"), L"1");
    restored.Disconnect();

    VDatabaseDescription served = frame->connection.GetDescription();
    // From here the description names a server while the connection is still attached to the same
    // file. The choice between restoring and refusing therefore follows the description.
    served.server = L"localhost";
    frame->connection.SetDescription(served);
    boxes.Clear();
    EXPECT_FALSE(RestoreBackupIntoNewFile(frame->connection, L"", Answering(Path("copy.fbk"), Path("other.fdb"))));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(NO_RESTORE_SERVER_TEXT, 0), 0u) << boxes.Texts();
    // The single entry is the login of the first half. No second one was added, so the refusal
    // came before the service was reached.
    EXPECT_EQ(logins.hosts.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "other.fdb"));
}

TEST_F(KeeperRestoreDialogTest, AFailedRestoreIsShownAndLeavesNoFileBehind)
{
    // A Firebird 2.1 backup: the header of format 8 alone, which the restore cannot read through;
    // the first half of a Firebird 3 backup, whose restore makes the file and then fails.
    WriteBytes(folder / "old.fbk", std::string("\x00\x02\x04\x08\x00\x00\x00\x00", 8));
    const std::string whole = ReadBytes(folder / "copy.fbk");
    WriteBytes(folder / "cut.fbk", whole.substr(0, whole.size() / 2));
    struct Case
    {
        std::string backup;
        std::string user;
        bool begun;
    };
    // The second column is the login expected for that backup. The last tells whether the new file
    // had been started, and so whether the error must also say that an incomplete file was
    // removed.
    const Case cases[] = {{"old.fbk", "TORV6", false}, {"cut.fbk", "SYSDBA", true}};
    const isc_tr_handle transaction = frame->Transaction().handle;
    const VEmptyStandardInput input;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.backup);
        boxes.Clear();
        logins.users.clear();
        // Both cases aim at the same target. The second can begin only if the first left nothing
        // there, because an existing target is refused.
        EXPECT_FALSE(RestoreBackupIntoNewFile(frame->connection, L"", Answering(Path(c.backup), Path("new.fdb"))));
        EXPECT_EQ(logins.users, std::vector<std::string>{c.user});
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].text.find(L"Неполный файл удалён.") != std::wstring::npos, c.begun)
            << boxes.Texts();
        EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
    }
    EXPECT_TRUE(proposed.empty());
    ExpectFrameUntouched(transaction);
}

// The restore's progress window lets the user stop it: Cancel (the stop flag at its third update)
// ends it with the database file it began removed, no box, and the frame as it was.
TEST_F(KeeperRestoreDialogTest, ARestoreStoppedFromItsProgressWindowLeavesNoFile)
{
    std::vector<bool> cancellable;
    frame->connection.GetSetup().connection.newProgress = [&](unsigned, const std::wstring&, bool allowCancel) {
        cancellable.push_back(allowCancel);
        auto wait = std::make_unique<VRecordingWait>();
        wait->stopAtUpdate = 3;
        return wait;
    };
    const isc_tr_handle transaction = frame->Transaction().handle;
    const std::size_t mark = LogMark();
    EXPECT_FALSE(RestoreBackupIntoNewFile(frame->connection, L"", Answering(Path("copy.fbk"), Path("new.fdb"))));
    EXPECT_EQ(cancellable, std::vector<bool>{true});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
    EXPECT_TRUE(LogContains(LogTextsSince(mark), RESTORE_STOPPED_TEXT));
    ExpectFrameUntouched(transaction);
}

// The refusal comes from the dialog, which stays open until the helper presses Cancel. No login
// follows, and the file keeps its single byte.
TEST_F(KeeperRestoreDialogTest, AnExistingTargetIsRefusedAndNothingIsRestored)
{
    WriteBytes(folder / "exists.fdb", "x");
    EXPECT_FALSE(RestoreBackupIntoNewFile(frame->connection, L"", Answering(Path("copy.fbk"), Path("exists.fdb"))));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл базы данных " + Path("exists.fdb") + L" уже существует.");
    EXPECT_TRUE(logins.users.empty());
    EXPECT_EQ(ReadBytes(folder / "exists.fdb"), "x");
}

namespace {


// Holds a frame attached to a damaged database and the answers for the repair dialog. The login
// recorder is shared with the restore tests.
class KeeperRepairDialogTest : public VFileNameDialogTest
{
protected:
    // Notes the proposed damaged file, names the two new ones and presses OK (the dialog's own
    // question answered by the recorder), or cancels.
    VMaintenanceServices Answering(bool ok)
    {
        VMaintenanceServices services;
        services.showRepairDialog = [this, ok](VRepairDatabaseDialog& dialog) {
            return RunModalSteps(dialog, {[&] {
                const std::vector<VFilePicker*> pickers = Pickers(dialog);
                // The pickers are the damaged file, the temporary backup and the repaired file.
                // The first is read and left as it is, so the repair works on the path that the
                // dialog proposed.
                ASSERT_EQ(pickers.size(), 3u);
                proposed = pickers[0]->GetPath();
                pickers[1]->SetPath(Path("temporary.fbk"));
                pickers[2]->SetPath(Path("repaired.fdb"));
                Press(dialog, ok ? wxID_OK : wxID_CANCEL);
            }});
        };
        return logins.Services(services);
    }

    // Validates a file through the embedded service manager; the counts found.
    static std::string Validate(const std::string& path)
    {
        VEmbeddedService service;
        std::string result;
        ServiceValidateDatabase(service.handle, path, result, true);
        return result;
    }

    const VScopedAccounts accounts{EmbeddedAccounts()};
    // A damaged record, which a repair leaves out.
    VTestDatabase damaged;
    // The database is created by the member above, then damaged here, then attached. Placed before
    // that member, this initialiser would use an object not yet constructed.
    VFrameConnection frame{Damaged(damaged, DamageRecord).GetPath()};
    VRecordedLogins logins;
    std::wstring proposed;
    std::size_t mark = LogMark();
};

} // namespace

TEST_F(KeeperRepairDialogTest, TheDamagedDatabaseIsRepairedIntoACleanFileAndTheFrameAttachedAgain)
{
    EXPECT_TRUE(RepairDatabase(frame.connection, Answering(true))) << boxes.Texts();
    EXPECT_EQ(proposed, Utf8ToWString(damaged.GetPath()));
    // One service login is expected to serve the whole repair, the backup as well as the restore.
    EXPECT_EQ(logins.users, std::vector<std::string>{"SYSDBA"});
    // The dialog's question only.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    // The intermediate backup is removed once the repaired file exists.
    EXPECT_FALSE(std::filesystem::exists(folder / "temporary.fbk"));
    EXPECT_EQ(Validate(WStringToUtf8(Path("repaired.fdb"))), "");
    EXPECT_EQ(ShutdownMode(damaged), 0);
    ASSERT_TRUE(frame.connection.IsConnected());
    // The frame returns to the damaged database and not to the repaired file; changing over to the
    // new file is not part of this command.
    EXPECT_EQ(frame.Database().GetDatabasePath(), damaged.GetPath());
    EXPECT_NE(frame.Transaction().handle, 0u);
    EXPECT_EQ(frame.view.reloads, 1);
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Начало исправления БД"));
    EXPECT_TRUE(LogContains(log, L"Исправление БД завершено"));
}

TEST_F(KeeperRepairDialogTest, ACancelInTheDialogOrAtThePendingQuestionRepairsNothing)
{
    EXPECT_FALSE(RepairDatabase(frame.connection, Answering(false)));
    // Writes the version the row already holds, which opens a change without altering the data.
    // This database consists of the version table alone, so a row for srv_backup could not be used
    // here.
    frame.Database().ExecuteImmediate(frame.connection.StartTransaction(), "update srv_version set version = 1400");
    boxes.SetAnswerFor(L"", wxCANCEL);
    EXPECT_FALSE(RepairDatabase(frame.connection, Answering(true)));
    // Both boxes belong to the second call: the dialog's own question, then the one about the
    // change. The first call was cancelled in the dialog and showed none.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, PENDING_QUESTION);
    EXPECT_TRUE(logins.users.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "repaired.fdb"));
    EXPECT_TRUE(frame.connection.IsConnected());
    // The Cancel must leave the change in the frame's transaction, still open to be committed or
    // dropped later.
    EXPECT_TRUE(frame.connection.HasChanges());
    EXPECT_EQ(frame.view.reloads, 0);
    EXPECT_FALSE(LogContains(LogTextsSince(mark), L"Начало исправления БД"));
}

TEST_F(KeeperRepairDialogTest, AFailedRepairIsShownAndTheFrameIsAttachedAgain)
{
    // A broken page stops the repair's backup.
    VTestDatabase broken;
    // A second frame is attached to a database of its own, with a broken page instead of the
    // fixture's broken record. The fixture's frame takes no part.
    VFrameConnection brokenFrame(Damaged(broken, DamageDataPage).GetPath());
    EXPECT_FALSE(RepairDatabase(brokenFrame.connection, Answering(true)));
    EXPECT_EQ(proposed, Utf8ToWString(broken.GetPath()));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    // The engine's own words must reach the user in the error box, so a fragment of them is looked
    // for.
    EXPECT_NE(boxes.GetBoxes()[1].text.find(L"wrong page type"), std::wstring::npos) << boxes.Texts();
    // A failed repair must leave the database in the same mode as a successful one, where 0 is
    // expected too.
    EXPECT_EQ(ShutdownMode(broken), 0);
    EXPECT_TRUE(brokenFrame.connection.IsConnected());
    EXPECT_NE(brokenFrame.Transaction().handle, 0u);
    EXPECT_EQ(brokenFrame.view.reloads, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "repaired.fdb"));
    EXPECT_FALSE(LogContains(LogTextsSince(mark), L"Исправление БД завершено"));
}

TEST_F(KeeperRepairDialogTest, AServiceManagerThatRefusesIsShownAndTheFrameIsAttachedAgain)
{
    VMaintenanceServices services = Answering(true);
    // Set after Answering, so it replaces the recording login while the dialog's answers stay in
    // use. The exception stands for a service that cannot be reached.
    services.connectService = [](const std::string&, const std::string&, const std::string&)
        -> std::unique_ptr<VServiceConnection> { throw std::runtime_error("служба недоступна"); };
    EXPECT_FALSE(RepairDatabase(frame.connection, services));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"служба недоступна");
    EXPECT_TRUE(frame.connection.IsConnected());
    // The reload shows that the frame had been detached before the login was tried, and that the
    // failed login did not keep it from being attached again.
    EXPECT_EQ(frame.view.reloads, 1);
}
