#include "admin/tests/mainframedatabase.h"

#include "baselib/core/version.h"
#include "baselib/dataflow/null.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/tripkinds.h"
#include "dblib/connection/accounts.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/updatelistevent.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <locale>

namespace {

// The lines written to the log since the object was made.
class VLogLines
{
public:
    VLogLines() : first(VLog::Instance().GetRecordCount()) {}

    std::vector<std::wstring> Lines() const
    {
        const VLog& log = VLog::Instance();
        std::vector<std::wstring> lines;
        for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
            lines.push_back(log.GetRecord(i).GetText());
        return lines;
    }
    bool Holds(const std::wstring& line) const
    {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    std::size_t first;
};

std::vector<std::wstring> Children(const wxTreeCtrl& tree)
{
    std::vector<std::wstring> texts;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return texts;
    for (wxTreeItemId child = tree.GetFirstChild(root, cookie); child.IsOk(); child = tree.GetNextChild(root, cookie))
        texts.push_back(tree.GetItemText(child).ToStdWstring());
    return texts;
}

bool Has(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::vector<std::wstring> Entries(const wxComboBox& box)
{
    std::vector<std::wstring> entries;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        entries.push_back(box.GetString(i).ToStdWstring());
    return entries;
}

using AdminFrameDatabaseTest = VAdminFrameDatabaseTest;

} // namespace

TEST_F(AdminFrameDatabaseTest, AtStartTheFrameConnectsAndFillsTheRoadBoxBothTreesAndBothLists)
{
    WriteMainTrip("main1.t6f", 1);
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" [Пример]");
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс 3.77[2026-04-21] [Пример]");
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(Entries(*f.GetRoadBox()), RoadNames());
    EXPECT_EQ(f.GetRoadBox()->GetValue().ToStdWstring(), ALL_ROADS);
    // One window with a Cancel button for the trees and lists, then the two folder readers.
    ASSERT_FALSE(windows.GetWindows().empty());
    EXPECT_EQ(windows.GetWindows().front().title, L"Загрузка направлений");
    EXPECT_TRUE(windows.GetWindows().front().allowCancel);
    std::vector<std::wstring> titles;
    for (const VProgressCall& call : windows.GetProgress().GetCalls())
        if (call.operation == "SetTitle")
            titles.push_back(call.text);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Загрузка списка поездок", L"Загрузка станций",
                                                 L"Загрузка списка поездок"}));
    EXPECT_TRUE(Has(Children(*f.GetStationTree()), L"123 - Альфа"));
    EXPECT_FALSE(Children(*f.GetDirectionTree()).empty());
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), Count("select count(*) from msr_trail"));
    EXPECT_EQ(f.GetStationTrailList()->GetAllRows().Count(),
              Count("select count(distinct filename) from stw_trail"));
    // The folder is read after the lists, and its files are not stored.
    EXPECT_EQ(ShownNames(*f.GetFileList()), std::vector<std::wstring>{L"main1.t6f"});
    EXPECT_FALSE(InBase(*f.GetFileList(), "main1.t6f"));
    EXPECT_EQ(f.GetDirectory().stations.Count(), 1u);
    EXPECT_EQ(f.GetDatabase()->GetOpenTransactionCount(), 0u);

    // The frame lets its database go when it goes.
    const std::shared_ptr<VIBDatabase> database = f.GetDatabase();
    CloseFrame();
    EXPECT_FALSE(database->IsConnected());
}

