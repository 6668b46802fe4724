#include "keeper/rmnk/rmnkrun.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "keeper/tests/fixtures/rmnkpackage.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const std::wstring BROKEN = L"Импорт не выполнен, база данных не изменена: ";

struct VScaleCase
{
    std::uint32_t total;
    int range;
    unsigned halvings;
};

} // namespace

TEST(RmnkRunTextTest, TheBarIsHalvedToAThousandAndTheLineCountsTheRows)
{
    for (const VScaleCase& c : std::vector<VScaleCase>{{5000, 625, 3}, {1000, 1000, 0}, {1001, 500, 1}, {1, 1, 0}})
    {
        const VRmnkProgressScale scale = RmnkProgressScale(c.total);
        EXPECT_EQ(scale.range, c.range) << c.total;
        EXPECT_EQ(scale.halvings, c.halvings) << c.total;
    }
    EXPECT_EQ(RmnkProgressText(L"Импорт диаметров отверстий в рельсах: ", 1234, 5000),
              L"Импорт диаметров отверстий в рельсах: 24% (1234 из 5000)");
    EXPECT_EQ(1234u >> RmnkProgressScale(5000).halvings, 154u);
    // Past 42 million rows the percentage does not wrap.
    EXPECT_EQ(RmnkProgressText(L"", 50000000, 100000000), L"50% (50000000 из 100000000)");
    EXPECT_EQ(RmnkElapsedText(3725), L"Импорт выполнен за 01:02:05");
    EXPECT_EQ(RmnkElapsedText(0), L"Импорт выполнен за 00:00:00");
}

TEST(RmnkRunTextTest, TheModeRowNamesTheWaysImported)
{
    VIBTransaction transaction;
    VIBTransaction journal;
    VRmnkImportContext context(nullptr, transaction, journal);
    const std::vector<std::pair<VRmnkWayMode, std::wstring>> cases = {
        {VRmnkWayMode::ALL, L"Полный импорт"},
        {VRmnkWayMode::MAIN, L"Частичный импорт (только главные)"},
        {VRmnkWayMode::STATION, L"Частичный импорт (только станционные)"},
        {VRmnkWayMode::CHOSEN, L"Частичный импорт (90001 - 1)"}};
    context.wayDirectionCode = L"90001";
    context.wayCode = L"1";
    for (const auto& [mode, text] : cases)
    {
        context.wayMode = mode;
        EXPECT_EQ(RmnkModeText(context), text);
    }
}

TEST(RmnkRunTextTest, TheListHoldsTheSeventeenKindsAndTheBuiltSteps)
{
    const auto& positions = RmnkPositions();
    EXPECT_EQ(positions[0].entry, L"Направления");
    EXPECT_EQ(positions[12].entry, L"Диаметр отверстий в рельсах");
    EXPECT_EQ(positions[16].entry, L"Точки излома кривых");
    std::vector<std::size_t> built;
    for (std::size_t p = 0; p < positions.size(); ++p)
        if (positions[p].step)
            built.push_back(p);
    EXPECT_EQ(built, (std::vector<std::size_t>{0, 1, 10, 12}));
}

namespace
{

// A run over a copy of the fixture database (road "17", direction "90001" with ways "1" and "2"):
// the package folder, the context with transactions of its own, the progress recorded and every
// box answered.
class RmnkImportRunWindowTest : public VImportDatabaseTest
{
protected:
    RmnkImportRunWindowTest() : context(database, importTransaction, journalTransaction)
    {
        // The case's own transaction is not needed: the run has its two.
        database->Rollback(transaction);
        context.packageFolder = folder.GetPath();
        choices.checked.fill(true);
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
        user.pollInterval = std::chrono::milliseconds(5);
        user.updateIndexStatistics = [this](const std::shared_ptr<VIBDatabase>&) { ++statisticsUpdates; };
    }
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    static VRmnkPackageRow Section(const std::wstring& direction, const std::wstring& way, int km,
                                   const std::string& field, const std::wstring& value)
    {
        return {{"up_nom", direction}, {"put_nom", way},     {"begin_km", std::to_wstring(km)}, {"begin_m", L"0"},
                {"end_km", std::to_wstring(km + 1)}, {"end_m", L"0"}, {field, value}};
    }

