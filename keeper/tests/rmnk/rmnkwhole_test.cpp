#include "keeper/rmnk/rmnkrun.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"
#include "dblib/tests/fixtures/filesizelimit.h"
#include "keeper/tests/rmnk/rmnkrunfixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

class RmnkWholeImportWindowTest : public VRmnkRunTest
{
protected:
    // Runs the package and checks that it broke for the reason, that nothing of it stayed and that
    // the user saw why.
    void ExpectBroken(const VMeasurementSnapshot& before, const std::wstring& start)
    {
        EXPECT_EQ(Run(), VRmnkRunOutcome::BROKEN);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(HasRow(Journal(), L"E", L"-40", BROKEN + start)) << boxes.Texts();
        ExpectBrokenShown(start);
        ExpectNoLostWays();
    }

    // Runs the hook once, at the first period the bolt-hole step asks for.
    void BeforeFirstBoltPeriod(std::function<void()> hook)
    {
        OnPeriod([hook, done = false](const std::wstring&, const std::string& table) mutable {
            if (!done && table == "APR_BOLTSLOT_PERIOD")
            {
                done = true;
                hook();
            }
        });
    }
};

struct VSpoiltCase
{
    std::string what;
    std::function<void(VRmnkPackage& package)> spoil;
    // The journal row of the reason.
    std::wstring code;
    std::wstring start;
};

} // namespace

TEST_F(RmnkWholeImportWindowTest, ABrokenFileOrUnknownRoadLeavesTheDatabaseAsItWas)
{
    const std::vector<VSpoiltCase> cases = {
        {"bolt-hole file cut short", [](VRmnkPackage& package) { package.tables[3].fault = VRmnkPartBreak::CUT_SHORT; },
         L"-3", L"Файл NAKL.00.xml"},
        {"bolt-hole continuation part missing",
         [](VRmnkPackage& package) {
             package.tables[3].partRows = 1;
             package.tables[3].fault = VRmnkPartBreak::MISSING_PART;
         },
         L"-3", L"Файл NAKL.00.xml"},
        {"road not in the database", [](VRmnkPackage& package) { package.dor = L"99"; }, L"-23",
         L"В БД ТОРВ-6 отсутствует дорога с номером 99"},
    };
    // A stored category of way "90001 - 1" that the clearing deletes before the package's own.
    copy.Run({"insert into apr_waycat_period (id, adm_way_id, start_date, end_date) values (7001, 1001, "
              "'2000-01-01', '9999-12-31')",
              "insert into apr_waycat (apr_waycat_period_id, enu_waycat_id, start_km, start_m, end_km, end_m) "
              "values (7001, 1, 10, 0, 11, 0)"});
    context.clearData = true;
    for (const VSpoiltCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VPackageFolder spoilt;
        VRmnkPackage package = Package();
        c.spoil(package);
        WriteRmnkPackage(spoilt.GetPath(), package);
        context.packageFolder = spoilt.GetPath();
        copy.Run({"delete from srv_report"});
        boxes.Clear();
        ExpectBroken(Snapshot(), c.start);
        EXPECT_TRUE(HasRow(Journal(), L"E", c.code, c.start)) << boxes.Texts();
    }
    // The steps before the broken one journalled their rows, kept with the reason; a row of the way
    // the import created names no way once the import is gone.
    copy.Run({"delete from srv_report"});
    VRmnkPackage package = Package();
    package.tables[2].rows.push_back(Section(L"90002", L"1", 5, "cat", L"x"));
    package.tables[3].fault = VRmnkPartBreak::CUT_SHORT;
    WriteRmnkPackage(folder.GetPath(), package);
    context.packageFolder = folder.GetPath();
    EXPECT_EQ(Run(), VRmnkRunOutcome::BROKEN);
    const auto journal = Journal();
    for (const std::wstring& line : {L"Импортировано направлений: 1 из 1", L"Импортировано путей: 1 из 1",
                                     L"Импортировано категорий пути: 2 из 3"})
        EXPECT_TRUE(HasRow(journal, L"I", L"-1", line)) << WStringToUtf8(line);
    EXPECT_EQ(CommittedRows("select description, coalesce(adm_way_id, -1) from srv_report where code_bug = -7"),
              (std::vector<std::vector<std::wstring>>{
                  {L"Ошибочная категория пути: x Направление-путь: 90002 - 1", L"-1"}}));
}