// The remembered road: one that holds is selected, one that is gone gives every road, and a name
// with an apostrophe is found.
TEST_F(AdminFrameDatabaseTest, TheRememberedRoadIsSelectedWhenTheDatabaseHoldsIt)
{
    db.Run({"insert into adm_road (id, code, name) values (9901, '99', 'Дорога ''К''')"});
    struct VCase
    {
        std::wstring remembered;
        std::wstring selected;
    };
    for (const VCase& c : {VCase{L"Тестовая железная дорога", L"Тестовая железная дорога"},
                           VCase{L"Снесённая дорога", ALL_ROADS}, VCase{L"Дорога 'К'", L"Дорога 'К'"}})
    {
        SCOPED_TRACE(WStringToUtf8(c.remembered));
        WriteBytes(ConfigFile(".admin"), WStringToUtf8(L"SelectedRoad=" + c.remembered + L"\n"));
        VAdminMainFrame& f = OpenFrame(DatabaseSetup());
        EXPECT_EQ(f.GetRoadBox()->GetValue().ToStdWstring(), c.selected);
        EXPECT_EQ(Entries(*f.GetRoadBox()), RoadNames());
        CloseFrame();
        EXPECT_NE(ReadConfig(".admin").find(WStringToUtf8(L"SelectedRoad=" + c.selected)), std::string::npos);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A database that does not attach or that the check refuses: the system's message, then no
// roads, no trees and no database lists; the folder is still read and the program goes on. No
// message and no log line holds the password.
TEST_F(AdminFrameDatabaseTest, WithoutAUsableDatabaseTheFolderIsStillRead)
{
    WriteMainTrip("main1.t6f", 1);
    WriteBytes(Path("trips/notabase.fdb"), "это не база данных");
    struct VCase
    {
        const char* name;
        int version;
        std::wstring path;
    };
    // The trees as a frame without any database shows them.
    NameTripFolder(Trips());
    const std::size_t directions = OpenFrame(DatabaseSetup()).GetDirectionTree()->GetCount();
    const std::size_t stations = frame->GetStationTree()->GetCount();
    CloseFrame();
    const std::wstring copy = Utf8ToWString(db.GetPath());
    const std::vector<VCase> cases = {
        {"schema 999", 999, copy},
        {"schema 1401", 1401, copy},
        {"missing file", 1400, Path("trips/missing.fdb")},
        {"not a database", 1400, Path("trips/notabase.fdb")},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetVersion(c.version);
        NameDatabase(c.path);
        const VLogLines log;
        VMessageBoxRecorder answers(wxNO);
        VAdminMainFrame& f = OpenFrame(DatabaseSetup());
        EXPECT_EQ(answers.GetBoxes().size(), 1u);
        EXPECT_FALSE(f.GetDatabase()->IsConnected());
        EXPECT_EQ(Entries(*f.GetRoadBox()), std::vector<std::wstring>{ALL_ROADS});
        EXPECT_EQ(f.GetDirectionTree()->GetCount(), directions);
        EXPECT_EQ(f.GetStationTree()->GetCount(), stations);
        EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), 0u);
        EXPECT_EQ(f.GetStationTrailList()->GetAllRows().Count(), 0u);
        EXPECT_EQ(ShownNames(*f.GetFileList()), std::vector<std::wstring>{L"main1.t6f"});
        const std::wstring password = Utf8ToWString(DatabaseAccounts().applicationPassword);
        for (const VMessageBox& box : answers.GetBoxes())
            EXPECT_EQ(box.text.find(password), std::wstring::npos) << WStringToUtf8(box.text);
        for (const std::wstring& line : log.Lines())
            EXPECT_EQ(line.find(password), std::wstring::npos) << WStringToUtf8(line);
        CloseFrame();
    }
    SetVersion(1400);
}

