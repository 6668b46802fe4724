/*
 * Calls AcceptDatabaseEntry directly, without a dialog window, to check which database entries are
 * accepted and what the user is told. The fixture builds an entry that is complete except for the
 * server and path a test supplies, and a test then changes the part it is about. The verdict is
 * read from the return value, from the recorded message boxes, and from the entry and the folders
 * on disk, which the call may change. The boxes answer yes unless a test sets another answer, and
 * are cleared between cases so that their number can be checked.
 */
#include "uilib/databasedialogs/editbasedialog.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A trip folder, a file that is no database and a real database, in folders of their own.
class EditBaseTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so the scratch folder already exists. The trip
    // folder must be present, or accepting an entry would first ask whether to create it.
    EditBaseTest()
    {
        std::filesystem::create_directory(folder / "trips");
        WriteBytes(folder / "text.fdb", "not a database\n");
    }

    std::wstring Path(const std::string& name) const { return FromFsPath(folder / name); }
    // The periods 5 and 6 differ from each other and from the value that acceptance stores, so a
    // test can see them being replaced.
    VDatabaseDescription Entry(const std::wstring& server, const std::wstring& path) const
    {
        VDatabaseDescription entry;
        entry.name = L"Дорога";
        entry.server = server;
        entry.databasePath = path;
        entry.tripFolder = Path("trips");
        entry.backupPeriodDays = 5;
        entry.checkPeriodDays = 6;
        return entry;
    }
    // The texts of the boxes shown, joined by "|".
    std::wstring Shown() const
    {
        std::wstring texts;
        for (const VMessageBox& box : boxes.GetBoxes())
            texts += box.text + L"|";
        return texts;
    }

    VScratchFolder folder;
    // Refused in create mode only for being there.
    VTestDatabase database;
    VMessageBoxRecorder boxes{wxYES};
};

} // namespace

TEST_F(EditBaseTest, EachMissingOrUnsafeTextIsRefusedWithItsMessage)
{
    struct Case
    {
        const char* label;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // on the entry alone.
        void (*change)(VDatabaseDescription&);
        std::wstring message;
    };
    const std::wstring separator = L"Название, сервер, файл базы и папка поездок не могут содержать символ \";\"";
    // With everything empty only the missing name is reported, so the checks stop at the first
    // fault. The semicolon is refused in all four texts with one common message.
    const Case cases[] = {
        {"name", [](VDatabaseDescription& e) { e.name.clear(); }, L"Необходимо ввести название базы"},
        {"file", [](VDatabaseDescription& e) { e.databasePath.clear(); }, L"Необходимо выбрать файл базы"},
        {"folder", [](VDatabaseDescription& e) { e.tripFolder.clear(); }, L"Необходимо выбрать папку поездок"},
        {"all", [](VDatabaseDescription& e) { e = VDatabaseDescription(); }, L"Необходимо ввести название базы"},
        {"; name", [](VDatabaseDescription& e) { e.name += L";2"; }, separator},
        {"; server", [](VDatabaseDescription& e) { e.server = L"a;b"; }, separator},
        {"; path", [](VDatabaseDescription& e) { e.databasePath = L"/x;y.fdb"; }, separator},
        {"; folder", [](VDatabaseDescription& e) { e.tripFolder += L";"; }, separator},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        boxes.Clear();
        // A path that is not on this machine is accepted untested, so the entry would pass as it
        // stands and the refusal comes from the change alone.
        VDatabaseDescription entry = Entry(L"", Path("missing.fdb"));
        c.change(entry);
        EXPECT_FALSE(AcceptDatabaseEntry(entry, false, nullptr));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.message);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        // The box may only inform: with a yes/no or cancel button it would be asking something.
        EXPECT_EQ(boxes.GetBoxes()[0].style & (wxYES_NO | wxCANCEL), 0);
    }
}