TEST_F(RmnkWholeImportWindowTest, CancelInTheProgressWindowRollsThePackageBack)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    VProgressWindow* window = nullptr;
    user.newProgress = [&] {
        auto made = std::make_unique<VProgressWindow>(2, L"Импорт данных из БПД РМНК", true);
        made->SetCancelQuestion([](wxWindow*) { return true; });
        made->Show();
        window = made.get();
        return std::unique_ptr<VProgressInterface>(std::move(made));
    };
    // The user presses Cancel while the bolt-hole step runs; the step waits until the run has seen
    // it, so that its next row is the one that stops.
    std::atomic<bool> pressed{false};
    BeforeFirstBoltPeriod([&] {
        wxTheApp->CallAfter([&] {
            auto* cancel = dynamic_cast<wxButton*>(window->FindWindow(wxID_CANCEL));
            ASSERT_NE(cancel, nullptr);
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            press.SetEventObject(cancel);
            cancel->ProcessWindowEvent(press);
            pressed.store(true);
        });
        for (int wait = 0; wait < 2000 && !context.stop.load(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ExpectBroken(Snapshot(), L"Импорт прерван пользователем");
    EXPECT_TRUE(pressed.load());
    EXPECT_TRUE(HasRow(Journal(), L"I", L"-1", L"Импортировано категорий пути: 2 из 2"));

    // The program goes on: the same package imports in a run of its own.
    VIBTransaction secondImport;
    VIBTransaction secondJournal;
    VRmnkImportContext second(database, secondImport, secondJournal);
    second.packageFolder = folder.GetPath();
    user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
    EXPECT_EQ(RunRmnkImport(second, choices, user), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Count("apr_boltslot"), L"3");
}

TEST_F(RmnkWholeImportWindowTest, ADatabaseShutDownDuringAStepLeavesNothingOfThePackage)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    const VMeasurementSnapshot before = Snapshot();
    isc_svc_handle service = 0;
    ServiceAttach(service, "", "SYSDBA", "masterkey");
    BeforeFirstBoltPeriod([&] { ServiceShutdownDatabase(service, copy.GetPath()); });
    const VRmnkRunOutcome outcome = Run();
    ServiceBringDatabaseOnline(service, copy.GetPath());
    ServiceDetach(service);

    EXPECT_EQ(outcome, VRmnkRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    ExpectBrokenShown();
    // What was journalled before the connection went stays.
    EXPECT_TRUE(HasRow(Journal(), L"I", L"-1", L"Импортировано категорий пути: 2 из 2"));
}

// The file cannot grow (a full disk) from the bolt-hole step on, and may again from the next
// step's first period: the engine's I/O error of a bolt hole's insert is no refusal of the row,
// so the run ends at the first that fails (not one logged failure per row), nothing of the
// package stays, no row is journalled as refused and the box names the cause.
TEST_F(RmnkWholeImportWindowTest, ADiskFullDuringAStepLeavesNothingOfThePackage)
{
    VRmnkPackage package = Package();
    for (VRmnkPackageTable& table : package.tables)
        if (table.table == "NAKL")
            for (int km = 100; km < 30100; ++km)
                table.rows.push_back(Section(L"90001", L"1", km, "type", L"0"));
    WriteRmnkPackage(folder.GetPath(), package);
    const VMeasurementSnapshot before = Snapshot();
    std::optional<VDatabaseCannotGrow> full;
    OnPeriod([&](const std::wstring&, const std::string& table) {
        if (!full && table == "APR_BOLTSLOT_PERIOD")
            full.emplace(copy.GetPath());
        else if (full && table != "APR_BOLTSLOT_PERIOD")
            full->Lift();
    });
    const VDebugLogCapture log;
    const VRmnkRunOutcome outcome = Run();
    full.reset();

    EXPECT_EQ(outcome, VRmnkRunOutcome::BROKEN);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_LT(std::count_if(errors.begin(), errors.end(),
                            [](const std::wstring& line) { return line.find(L"I/O error") != std::wstring::npos; }),
              5);
    EXPECT_EQ(Snapshot(), before);
    // The file may be damaged whatever was rolled back: the box says so and offers the check.
    ExpectDamagedShown();
    const std::wstring shown = BoxesOf(L"Ошибка").at(0).text;
    EXPECT_NE(shown.find(L"I/O error"), std::wstring::npos) << WStringToUtf8(shown);
    EXPECT_EQ(CommittedRows("select count(*) from srv_report where code_bug = -32766").at(0).at(0), L"0");
}

// A folder without a package finds nothing to import: the run says so in a box and leaves the
// database as it was, never "Импорт выполнен".
TEST_F(RmnkWholeImportWindowTest, AnEmptyFolderIsNoSuccess)
{
    const VMeasurementSnapshot before = Snapshot();
    ExpectBroken(before, L"в папке " + folder.GetPath() + L" нет данных для импорта");
    EXPECT_TRUE(BoxesOf(L"Результаты импорта").empty());
}

TEST_F(RmnkWholeImportWindowTest, AFinalCommitTheServerRefusesLeavesNothingOfThePackage)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    // The server refuses the commit of a transaction that sees the package's new direction: every
    // step has run when the import commits, and the journal's transaction never sees it.
    copy.Run({"create exception package_refused 'package refused at commit'",
              "create trigger refuse_package_commit on transaction commit as begin "
              "if (exists (select 1 from adm_direction where code = '90002')) then exception package_refused; end"});
    // The server loads such triggers as a connection attaches: the run gets a connection of its own.
    VIBTransaction import;
    VIBTransaction journalled;
    VRmnkImportContext refused(copy.Connect(), import, journalled);
    refused.packageFolder = folder.GetPath();
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(RunRmnkImport(refused, choices, user), VRmnkRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    ExpectBrokenShown();
    const auto journal = Journal();
    EXPECT_TRUE(HasRow(journal, L"I", L"-1", L"Импортировано диаметров отверстий: 3 из 3"));
    const auto reason = std::find_if(journal.begin(), journal.end(), [](const auto& row) { return row.at(1) == L"-40"; });
    ASSERT_NE(reason, journal.end());
    EXPECT_NE(reason->at(2).find(L"package refused at commit"), std::wstring::npos) << WStringToUtf8(reason->at(2));
}

namespace
{

// A package that is applied although one of its checked tables gives no rows.
struct VNoRowsCase
{
    std::string name;
    std::function<void(VRmnkPackage& package)> spoil;
    // The journal row that tells of it besides the step's summary, empty for none.
    std::wstring code;
    std::wstring start;
    std::wstring summary;
    std::wstring categories;
    std::wstring boltslots;
};

class RmnkNoRowsWindowTest : public RmnkWholeImportWindowTest, public ::testing::WithParamInterface<VNoRowsCase>
{
};

} // namespace

TEST_P(RmnkNoRowsWindowTest, TheTableIsJournalledAndTheLaterStepsRun)
{
    const VNoRowsCase& c = GetParam();
    VRmnkPackage package = Package();
    c.spoil(package);
    WriteRmnkPackage(folder.GetPath(), package);
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    if (!c.code.empty())
        EXPECT_TRUE(HasRow(Journal(), L"E", c.code, c.start)) << boxes.Texts();
    EXPECT_EQ(Count("apr_waycat"), c.categories);
    EXPECT_EQ(Count("apr_boltslot"), c.boltslots);
    const auto results = BoxesOf(L"Результаты импорта");
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    EXPECT_NE(results[0].text.find(c.summary), std::wstring::npos) << results[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RmnkNoRowsWindowTest,
    ::testing::Values(
        VNoRowsCase{"CategoryFileMissing",
                    [](VRmnkPackage& package) { package.tables.erase(package.tables.begin() + 2); }, L"-2",
                    L"Файл CAT.00.xml не существует.",
                    L" • категорий пути: 0 из 0\n • типов скреплений: 1 из 1\n • диаметров отверстий: 3 из 3\n", L"0", L"3"},
        VNoRowsCase{"OnlyWeldedRail",
                    [](VRmnkPackage& package) {
                        for (VRmnkPackageRow& row : package.tables[3].rows)
                            for (auto& [name, value] : row)
                                if (name == "type")
                                    value = L"2";
                    },
                    L"", L"",
                    L" • категорий пути: 2 из 2\n • типов скреплений: 1 из 1\n • диаметров отверстий: 0 из 0\n"
                    L" • бесстыковых путей: 3 из 3\n", L"2",
                    L"0"}),
    [](const ::testing::TestParamInfo<VNoRowsCase>& info) { return info.param.name; });

TEST_F(RmnkWholeImportWindowTest, FailingIndexStatisticsAreJournalledAndTheImportStays)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    user.updateIndexStatistics = [](const std::shared_ptr<VIBDatabase>&) {
        throw VSimpleException(L"Нет доступа", L"администратор", V_SOURCE);
    };
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(HasRow(Journal(), L"W", L"-41", L"Статистика индексов не обновлена: Нет доступа: администратор"));
    EXPECT_EQ(Count("apr_boltslot"), L"3");
    EXPECT_EQ(BoxesOf(L"Результаты импорта").size(), 1u);
}

TEST_F(RmnkWholeImportWindowTest, ClearingWaysReplacesOnlyThoseThePackageNames)
{
    // Beside the fixture's direction: "90003" without ways, "90004" with ways "5" and "6".
    copy.Run({"insert into adm_direction (id, code, name, enu_dir_type_id) values (9003, '90003', 'Старое', 0)",
              "insert into adm_direction (id, code, name, enu_dir_type_id) values (9004, '90004', 'Другое', 0)",
              "insert into adm_way (id, adm_direction_id, code) values (9045, 9004, '5')",
              "insert into adm_way (id, adm_direction_id, code) values (9046, 9004, '6')"});
    VRmnkPackage package;
    package.tables = {
        {"UP", "", {{{"up_nom", L"90003"}, {"type", L"Станция"}, {"name", L"Новое"}}}},
        {"WAY", "", {{{"up_nom", L"90004"}, {"nom", L"5"}}}},
    };
    WriteRmnkPackage(folder.GetPath(), package);
    context.clearWays = true;
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(CommittedRows("select code, name, enu_dir_type_id, case when id in (1001, 9003, 9004) then 'kept' "
                            "else 'new' end from adm_direction where code in ('90001', '90003', '90004') order by code"),
              (std::vector<std::vector<std::wstring>>{{L"90001", L"Тестовое направление", L"0", L"kept"},
                                                      {L"90003", L"Новое", L"1", L"new"},
                                                      {L"90004", L"Другое", L"0", L"kept"}}));
    EXPECT_EQ(CommittedRows("select w.code, case when w.id in (9045, 9046) then 'kept' else 'new' end from adm_way w "
                            "join adm_direction d on d.id = w.adm_direction_id where d.code = '90004' order by w.code"),
              (std::vector<std::vector<std::wstring>>{{L"5", L"new"}, {L"6", L"kept"}}));
    EXPECT_EQ(CommittedRows("select count(*) from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                            "where d.code = '90001'")
                  .at(0)
                  .at(0),
              L"3");

    // A direction that other rows refer to cannot be replaced: the package is not applied.
    VRmnkPackage referred;
    referred.tables = {{"UP", "", {{{"up_nom", L"90001"}, {"type", L"Направление"}, {"name", L"Заново"}}}}};
    VPackageFolder second;
    WriteRmnkPackage(second.GetPath(), referred);
    context.packageFolder = second.GetPath();
    copy.Run({"delete from srv_report"});
    boxes.Clear();
    statisticsUpdates = 0;
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VRmnkRunOutcome::BROKEN);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(BoxesOf(L"Ошибка").size(), 1u) << boxes.Texts();
}