// "Подключить БД": "Открыть" connects to the chosen entry with every road; any other end changes
// nothing.
TEST_F(AdminFrameDatabaseTest, ConnectingOpensTheChosenEntryOnly)
{
    WriteBytes(ConfigFile(".databases"),
               WStringToUtf8(L"Database=Проба;;;" + Trips() + L"\nDatabase1=Проба;;;" + Trips() +
                             L"\nDatabase2=Пример;;" + Utf8ToWString(db.GetPath()) + L";" + Trips() + L"\n"));
    WriteBytes(ConfigFile(".admin"), "SelectedRoad=Тестовая железная дорога\n");
    VAdminFrameSetup setup = DatabaseSetup();
    int button = wxID_CANCEL;
    setup.showDatabaseList = [&button](VOpenBaseDialog& dialog) { return AnswerDatabaseList(1, button)(dialog); };
    VAdminMainFrame& f = OpenFrame(setup);
    EXPECT_FALSE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" []");

    Command(0);
    EXPECT_FALSE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" []");
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), 0u);

    button = wxID_OPEN;
    Command(0);
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" [Пример]");
    EXPECT_EQ(f.GetRoadBox()->GetValue().ToStdWstring(), ALL_ROADS);
    EXPECT_EQ(Entries(*f.GetRoadBox()), RoadNames());
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), Count("select count(*) from msr_trail"));
    EXPECT_TRUE(Has(Children(*f.GetStationTree()), L"123 - Альфа"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The title names the entry only while its database is connected: after the sample is opened,
// an entry without a database, one whose file is missing and a schema the program refuses each
// leave the frame without a database and its title without a name; the sample opened again is
// named again.
TEST_F(AdminFrameDatabaseTest, TheTitleNamesTheEntryOnlyWhileItsDatabaseIsConnected)
{
    const std::wstring sample = L"Пример;;" + Utf8ToWString(db.GetPath()) + L";" + Trips();
    WriteBytes(ConfigFile(".databases"),
               WStringToUtf8(L"Database=" + sample + L"\nDatabase1=" + sample + L"\nDatabase2=Проба;;;" + Trips() +
                             L"\nDatabase3=Пропавшая;;" + Path("trips/missing.fdb") + L";" + Trips() + L"\n"));
    VAdminFrameSetup setup = DatabaseSetup();
    long row = 0;
    setup.showDatabaseList = [&row](VOpenBaseDialog& dialog) { return AnswerDatabaseList(row, wxID_OPEN)(dialog); };
    VAdminMainFrame& f = OpenFrame(setup);
    const std::wstring named = L"Следикс " + GetVersionWithDate() + L" [Пример]";
    const std::wstring unnamed = L"Следикс " + GetVersionWithDate() + L" []";
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), named);
    struct VCase
    {
        const char* name;
        long row;
        int version;
        bool box;
    };
    const std::vector<VCase> cases = {
        {"an entry without a database", 1, 1400, false},
        {"a missing file", 2, 1400, true},
        {"a refused schema", 0, 1401, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row = 0;
        Command(0);
        ASSERT_TRUE(f.GetDatabase()->IsConnected());
        EXPECT_EQ(f.GetTitle().ToStdWstring(), named);

        SetVersion(c.version);
        boxes.Clear();
        row = c.row;
        Command(0);
        EXPECT_FALSE(f.GetDatabase()->IsConnected());
        EXPECT_EQ(f.GetTitle().ToStdWstring(), unnamed);
        EXPECT_EQ(!boxes.GetBoxes().empty(), c.box) << boxes.Texts();
        SetVersion(1400);
    }
    row = 0;
    Command(0);
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), named);
}

// Connecting another database and then the first again reads the first one's trip folder anew:
// its damaged file was named in a box by the start and is only logged by each later reading.
TEST_F(AdminFrameDatabaseTest, ConnectingAgainDoesNotNameADamagedFileTwice)
{
    const std::wstring other = Path("other");
    std::filesystem::create_directories(ToFsPath(other));
    WriteBytes(ConfigFile(".databases"),
               WStringToUtf8(L"Database=Проба;;;" + Trips() + L"\nDatabase1=Проба;;;" + Trips() +
                             L"\nDatabase2=Другая;;;" + other + L"\n"));
    WriteMainTrip("main1.t6f", 1);
    const std::wstring damaged = Path("trips/damaged.t6f");
    WriteBytes(damaged, std::string(300, 'x'));
    VAdminFrameSetup setup = DatabaseSetup();
    long row = 1;
    setup.showDatabaseList = [&row](VOpenBaseDialog& dialog) { return AnswerDatabaseList(row, wxID_OPEN)(dialog); };
    VAdminMainFrame& f = OpenFrame(setup);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(damaged), std::wstring::npos);

    boxes.Clear();
    const VDebugLogCapture log;
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        row = 1;
        Command(0);
        EXPECT_EQ(f.GetWorkingFolder(), other);
        EXPECT_EQ(f.GetFileList()->GetAllRows().Count(), 0u);
        row = 0;
        Command(0);
        EXPECT_EQ(f.GetWorkingFolder(), Trips());
        EXPECT_EQ(ShownNames(*f.GetFileList()), std::vector<std::wstring>{L"main1.t6f"});
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                         L"Не удалось прочитать файл с поездкой: " + damaged +
                             L" (файл повреждён или не является файлом поездки)"),
              2);
}