    // A direction "90002" with its way "1", categories and bolt holes of it and of "90001 - 1".
    VRmnkPackage Package() const
    {
        VRmnkPackage package;
        package.tables = {
            {"UP", "", {{{"up_nom", L"90002"}, {"type", L"Направление"}, {"name", L"Новое направление"}}}},
            {"WAY", "", {{{"up_nom", L"90002"}, {"nom", L"1"}}}},
            {"CAT", "", {Section(L"90001", L"1", 10, "cat", L"3"), Section(L"90002", L"1", 1, "cat", L"2")}},
            {"NAKL", "", {Section(L"90001", L"1", 10, "type", L"0"), Section(L"90002", L"1", 1, "type", L"1"),
                          Section(L"90002", L"1", 2, "type", L"0")}},
        };
        return package;
    }

    VRmnkRunOutcome Run() { return RunRmnkImport(context, choices, user); }

    // What the import writes, as committed.
    std::vector<std::vector<std::wstring>> Stored()
    {
        std::vector<std::vector<std::wstring>> rows;
        for (const char* sql :
             {"select 'direction', code, name, enu_dir_type_id from adm_direction order by code",
              "select 'way', d.code, w.code from adm_way w join adm_direction d on d.id = w.adm_direction_id "
              "order by 2, 3",
              "select 'cat', p.adm_way_id, c.start_km, c.enu_waycat_id from apr_waycat c join apr_waycat_period p "
              "on p.id = c.apr_waycat_period_id order by 2, 3",
              "select 'cat period', adm_way_id, start_date, end_date from apr_waycat_period order by 2, 3",
              "select 'bolt', p.adm_way_id, c.start_km, c.enu_norma_diameter_id from apr_boltslot c join "
              "apr_boltslot_period p on p.id = c.apr_boltslot_period_id order by 2, 3",
              "select 'bolt period', adm_way_id, start_date, end_date from apr_boltslot_period order by 2, 3",
              "select 'length', coalesce(default_km_length, -1) from srv_options"})
            for (auto& row : CommittedRows(sql))
                rows.push_back(row);
        return rows;
    }

    // The journal rows: type, code, description, import number.
    std::vector<std::vector<std::wstring>> Journal()
    {
        return CommittedRows("select type_bug, code_bug, description, import_num from srv_report order by id");
    }

    static bool HasRow(const std::vector<std::vector<std::wstring>>& rows, const std::wstring& type,
                       const std::wstring& code, const std::wstring& start)
    {
        return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::wstring>& row) {
            return row.at(0) == type && row.at(1) == code && row.at(2).rfind(start, 0) == 0;
        });
    }

    std::vector<VMessageBox> BoxesOf(const std::wstring& caption) const
    {
        std::vector<VMessageBox> found;
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == caption)
                found.push_back(box);
        return found;
    }

    int Steps(unsigned level) const
    {
        return static_cast<int>(std::count_if(progress.begin(), progress.end(), [&](const VProgressCall& call) {
            return call.operation == "Step" && call.level == level;
        }));
    }

    VPackageFolder folder;
    VIBTransaction importTransaction;
    VIBTransaction journalTransaction;
    VRmnkImportContext context;
    VRmnkRunChoices choices;
    VRmnkRunUser user;
    std::vector<VProgressCall> progress;
    VMessageBoxRecorder boxes{wxYES};
    int statisticsUpdates = 0;
};

} // namespace

