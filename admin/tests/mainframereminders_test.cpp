#include "admin/tests/mainframedatabase.h"

#include "uilib/databasedialogs/updatedbdialog.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The frame's connection at start over a database that an upgrade or a check waits for.
class AdminFrameRemindersTest : public VAdminFrameDatabaseTest
{
protected:
    std::size_t StoredTrips() const { return Count("select count(*) from msr_trail"); }
    std::string LastCheck() const
    {
        return db.SelectOne("select coalesce(cast(cast(max(last_check) as date) as varchar(10)), 'NULL') from "
                            "srv_version");
    }
};

} // namespace

// An older schema that the user lets the program raise: the question with the database detached,
// the scripts of the frame's script folder run in order, the program's schema afterwards, and the
// frame goes on connected with its lists filled.
TEST_F(AdminFrameRemindersTest, AnOlderSchemaIsRaisedWhenTheUserAgrees)
{
    std::filesystem::create_directories(folder / "sql");
    WriteBytes(Path("sql/alter_1399.sql"), "CREATE TABLE upgrade_1399 (id INTEGER);\n"
                                           "INSERT INTO srv_version (version) VALUES (1399);\n");
    WriteBytes(Path("sql/alter_1400.sql"), "INSERT INTO srv_version (version) VALUES (1400);\n");
    db.Run({"delete from srv_version where id <> (select min(id) from srv_version)"});
    SetVersion(1398);
    VAdminFrameSetup setup = DatabaseSetup();
    setup.connection.sqlFolder = VFileName(Path("sql"), L"");
    std::vector<int> shownVersions;
    std::vector<bool> detachedWhileShown;
    // "Да" pressed inside the dialog's modal loop.
    setup.connection.showUpgradeDialog = [&](VUpdateDBDialog& dialog) {
        shownVersions.push_back(dialog.GetCurrentVersion());
        detachedWhileShown.push_back(!dialog.GetChoice().database->IsConnected());
        dialog.CallAfter([&dialog] {
            WaitForPainted(dialog);
            wxWindow* yes = dialog.FindWindow(wxID_YES);
            wxCommandEvent event(wxEVT_BUTTON, wxID_YES);
            event.SetEventObject(yes);
            yes->GetEventHandler()->ProcessEvent(event);
        });
        return ShowModalWithin(dialog);
    };
    VAdminMainFrame& f = OpenFrame(setup);
    EXPECT_EQ(shownVersions, std::vector<int>{1398});
    EXPECT_EQ(detachedWhileShown, std::vector<bool>{true});
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Структура БД успешно обновлена");
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetDatabase()->GetSchemaVersion(), 1400);
    EXPECT_EQ(Count("select count(*) from rdb$relations where rdb$relation_name = 'UPGRADE_1399'"), 1u);
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс 3.77[2026-04-21] [Пример]");
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), StoredTrips());
    EXPECT_GT(f.GetStationTrailList()->GetAllRows().Count(), 0u);
    EXPECT_EQ(f.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// An entry whose sixth field asks for a check every 30 days, on a database never checked: the
// question at start, then the second question with No as its default. No to it checks nothing;
// Yes validates the database under a progress window, connects again and records the day; the
// frame then fills its lists either way.
TEST_F(AdminFrameRemindersTest, TheCheckReminderAtStartValidatesOnlyWhenTheUserAgreesTwice)
{
    const std::wstring checkQuestion = L"Выполнить проверку БД?\nБД ни разу не проверялась.";
    const std::wstring startQuestion = L"Проверка БД займет длительное время.\nВо время проверки работа с БД "
                                       L"будет невозможна!\n\nНачать проверку БД?";
    struct VCase
    {
        const char* name;
        int secondAnswer;
        std::vector<std::wstring> texts;
        bool checked;
    };
    const std::vector<VCase> cases = {
        {"No to the second question", wxNO, {checkQuestion, startQuestion}, false},
        {"Yes to both", wxYES, {checkQuestion, startQuestion, L"Ошибок БД не обнаружено."}, true},
    };
    WriteBytes(ConfigFile(".databases"), WStringToUtf8(L"Database=Пример;;" + Utf8ToWString(db.GetPath()) + L";" +
                                                       Trips() + L";7;30\n"));
    db.Run({"update srv_version set last_check = NULL"});
    const std::string today = db.SelectOne("select cast(current_date as varchar(10)) from rdb$database");
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<VMessageBox> asked;
        const VMessageBoxFunction previous = SetMessageBoxFunction([&](const VMessageBox& box) {
            asked.push_back(box);
            if (box.caption == L"Начать проверку БД?")
                return c.secondAnswer;
            return (box.style & wxYES_NO) ? wxYES : wxOK;
        });
        // The check needs the database to itself.
        db.GetDatabase()->Disconnect();
        const std::size_t opened = windows.GetWindows().size();
        VAdminMainFrame& f = OpenFrame(DatabaseSetup());
        SetMessageBoxFunction(previous);
        db.GetDatabase()->Open(true);

        std::vector<std::wstring> texts;
        for (const VMessageBox& box : asked)
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.texts);
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[0].caption, L"Рекомендуется проверка БД");
        EXPECT_EQ(asked[1].style, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        EXPECT_EQ(asked[1].parent, &f);
        std::vector<std::wstring> titles;
        for (std::size_t i = opened; i < windows.GetWindows().size(); ++i)
            titles.push_back(windows.GetWindows()[i].title);
        EXPECT_EQ(!titles.empty() && titles.front() == L"Проверка БД", c.checked);
        EXPECT_EQ(LastCheck(), c.checked ? today : "NULL");
        EXPECT_TRUE(f.GetDatabase()->IsConnected());
        EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), StoredTrips());
        EXPECT_EQ(f.GetDatabase()->GetOpenTransactionCount(), 0u);
        CloseFrame();
    }
    // Recorded: no question at the next start.
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
}