// A damaged database list: its damaged lines are named in one box at start and left out, and
// "Подключить БД" lists the entries that parse, so that the user can open one; the file is
// written only then, with its damaged form kept beside it.
TEST_F(AdminFrameDatabaseTest, ADamagedListIsNamedOnceAndItsGoodEntriesCanBeOpened)
{
    // A NUL byte ends its line, whose rest is kept in the copy; the lines after it are read. The
    // bytes are no UTF-8, so the file reads as CP1251: the names are Latin.
    const std::string damaged =
        WStringToUtf8(L"Database=;;;;;;;;;\nDatabase2=Sample;;" + Utf8ToWString(db.GetPath()) + L";" + Trips()) +
        std::string("\nDatabase1=\xff\xfe\0garbage;;;\nDatabase3=a;b\n[[[\n", 43);
    WriteBytes(ConfigFile(".databases"), damaged);
    VAdminFrameSetup setup = DatabaseSetup();
    std::vector<std::wstring> listed;
    setup.showDatabaseList = [&listed](VOpenBaseDialog& dialog) {
        for (long row = 0; row < dialog.GetList()->GetItemCount(); ++row)
            listed.push_back(dialog.GetList()->GetItemText(row, 0).ToStdWstring());
        return AnswerDatabaseList(1, wxID_OPEN)(dialog);
    };
    VAdminMainFrame& f = OpenFrame(setup);
    EXPECT_FALSE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" []");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В списке баз данных " + ConfigFile(".databases") +
                                            L" есть записи, которые не удалось разобрать; они пропущены:"
                                            L"\nDatabase=;;;;;;;;;\nDatabase1=яю\nDatabase3=a;b"
                                            L"\nСтроки файла, прочитанные не так, как записаны:"
                                            L"\nстрока 3: нулевой символ, строка прочитана только до него"
                                            L"\nстрока 5: в заголовке группы нет «]», строка пропущена");
    EXPECT_EQ(ReadConfig(".databases"), damaged);

    Command(0);
    EXPECT_EQ(listed, (std::vector<std::wstring>{BROKEN_ENTRY_NAME, L"Sample", BROKEN_ENTRY_NAME}));
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" [Sample]");
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(ReadConfig(".databases.broken"), damaged);
}

// A remembered station that the start without a database could not show is shown once
// "Подключить БД" has filled the tree, and is saved as shown.
TEST_F(AdminFrameDatabaseTest, ARememberedSelectionIsShownWhenALaterConnectionCanShowIt)
{
    WriteBytes(ConfigFile(".databases"),
               WStringToUtf8(L"Database=Проба;;;" + Trips() + L"\nDatabase1=Проба;;;" + Trips() +
                             L"\nDatabase2=Пример;;" + Utf8ToWString(db.GetPath()) + L";" + Trips() + L"\n"));
    WriteBytes(ConfigFile(".admin"), "SelectedStation=123 - Альфа\n");
    VAdminFrameSetup setup = DatabaseSetup();
    setup.showDatabaseList = AnswerDatabaseList(1, wxID_OPEN);
    VAdminMainFrame& f = OpenFrame(setup);
    ASSERT_FALSE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(GetTreeItemPath(*f.GetStationTree()), L"");

    Command(0);
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(GetTreeItemPath(*f.GetStationTree()), L"123 - Альфа");
    CloseFrame();
    EXPECT_NE(ReadConfig(".admin").find("SelectedStation=123 - Альфа\n"), std::string::npos);
}

// The reminders of a connection come before the trees and lists, which a usable database fills
// whatever the answer; "Информация о базе" shows the description of the frame's database.
TEST_F(AdminFrameDatabaseTest, TheBackupReminderAndTheDatabaseInformation)
{
    SetBackupAge(8);
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Рекомендуется резервное копирование");
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Выполнить резервное копирование?\nВремя с последнего резервного копирования (8 дней)");
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), Count("select count(*) from msr_trail"));

    Command(5);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Информация о базе данных");
    EXPECT_EQ(boxes.GetBoxes()[1].text, GetDatabaseInfo(*f.GetDatabase()));
    EXPECT_NE(boxes.GetBoxes()[1].text.find(Utf8ToWString(db.GetPath())), std::wstring::npos);
}