TEST_F(RmnkImportRunWindowTest, APackageIsCommittedWholeWithItsResultsAndJournal)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    choices.kmLength = L"0";
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    const auto stored = Stored();
    EXPECT_NE(std::find(stored.begin(), stored.end(), std::vector<std::wstring>{L"way", L"90002", L"1"}),
              stored.end());
    EXPECT_NE(std::find(stored.begin(), stored.end(), std::vector<std::wstring>{L"length", L"0"}), stored.end());
    EXPECT_EQ(CommittedRows("select count(*) from apr_boltslot").at(0).at(0), L"3");
    EXPECT_EQ(CommittedRows("select count(*) from apr_waycat").at(0).at(0), L"2");
    EXPECT_EQ(statisticsUpdates, 1);

    const auto results = BoxesOf(L"Результаты импорта");
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    EXPECT_EQ(results[0].style, wxOK | wxICON_INFORMATION);
    const std::wstring summary = L" • направлений: 1 из 1\n • путей: 1 из 1\n • категорий пути: 2 из 2\n"
                                 L" • диаметров отверстий: 3 из 3\n\n\nИмпорт выполнен за ";
    EXPECT_EQ(results[0].text.rfind(L"Импортировано:\n\n" + summary, 0), 0u) << results[0].text;
    EXPECT_TRUE(BoxesOf(L"Ошибка").empty()) << boxes.Texts();

    const auto journal = Journal();
    ASSERT_FALSE(journal.empty());
    for (const auto& row : journal)
        EXPECT_EQ(row.at(3), L"-1");
    EXPECT_EQ(journal.front().at(2), L"Полный импорт");
    std::wstring journalled = summary;
    std::replace(journalled.begin(), journalled.end(), L'\n', L'\\');
    EXPECT_EQ(journal.back().at(2).rfind(L"Импортировано:\\" + journalled, 0), 0u) << journal.back().at(2);
    // Bar 1 counts every position, checked or not.
    EXPECT_EQ(Steps(1), 17);
}

TEST_F(RmnkImportRunWindowTest, OnlyTheBoltHolesCheckedStillCountSeventeenPositions)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    choices.checked.fill(false);
    choices.checked[12] = true;
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Steps(1), 17);
    // Only the rows of the stored way go in: "90002" is not in the database.
    EXPECT_EQ(CommittedRows("select count(*) from apr_boltslot").at(0).at(0), L"1");
    const auto messages = [&] {
        std::vector<std::wstring> texts;
        for (const VProgressCall& call : progress)
            if (call.operation == "SetMessage" && call.level == 0)
                texts.push_back(call.text);
        return texts;
    }();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), L"Подготовка к загрузке диаметров отверстий в рельсах...");
}

namespace
{

struct VNumberCase
{
    std::vector<int> stored;
    int next;
};

} // namespace

TEST_F(RmnkImportRunWindowTest, TheImportNumberIsOneBelowTheSmallest)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    choices.checked.fill(false);
    for (const VNumberCase& c : std::vector<VNumberCase>{{{}, -1}, {{-5, 3, -2}, -6}})
    {
        copy.Run({"delete from srv_report"});
        for (const int number : c.stored)
            copy.Run({"insert into srv_report (import_num, type_bug, code_bug, description) values (" +
                      std::to_string(number) + ", 'I', 0, 'x')"});
        ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
        EXPECT_EQ(context.importNumber, c.next);
        EXPECT_EQ(CommittedRows("select count(*) from srv_report where import_num = " + std::to_string(c.next))
                      .at(0)
                      .at(0),
                  L"2");
    }
}

TEST_F(RmnkImportRunWindowTest, ANumberPastTheJournalRefusesTheRunAndWritesNothing)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    copy.Run({"insert into srv_report (import_num, type_bug, code_bug, description) values (-32768, 'I', 0, 'x')"});
    choices.kmLength = L"0";
    const auto before = Stored();
    const auto journalBefore = Journal();
    EXPECT_EQ(Run(), VRmnkRunOutcome::REFUSED);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Journal(), journalBefore);
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text, L"Номер импорта выходит за пределы журнала импорта (SRV_REPORT.IMPORT_NUM): -32769");
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(statisticsUpdates, 0);
}