TEST_F(EditBaseTest, CreateModeRefusesAnExistingFileAndTakesANewOne)
{
    VDatabaseDescription existing = Entry(L"", FromFsPath(database.GetPath()));
    EXPECT_FALSE(AcceptDatabaseEntry(existing, true, nullptr));
    EXPECT_EQ(Shown(), L"Файл базы данных с заданным именем уже существует|");
    boxes.Clear();
    VDatabaseDescription fresh = Entry(L"localhost", Path("new.fdb"));
    EXPECT_TRUE(AcceptDatabaseEntry(fresh, true, nullptr));
    EXPECT_EQ(Shown(), L"");
    // Accepting an entry in create mode only approves the name; the database file is not made by
    // this call.
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
}

TEST_F(EditBaseTest, ALocalFileIsAttachedAndAPathNotHereIsSavedUntested)
{
    struct Case
    {
        const char* label;
        std::wstring server;
        std::wstring path;
        bool accepted;
    };
    // The fixture database grants its tables to the administrator; the password is one that a
    // leak would show.
    VDatabaseAccounts accounts;
    accounts.applicationUser = "SYSDBA";
    accounts.applicationPassword = "pw-Secret-7";
    const VScopedAccounts scoped(accounts);
    // Whether the path exists on this machine decides if an attachment is tried, whatever the
    // server says. "text.fdb" is here, so it is refused even with a server given, while
    // "/srv/road.fdb" is not and passes without contacting the remote name.
    const Case cases[] = {
        {"database, embedded", L"", Utf8ToWString(VAprinfoTestDatabase::Get().GetPath()), true},
        {"no database, embedded", L"", Path("text.fdb"), false},
        {"no database, unreachable server", L"127.0.0.1/1", Path("text.fdb"), false},
        {"not here", L"", Path("elsewhere/road.fdb"), true},
        {"not here, remote", L"db.example.invalid", L"/srv/road.fdb", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        boxes.Clear();
        // Taken anew for each case, so a leaked password is reported under the label of the case
        // that logged it.
        const std::size_t mark = LogMark();
        VDatabaseDescription entry = Entry(c.server, c.path);
        EXPECT_EQ(AcceptDatabaseEntry(entry, false, nullptr), c.accepted);
        EXPECT_EQ(boxes.GetBoxes().size(), c.accepted ? 0u : 1u) << Shown();
        if (c.accepted)
        {
            // The largest 32-bit signed integer replaces the 5 and 6 set by the fixture, so
            // acceptance writes to the caller's entry.
            EXPECT_EQ(entry.backupPeriodDays, 2147483647);
            EXPECT_EQ(entry.checkPeriodDays, 2147483647);
        }
        else
        {
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        }
        // The application account's password is never shown or logged.
        EXPECT_EQ(Shown().find(L"pw-Secret-7"), std::wstring::npos);
        for (const std::wstring& line : LogTextsSince(mark))
            EXPECT_EQ(line.find(L"pw-Secret-7"), std::wstring::npos) << line;
    }
}

TEST_F(EditBaseTest, AMissingTripFolderIsCreatedOnlyWhenTheUserAgrees)
{
    // The refusal has to come first: after a yes the folder exists, and the question would not be
    // asked again.
    for (int answer : {wxNO, wxYES})
    {
        SCOPED_TRACE(answer);
        boxes.Clear();
        boxes.SetAnswer(answer);
        VDatabaseDescription entry = Entry(L"", Path("elsewhere.fdb"));
        // The parent "trips" is made by the fixture, so only the last component is lacking.
        entry.tripFolder = Path("trips/new");
        EXPECT_EQ(AcceptDatabaseEntry(entry, false, nullptr), answer == wxYES);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Папка не существует. Создать её?");
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Папка не найдена");
        // Masking looks at the icon alone, so the style may carry buttons and other flags too.
        EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_WARNING, wxICON_WARNING);
        EXPECT_EQ(std::filesystem::is_directory(folder / "trips/new"), answer == wxYES);
    }
    // Only the last component is made: a folder under a missing one stays refused.
    boxes.Clear();
    // The recorder still answers yes from the last round, so the refusal below is not the user's.
    // The parent "none" is missing and must not be created on the way.
    VDatabaseDescription entry = Entry(L"", Path("elsewhere.fdb"));
    entry.tripFolder = Path("none/new");
    EXPECT_FALSE(AcceptDatabaseEntry(entry, false, nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));
}