// The database commands of the main-way lists, each from its menu identifier over the rows
// selected in the frame's lists: 80 enters, 66 skips a trip without its file, 81 reloads, 88 asks
// the kinds to delete, 57 and 54 delete after the question; the files stay as they were.
TEST_F(AdminFrameDatabaseTest, MainWayTripsAreEnteredUpdatedAndDeletedThroughTheFramesLists)
{
    WriteMainTrip("main1.t6f", 1);
    WriteMainTrip("main2.t6f", 2);
    const std::string bytes1 = ReadBytes(Path("trips/main1.t6f"));
    const std::string bytes2 = ReadBytes(Path("trips/main2.t6f"));
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    VFileListCtrl& files = *f.GetFileList();
    VTrailListCtrl& trails = *f.GetTrailList();

    // Every kind that a loader writes.
    kindsAnswer.emplace();
    for (const int kind : GetAllTrailDataKinds())
        if (GetTripLoader(kind))
            kindsAnswer->insert(kind);
    ASSERT_GT(kindsAnswer->size(), 10u);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Select(files, {"main1.t6f", "main2.t6f"});
        Command(80);
        EXPECT_EQ(kindTitles.back(), L"Выберите данные для занесения/обновления");
        for (const char* name : {"main1.t6f", "main2.t6f"})
        {
            EXPECT_EQ(TrailRows(name), 1u) << name;
            EXPECT_TRUE(InBase(files, name)) << name;
            EXPECT_EQ(Listed(trails, name), 1u) << name;
            EXPECT_GE(Row(trails, name), 0) << name;
        }
    }
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);

    // A stored trip of the fixture scripts has no file in the folder.
    Select(trails, {"markers-4001.c4f"});
    Command(66);
    EXPECT_EQ(kindTitles.size(), 3u);
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().front().caption, L"Операция завершена с ошибками");
    EXPECT_NE(boxes.GetBoxes().front().text.find(L"markers-4001.c4f: Файл отсутствует в папке, операция пропущена"),
              std::wstring::npos);

    trails.GetAllRows().Clear();
    Command(81);
    EXPECT_EQ(WindowTitles().back(), L"Обновление поездок в базе");
    EXPECT_EQ(trails.GetAllRows().Count(), Count("select count(*) from msr_trail"));

    // Cancelled: nothing is asked or deleted.
    kindsAnswer.reset();
    Select(trails, {"main1.t6f"});
    Command(88);
    EXPECT_EQ(kindTitles.back(), L"Выберите данные для удаления");
    EXPECT_EQ(TrailRows("main1.t6f"), 1u);

    boxes.SetAnswer(wxYES);
    const std::size_t asked = boxes.GetBoxes().size();
    Select(trails, {"main1.t6f"});
    Command(57);
    ASSERT_EQ(boxes.GetBoxes().size(), asked + 1);
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Удаление поездок из базы");
    EXPECT_EQ(TrailRows("main1.t6f"), 0u);
    EXPECT_EQ(Listed(trails, "main1.t6f"), 0u);
    EXPECT_FALSE(InBase(files, "main1.t6f"));

    Select(files, {"main2.t6f"});
    Command(54);
    ASSERT_EQ(boxes.GetBoxes().size(), asked + 2);
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Удаление файлов");
    EXPECT_EQ(TrailRows("main2.t6f"), 0u);
    EXPECT_EQ(Listed(trails, "main2.t6f"), 0u);
    EXPECT_FALSE(InBase(files, "main2.t6f"));
    EXPECT_EQ(ShownNames(files), (std::vector<std::wstring>{L"main1.t6f", L"main2.t6f"}));
    EXPECT_EQ(ReadBytes(Path("trips/main1.t6f")), bytes1);
    EXPECT_EQ(ReadBytes(Path("trips/main2.t6f")), bytes2);
}

// The station-way commands: 53 enters the selected files, 60 adds the curves of stored ones, 61
// removes them with the trips kept, 54 deletes the trips; 13 refills the station tree only.
TEST_F(AdminFrameDatabaseTest, StationWayTripsAreEnteredAndDeletedThroughTheFramesLists)
{
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    f.SetViewMode(2, 0);
    VStationListCtrl& files = *f.GetStationList();
    VTrailListCtrl& trails = *f.GetStationTrailList();

    Select(files, {"station1.r6f"});
    Command(53);
    EXPECT_EQ(StationRows("station1.r6f"), 1u);
    EXPECT_TRUE(InBase(files, "station1.r6f"));
    EXPECT_EQ(Listed(trails, "station1.r6f"), 1u);

    const std::string curves = "select count(*) from stw_plan_elem p join stw_trail t on t.id = p.stw_trail_id "
                               "where t.filename = 'station1.r6f'";
    Select(files, {"station1.r6f"});
    Command(60);
    EXPECT_GT(Count(curves), 0u);
    Select(files, {"station1.r6f"});
    Command(61);
    EXPECT_EQ(Count(curves), 0u);
    EXPECT_TRUE(InBase(files, "station1.r6f"));
    EXPECT_TRUE(boxes.GetBoxes().empty());

    const std::size_t directions = f.GetDirectionTree()->GetCount();
    const std::uint64_t listed = trails.GetAllRows().Count();
    EXPECT_TRUE(Has(Children(*f.GetStationTree()), L"456 - Бета"));
    Command(13);
    // "456" has no park.
    EXPECT_FALSE(Has(Children(*f.GetStationTree()), L"456 - Бета"));
    EXPECT_TRUE(Has(Children(*f.GetStationTree()), L"123 - Альфа"));
    EXPECT_EQ(f.GetDirectionTree()->GetCount(), directions);
    EXPECT_EQ(trails.GetAllRows().Count(), listed);
    f.GetMenuBar()->UpdateMenus();
    EXPECT_FALSE(f.GetMenuBar()->FindItem(13)->IsChecked());

    boxes.SetAnswer(wxYES);
    Select(files, {"station1.r6f"});
    Command(54);
    EXPECT_EQ(StationRows("station1.r6f"), 0u);
    EXPECT_FALSE(InBase(files, "station1.r6f"));
    EXPECT_EQ(Listed(trails, "station1.r6f"), 0u);

    // 57 over the station-way trip list of the view.
    Select(files, {"station1.r6f"});
    Command(53);
    ASSERT_EQ(StationRows("station1.r6f"), 1u);
    Select(trails, {"station1.r6f"});
    Command(57);
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Удаление поездок из базы");
    EXPECT_EQ(StationRows("station1.r6f"), 0u);
    EXPECT_FALSE(InBase(files, "station1.r6f"));
    EXPECT_EQ(Listed(trails, "station1.r6f"), 0u);
}