namespace
{

struct VBreakCase
{
    std::string what;
    // Spoils the package.
    std::function<void(VRmnkPackage& package)> spoil;
    // How many times the progress window answers that it was not stopped; -1 never stopped.
    int stopAfter = -1;
    // The journal row that tells why, besides 'E' -40.
    std::wstring code;
    std::wstring start;
};

} // namespace

TEST_F(RmnkImportRunWindowTest, ABrokenOrCancelledImportLeavesTheDatabaseAsItWas)
{
    const std::vector<VBreakCase> cases = {
        {"bolt-hole file cut short", [](VRmnkPackage& package) { package.tables[3].fault = VRmnkPartBreak::CUT_SHORT; },
         -1, L"-3", L"Файл NAKL.00.xml"},
        {"road not in the database", [](VRmnkPackage& package) { package.dor = L"99"; }, -1, L"-23",
         L"В БД ТОРВ-6 отсутствует дорога с номером 99"},
        {"cancelled in the window", [](VRmnkPackage&) {}, 3, L"-40", BROKEN + L"Импорт прерван пользователем"},
    };
    for (const VBreakCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VPackageFolder broken;
        VRmnkPackage package = Package();
        c.spoil(package);
        WriteRmnkPackage(broken.GetPath(), package);
        VRmnkImportContext run(database, importTransaction, journalTransaction);
        run.packageFolder = broken.GetPath();
        user.newProgress = [&] {
            auto recording = std::make_unique<VKeptRecordingProgress>(progress);
            recording->StopAfter(c.stopAfter);
            return recording;
        };
        copy.Run({"delete from srv_report"});
        boxes.Clear();
        const auto before = Stored();
        EXPECT_EQ(RunRmnkImport(run, choices, user), VRmnkRunOutcome::BROKEN);
        EXPECT_EQ(Stored(), before);
        const auto journal = Journal();
        EXPECT_TRUE(HasRow(journal, L"E", c.code, c.start));
        EXPECT_TRUE(HasRow(journal, L"E", L"-40", BROKEN));
        const auto errors = BoxesOf(L"Ошибка");
        ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
        EXPECT_EQ(errors[0].text.rfind(BROKEN, 0), 0u);
        EXPECT_TRUE(BoxesOf(L"Результаты импорта").empty());
        EXPECT_EQ(statisticsUpdates, 0);
        // The journal of a rolled-back import names no way the import created.
        EXPECT_EQ(CommittedRows("select count(*) from srv_report r where r.adm_way_id is not null and not exists "
                                "(select 1 from adm_way w where w.id = r.adm_way_id)")
                      .at(0)
                      .at(0),
                  L"0");
    }
}

TEST_F(RmnkImportRunWindowTest, AMissingTableIsJournalledAndTheLaterStepsRun)
{
    VRmnkPackage package = Package();
    package.tables.erase(package.tables.begin() + 2);
    WriteRmnkPackage(folder.GetPath(), package);
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(HasRow(Journal(), L"E", L"-2", L"Файл CAT.00.xml не существует."));
    EXPECT_EQ(CommittedRows("select count(*) from apr_boltslot").at(0).at(0), L"3");
    const auto results = BoxesOf(L"Результаты импорта");
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    EXPECT_NE(results[0].text.find(L" • категорий пути: 0 из 0\n"), std::wstring::npos) << results[0].text;
}

TEST_F(RmnkImportRunWindowTest, FailingIndexStatisticsAreJournalledAndTheImportStays)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    user.updateIndexStatistics = [](const std::shared_ptr<VIBDatabase>&) {
        throw VSimpleException(L"Нет доступа", L"администратор", V_SOURCE);
    };
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_TRUE(HasRow(Journal(), L"W", L"-41", L"Статистика индексов не обновлена: Нет доступа: администратор"));
    EXPECT_EQ(CommittedRows("select count(*) from apr_boltslot").at(0).at(0), L"3");
    EXPECT_EQ(BoxesOf(L"Результаты импорта").size(), 1u);
}