// "Оценка ГРК" over the selected folder files with the watcher away from the frame while it runs:
// the form cancelled does nothing; answered with the file's own information and "Нет" to saving,
// each selected file is decoded again and left as it was.
TEST_F(AdminFrameDatabaseTest, RedecodingRunsOverTheSelectedFilesWithTheWatcherAway)
{
    const VScopedDetectOption warnings{L"SHOW_PASSPORT_WARNINGS", L"Нет"};
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    WriteMainTrip("main1.t6f", 1);
    WriteMainTrip("main2.t6f", 2);
    const std::string bytes = ReadBytes(Path("trips/main2.t6f"));

    std::optional<VRedecodingChoices> choices;
    std::vector<bool> watcherWithFrame;
    std::vector<wxWindow*> parents;
    VAdminFrameSetup setup = DatabaseSetup();
    setup.redecoding.askChoices = [&](wxWindow* parent) {
        parents.push_back(parent);
        watcherWithFrame.push_back(frame->IsWatcherOwnedByFrame());
        return choices;
    };
    setup.redecoding.newProgress = windows.Factory();
    setup.redecoding.makeTapeStage = [](const VTapeStageSettings&) {
        return std::make_unique<VNull<boost::shared_ptr<VLiveKmData>>>();
    };
    setup.redecoding.folders = &folders;
    VAdminMainFrame& f = OpenFrame(setup);
    // The watcher needs a running event loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    f.StartConfigWatcher();
    ASSERT_TRUE(f.IsWatcherOwnedByFrame());

    Select(*f.GetFileList(), {"main2.t6f"});
    Command(86);
    EXPECT_EQ(parents, std::vector<wxWindow*>{&f});
    EXPECT_EQ(watcherWithFrame, std::vector<bool>{false});
    EXPECT_TRUE(f.IsWatcherOwnedByFrame());
    EXPECT_TRUE(boxes.GetBoxes().empty());

    choices = VRedecodingChoices{2, false};
    const VLogLines log;
    Command(86);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Сохранить результаты перешифровки?");
    EXPECT_TRUE(log.Holds(L"Перешифровка файла " + Path("trips/main2.t6f")));
    EXPECT_FALSE(log.Holds(L"Перешифровка файла " + Path("trips/main1.t6f")));
    EXPECT_TRUE(log.Holds(L"Сохранение отступлений не производилось"));
    const std::vector<std::wstring> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return boost::starts_with(line, L"Перешифровка 1 файла заняла ");
    }));
    EXPECT_EQ(ReadBytes(Path("trips/main2.t6f")), bytes);
    EXPECT_TRUE(f.IsWatcherOwnedByFrame());
}

// The road box refills both trees for the chosen road and reads no database list again.
TEST_F(AdminFrameDatabaseTest, ARoadChosenInTheBoxRefillsOnlyTheTrees)
{
    db.Run({"insert into adm_road (id, code, name) values (9901, '99', 'Другая дорога')",
            "insert into adm_station (id, adm_road_id, code, name) values (9901, 9901, '999', 'Омега')"});
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    EXPECT_TRUE(Has(Children(*f.GetStationTree()), L"999 - Омега"));
    const auto marker = std::make_shared<VTrailDescription>();
    f.GetTrailList()->GetAllRows().Add(marker);
    const std::uint64_t trails = f.GetTrailList()->GetAllRows().Count();
    const std::size_t opened = windows.GetWindows().size();

    const wxString road = L"Тестовая железная дорога";
    wxComboBox& box = *f.GetRoadBox();
    box.SetStringSelection(road);
    wxCommandEvent event(wxEVT_COMBOBOX, box.GetId());
    event.SetString(road);
    event.SetEventObject(&box);
    box.GetEventHandler()->ProcessEvent(event);

    EXPECT_FALSE(Has(Children(*f.GetStationTree()), L"999 - Омега"));
    EXPECT_TRUE(Has(Children(*f.GetStationTree()), L"123 - Альфа"));
    ASSERT_EQ(windows.GetWindows().size(), opened + 1);
    EXPECT_EQ(windows.GetWindows().back().title, L"Загрузка направлений");
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), trails);
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Items().back(), marker);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    CloseFrame();
    EXPECT_NE(ReadConfig(".admin").find(WStringToUtf8(L"SelectedRoad=" + road.ToStdWstring())), std::string::npos);
}

// A list's request to bring files up to date: kind 0 re-reads the folder entry and its "База",
// kind 1 the trip list; no kind does nothing at all.
TEST_F(AdminFrameDatabaseTest, AListUpdateRequestFollowsTheDatabase)
{
    WriteMainTrip("main1.t6f", 1);
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    kindsAnswer = VTripDataKinds{3};
    Select(*f.GetFileList(), {"main1.t6f"});
    Command(80);
    ASSERT_EQ(TrailRows("main1.t6f"), 1u);
    ASSERT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 1u);
    db.Run({"delete from msr_trail where filename = 'main1.t6f'"});

    const VFileName file(Path("trips/main1.t6f"));
    const auto request = [&](std::set<std::int32_t> kinds) {
        VUpdateListEvent event({file}, std::move(kinds));
        event.SetEventObject(f.GetFileList());
        f.GetEventHandler()->ProcessEvent(event);
    };
    const std::size_t opened = windows.GetWindows().size();
    request({});
    EXPECT_EQ(windows.GetWindows().size(), opened);
    EXPECT_TRUE(InBase(*f.GetFileList(), "main1.t6f"));

    request({0});
    EXPECT_EQ(WindowTitles().back(), L"Обновление списка файлов");
    EXPECT_FALSE(f.GetDirectory().files.At(f.GetDirectory().files.Find(file))->inBase);
    EXPECT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 1u);

    request({1});
    EXPECT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 0u);
    EXPECT_FALSE(InBase(*f.GetFileList(), "main1.t6f"));

    // The frame's check after other commands: a trip removed meanwhile leaves the lists.
    kindsAnswer = VTripDataKinds{3};
    Select(*f.GetFileList(), {"main1.t6f"});
    Command(80);
    ASSERT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 1u);
    ASSERT_TRUE(InBase(*f.GetFileList(), "main1.t6f"));
    db.Run({"delete from msr_trail where filename = 'main1.t6f'"});
    f.CheckLoadedTrails({file});
    EXPECT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 0u);
    EXPECT_FALSE(InBase(*f.GetFileList(), "main1.t6f"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The station-way view counts the bound marks of each shown file from its stored trip, in the
// file list and the trip list; a file without a stored trip keeps its counts.
TEST_F(AdminFrameDatabaseTest, TheStationViewShowsTheBoundMarksOfStoredTrips)
{
    WriteStationTrip("w1_down.r6f");
    WriteStationTrip("station1.r6f");
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    VListStations& stations = f.GetDirectory().stations;
    const auto entry = [&stations](const char* name) {
        return stations.At(stations.Find(VFileName(Utf8ToWString(name))));
    };
    entry("station1.r6f")->attachedToKnown = 7;
    entry("station1.r6f")->attached = 9;
    f.SetViewMode(2, 0);
    EXPECT_EQ(ShownNames(*f.GetStationList()), (std::vector<std::wstring>{L"station1.r6f", L"w1_down.r6f"}));
    EXPECT_EQ(entry("w1_down.r6f")->attachedToKnown, 2);
    EXPECT_EQ(entry("w1_down.r6f")->attached, 5);
    VListTrails& trails = f.GetStationTrailList()->GetAllRows();
    const auto& stored = trails.At(trails.Find(VFileName(L"w1_down.r6f")));
    EXPECT_EQ(stored->attachedToKnown, 2);
    EXPECT_EQ(stored->attached, 5);
    EXPECT_EQ(entry("station1.r6f")->attachedToKnown, 7);
    EXPECT_EQ(entry("station1.r6f")->attached, 9);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// An older schema that the user does not let the program raise: the warning, and the program
// goes on connected with its lists filled.
TEST_F(AdminFrameDatabaseTest, AnOlderSchemaKeptByTheUserStaysConnected)
{
    SetVersion(1200);
    VAdminFrameSetup setup = DatabaseSetup();
    int asked = 0;
    setup.connection.showUpgradeDialog = [&asked](VUpdateDBDialog&) {
        ++asked;
        return static_cast<int>(wxID_NO);
    };
    VAdminMainFrame& f = OpenFrame(setup);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Вы используете устаревшую версию базы данных.");
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetDatabase()->GetSchemaVersion(), 1200);
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), Count("select count(*) from msr_trail"));
    CloseFrame();
    SetVersion(1400);
}

// A database shut down under the running program: once it is online again, "Подключить БД" opens
// it again and the lists come back.
TEST_F(AdminFrameDatabaseTest, AfterALostConnectionConnectingWorksAgain)
{
    const std::wstring entry = L"Пример;;" + Utf8ToWString(db.GetPath()) + L";" + Trips();
    WriteBytes(ConfigFile(".databases"), WStringToUtf8(L"Database=" + entry + L"\nDatabase1=" + entry + L"\n"));
    VAdminFrameSetup setup = DatabaseSetup();
    setup.showDatabaseList = AnswerDatabaseList(0, wxID_OPEN);
    VAdminMainFrame& f = OpenFrame(setup);
    ASSERT_TRUE(f.GetDatabase()->IsConnected());

    isc_svc_handle service = 0;
    ServiceAttach(service, "", "SYSDBA", "masterkey");
    ServiceShutdownDatabase(service, db.GetPath());
    ServiceBringDatabaseOnline(service, db.GetPath());
    ServiceDetach(service);
    db.GetDatabase()->Disconnect();
    db.GetDatabase()->Open(true);

    f.GetTrailList()->GetAllRows().Clear();
    Command(0);
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetDatabase()->GetSchemaVersion(), 1400);
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), Count("select count(*) from msr_trail"));
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);
}

namespace {

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

// Without a window manager the start's maximising does nothing: the frame, given no size, opens
// at most of the display, and with the lists filled from the database no scroll bar of a pane is
// laid out at a negative size (GTK would say so on the error output), neither then nor at the
// frame's least size.
TEST_F(AdminFrameDatabaseTest, WithoutAWindowManagerTheFrameOpensAtMostOfTheDisplay)
{
    WriteMainTrip("main1.t6f", 1);
    WriteMainTrip("main2.t6f", 2);
    CloseFrame();
    testing::internal::CaptureStderr();
    frame = new VAdminMainFrame(DatabaseSetup());
    frame->Show();
    const wxRect area = wxDisplay(0u).GetClientArea();
    const bool large = WaitFor(
        [&] {
            const wxSize size = frame->GetSize();
            return frame->IsShownOnScreen() && size.x >= area.width * 8 / 10 && size.y >= area.height * 8 / 10;
        },
        "the frame at most of the display");
    const int shownRows = frame->GetTrailList()->GetItemCount();
    // The panes laid out at the large size, then at the least one.
    const auto paneLaidOut = [&] {
        const wxRect list = frame->GetTrailList()->GetScreenRect();
        return frame->GetScreenRect().Contains(list) && list.width > frame->GetClientSize().x / 2;
    };
    WaitFor(paneLaidOut, "the lists laid out in the frame");
    frame->SetSize(frame->GetMinSize());
    WaitFor([&] { return frame->GetSize() == frame->GetMinSize() && paneLaidOut(); },
            "the lists laid out in the frame at its least size");
    const wxSize least = frame->GetSize();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(large) << frame->GetSize().x << "x" << frame->GetSize().y << " on " << area.width << "x"
                       << area.height;
    EXPECT_GT(shownRows, 0);
    EXPECT_GE(least.x, 640);
    EXPECT_GE(least.y, 480);
    EXPECT_EQ(CountOf(errors, "assertion 'size >= 0' failed"), 0u) << errors;
}
