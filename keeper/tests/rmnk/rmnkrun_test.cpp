/*
 * Runs package imports against a copy of the fixture database and compares what they leave behind:
 * committed rows, journal rows, message boxes and recorded progress calls. The first three tests
 * need no database, since they check the texts, the bar's scale and the list of positions
 * directly. The others share one fixture: a test writes a package folder, adjusts the choices, the
 * context and the user's hooks, and then starts the run, which takes its input from all of these,
 * so they must be set first. Results are read back through queries that see committed data. The
 * last test starts no run and only counts a package's rows.
 */
#include "keeper/rmnk/rmnkrun.h"

#include "keeper/imports/importrun.h"

#include "keeper/tests/rmnk/rmnkrunfixture.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

// One expectation for the bar's scale: a row total, the bar's range for it and how many times the
// total was halved to get there.
struct VScaleCase
{
    std::uint32_t total;
    int range;
    unsigned halvings;
};

} // namespace

TEST(RmnkRunTextTest, TheBarIsHalvedToAThousandAndTheLineCountsTheRows)
{
    // The total is halved, dropping remainders, until it is no more than 1000: 5000 gives 2500,
    // 1250, 625 after three halvings, and 1001 gives 500 after one. 1000 itself is left alone,
    // which fixes the limit as inclusive.
    for (const VScaleCase& c : std::vector<VScaleCase>{{5000, 625, 3}, {1000, 1000, 0}, {1001, 500, 1}, {1, 1, 0}})
    {
        const VImportProgressScale scale = ImportProgressScale(c.total);
        EXPECT_EQ(scale.range, c.range) << c.total;
        EXPECT_EQ(scale.halvings, c.halvings) << c.total;
    }
    // The percentage is cut, not rounded: 1234 of 5000 is 24.68 and shows as 24%.
    EXPECT_EQ(ImportProgressText(L"Импорт диаметров отверстий в рельсах: ", 1234, 5000),
              L"Импорт диаметров отверстий в рельсах: 24% (1234 из 5000)");
    // A position on the bar is the row count shifted by the same number of halvings as the total,
    // so 1234 becomes 154 on a bar of 625. The progress test below waits for this very state.
    EXPECT_EQ(1234u >> ImportProgressScale(5000).halvings, 154u);
    // Past 42 million rows the percentage does not wrap.
    EXPECT_EQ(ImportProgressText(L"", 50000000, 100000000), L"50% (50000000 из 100000000)");
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds. Each part is padded to two
    // digits, so zero still gives a full 00:00:00.
    EXPECT_EQ(ImportElapsedText(3725), L"Импорт выполнен за 01:02:05");
    EXPECT_EQ(ImportElapsedText(0), L"Импорт выполнен за 00:00:00");
}

TEST(RmnkRunTextTest, TheModeRowNamesTheWaysImported)
{
    VIBTransaction transaction;
    VIBTransaction journal;
    // A null database is enough here because the mode's text is made from the context's own
    // fields.
    VRmnkImportContext context(nullptr, transaction, journal);
    const std::vector<std::pair<VRmnkWayMode, std::wstring>> cases = {
        {VRmnkWayMode::ALL, L"Полный импорт"},
        {VRmnkWayMode::MAIN, L"Частичный импорт (только главные)"},
        {VRmnkWayMode::STATION, L"Частичный импорт (только станционные)"},
        {VRmnkWayMode::CHOSEN, L"Частичный импорт (90001 - 1)"}};
    // Both codes are set before the loop and stay set for every mode, so the cases also show that
    // only CHOSEN puts them into the text.
    context.wayDirectionCode = L"90001";
    context.wayCode = L"1";
    for (const auto& [mode, text] : cases)
    {
        context.wayMode = mode;
        EXPECT_EQ(RmnkModeText(context), text);
    }
}

// Pins the order of the positions. The tests below pick a kind by its index in the choices, such
// as 12 for the bolt holes, so a moved position would make them check another kind.
TEST(RmnkRunTextTest, TheListHoldsTheSeventeenKindsAndTheBuiltSteps)
{
    const auto& positions = RmnkPositions();
    EXPECT_EQ(positions[0].entry, L"Направления");
    EXPECT_EQ(positions[12].entry, L"Диаметр отверстий в рельсах");
    EXPECT_EQ(positions[16].entry, L"Точки излома кривых");
    // Gathers the indexes instead of counting them, so a failure shows which position has lost its
    // step.
    std::vector<std::size_t> built;
    for (std::size_t p = 0; p < positions.size(); ++p)
        if (positions[p].step)
            built.push_back(p);
    EXPECT_EQ(built, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

namespace
{

// Adds to the shared fixture a combined view of the imported tables and a count of the progress
// steps.
class RmnkImportRunWindowTest : public VRmnkRunTest
{
protected:
    // What the import writes, as committed.
    std::vector<std::vector<std::wstring>> Stored()
    {
        // Each row begins with a literal tag such as 'way' or 'bolt', because rows of several
        // tables with different widths go into one list and have to stay distinguishable. Each
        // query returning several rows sorts them, which keeps the list comparable.
        std::vector<std::vector<std::wstring>> rows;
        for (const char* sql :
             {"select 'direction', code, name, enu_dir_type_id from adm_direction order by code",
              "select 'way', d.code, w.code from adm_way w join adm_direction d on d.id = w.adm_direction_id "
              "order by 2, 3",
              "select 'cat', p.adm_way_id, c.start_km, c.enu_waycat_id from apr_waycat c join apr_waycat_period p "
              "on p.id = c.apr_waycat_period_id order by 2, 3",
              "select 'bolt', p.adm_way_id, c.start_km, c.enu_norma_diameter_id from apr_boltslot c join "
              "apr_boltslot_period p on p.id = c.apr_boltslot_period_id order by 2, 3",
              "select 'length', coalesce(default_km_length, -1) from srv_options"})
            for (auto& row : CommittedRows(sql))
                rows.push_back(row);
        return rows;
    }

    // Counts the recorded "Step" calls of one bar. Level 0 is the bar of the current step's rows,
    // level 1 the bar of the positions.
    int Steps(unsigned level) const { return static_cast<int>(ProgressCalls("Step", level).size()); }
};

} // namespace

TEST_F(RmnkImportRunWindowTest, APackageIsCommittedWholeWithItsResultsAndJournal)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    // The options row missing: the run adds it.
    copy.Run({"delete from srv_options"});
    choices.kmLength = L"1250";
    // A fixed duration makes the last line of the summary predictable: 3725 seconds read 01:02:05.
    user.elapsedSeconds = [] { return std::int64_t{3725}; };
    // These two tables keep the fixture's own rows, so their sizes are taken before the run and
    // compared as differences. The bolt-hole and category tables are emptied by the fixture's
    // constructor and can be compared with plain numbers.
    const int points = std::stoi(Count("apr_crv_points"));
    const int kilometres = std::stoi(Count("tpl_nst_km"));
    // Every kilometre's start as its way's kilometres place it, and the fixture's kilometre 13,
    // which the new default length moves.
    const std::string staleStarts = "select count(*) from tpl_nst_km k join tpl_nst_km_period p on p.id = "
                                    "k.tpl_nst_km_period_id where k.abs_start is distinct from (select abscoord "
                                    "from get_abscoord_base(p.adm_way_id, k.km, k.start_m, p.start_date))";
    const std::string km13Start = "select abs_start from tpl_nst_km where id = 1002";
    // Precondition: before the run no cached start differs from the computed one. Without it, the
    // same query after the run would not show what the import did. The comparison uses "is
    // distinct from", so an empty start counts as stale too.
    ASSERT_EQ(CommittedRows(staleStarts), (std::vector<std::vector<std::wstring>>{{L"0"}}));
    const auto km13Before = CommittedRows(km13Start);
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    const auto stored = Stored();
    EXPECT_NE(std::find(stored.begin(), stored.end(), std::vector<std::wstring>{L"way", L"90002", L"1"}),
              stored.end());
    EXPECT_EQ(CommittedRows("select default_km_length from srv_options"),
              (std::vector<std::vector<std::wstring>>{{L"1250"}}));
    EXPECT_EQ(Count("apr_boltslot"), L"3");
    EXPECT_EQ(Count("apr_waycat"), L"2");
    // The package's points and kilometres beside the fixture's, every kilometre's start filled.
    EXPECT_EQ(std::stoi(Count("apr_crv_points")), points + 2);
    // count(abs_start) skips nulls, so two equal numbers mean that no kilometre was left without a
    // start.
    EXPECT_EQ(CommittedRows("select count(*), count(abs_start) from tpl_nst_km"),
              (std::vector<std::vector<std::wstring>>{{std::to_wstring(kilometres + 2), std::to_wstring(kilometres + 2)}}));
    // The starts the run found cached are computed again, not only the empty ones filled.
    EXPECT_EQ(CommittedRows(staleStarts), (std::vector<std::vector<std::wstring>>{{L"0"}}));
    // The start must really have moved. If the new length had changed nothing, the zero from the
    // query above would also hold for a run that recomputed nothing.
    EXPECT_NE(CommittedRows(km13Start), km13Before);
    EXPECT_EQ(statisticsUpdates, 1);
    // The new way's track, repair and speeds, the Тарвел speed under a period opened for it.
    EXPECT_EQ(CommittedRows("select (select b.enu_brace_type_id from apr_rails_brace b join apr_rails_brace_period p "
                            "on p.id = b.apr_rails_brace_period_id where p.adm_way_id = w.id), "
                            "(select r.enu_rails_type_id from apr_rails_sections r join apr_rails_sections_period p "
                            "on p.id = r.apr_rails_sections_period_id where p.adm_way_id = w.id), "
                            "(select r.enu_repair_type_id from repair_project r where r.adm_way_id = w.id), "
                            "(select s.speed1 from apr_speed s join apr_speed_period p on p.id = s.apr_speed_period_id "
                            "where p.adm_way_id = w.id), "
                            "(select s.speed from apr_speed_tr s join apr_speed_tr_period p on "
                            "p.id = s.apr_speed_tr_period_id where p.adm_way_id = w.id and p.enu_type_train_id = 4) "
                            "from adm_way w join adm_direction d on d.id = w.adm_direction_id where d.code = '90002'"),
              (std::vector<std::vector<std::wstring>>{{L"14", L"4", L"7", L"120", L"200"}}));

    const auto results = BoxesOf(L"Результаты импорта");
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    EXPECT_EQ(results[0].style, wxOK | wxICON_INFORMATION);
    // Kinds without a table in the package still get their line, as 0 of 0. The speeds read 2 of 2
    // although the package has one speed row: it yields both the 120 and the 200 checked above.
    const std::wstring summary = L" • направлений: 1 из 1\n • путей: 1 из 1\n • нестандартных километров: 2 из 2\n"
                                 L" • искусственных сооружений: 0 из 0\n • границ станций: 0 из 0\n • стрелок: 0 из 0\n"
                                 L" • скоростей: 2 из 2\n • типов шпал: 2 из 2\n • участков с левой рихтовочной нитью: 0 из 0\n"
                                 L" • категорий пути: 2 из 2\n • типов скреплений: 1 из 1\n"
                                 L" • диаметров отверстий: 3 из 3\n • бесстыковых путей: 0 из 0\n"
                                 L" • типов рельсов: 1 из 1\n • ремонтов: 1 из 1\n"
                                 L" • точек излома кривых: 2 из 2\n\n\n"
                                 L"Импорт выполнен за 01:02:05";
    EXPECT_EQ(results[0].text, L"Импортировано:\n\n" + summary);
    EXPECT_TRUE(BoxesOf(L"Ошибка").empty()) << boxes.Texts();

    const auto journal = Journal();
    ASSERT_FALSE(journal.empty());
    // Column 3 is the import number. The first import into an empty journal gets -1, and every row
    // it writes must carry it.
    for (const auto& row : journal)
        EXPECT_EQ(row.at(3), L"-1");
    EXPECT_EQ(journal.front().at(2), L"Полный импорт");
    // The journal keeps the summary with each line break turned into a backslash. The heading
    // differs from the box: one backslash follows it, where the box has two line breaks.
    std::wstring journalled = summary;
    std::replace(journalled.begin(), journalled.end(), L'\n', L'\\');
    EXPECT_EQ(journal.back().at(2), L"Импортировано:\\" + journalled);
    EXPECT_TRUE(HasRow(journal, L"I", L"-1", L"Импортировано путей: 1 из 1"));
    // Bar 1 counts every position, checked or not.
    EXPECT_EQ(Steps(1), 17);

    // A second import over a stored options row replaces its length.
    VIBTransaction secondImport;
    // The second run gets transactions and a context of its own, so it is started directly and not
    // through Run(), which would use the fixture's context.
    VIBTransaction secondJournal;
    VRmnkImportContext second(database, secondImport, secondJournal);
    second.packageFolder = folder.GetPath();
    // With no kind checked, the default length is the only setting this run has to store. The
    // choices are shared with the first run, so both fields must be set again.
    choices.checked.fill(false);
    choices.kmLength = L"1000";
    ASSERT_EQ(RunRmnkImport(second, choices, user), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    // The first import's rows are still in the journal under -1, hence one below that.
    EXPECT_EQ(second.importNumber, -2);
    EXPECT_EQ(CommittedRows("select default_km_length from srv_options"),
              (std::vector<std::vector<std::wstring>>{{L"1000"}}));
}

TEST_F(RmnkImportRunWindowTest, OneChosenWayImportsThatWayAlone)
{
    // Adds what the filter has to drop inside the chosen direction itself: a new way "4" in the
    // WAY table (index 1) and a bolt-hole row of way "2" in the NAKL table (index 3). The indexes
    // follow the order in which Package() lists its tables.
    VRmnkPackage package = Package();
    package.tables[1].rows.push_back({{"up_nom", L"90001"}, {"nom", L"4"}});
    package.tables[3].rows.push_back(Section(L"90001", L"2", 20, "type", L"0"));
    WriteRmnkPackage(folder.GetPath(), package);
    context.wayMode = VRmnkWayMode::CHOSEN;
    context.wayDirectionCode = L"90001";
    context.wayCode = L"1";
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Journal().front().at(2), L"Частичный импорт (90001 - 1)");
    // Neither the other direction, nor another way of the chosen one, nor the rows of way "2".
    EXPECT_EQ(CommittedRows("select count(*) from adm_direction where code = '90002'").at(0).at(0), L"0");
    EXPECT_EQ(CommittedRows("select count(*) from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                            "where d.code = '90001' and w.code = '4'")
                  .at(0)
                  .at(0),
              L"0");
    // Of the four bolt-hole rows in the package only the one at km 10 of "90001 - 1" remains. 1001
    // is that way's id in the fixture database.
    EXPECT_EQ(CommittedRows("select p.adm_way_id, b.start_km from apr_boltslot b join apr_boltslot_period p on "
                            "p.id = b.apr_boltslot_period_id"),
              (std::vector<std::vector<std::wstring>>{{L"1001", L"10"}}));
}

TEST_F(RmnkImportRunWindowTest, OnlyTheBoltHolesCheckedStillCountSeventeenPositions)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    choices.checked.fill(false);
    choices.checked[12] = true;
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    // Unchecked positions advance the bar as well, so it reaches its range of 17 whatever was
    // chosen.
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

// The import numbers already in the journal and the number the next run must take.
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
    // An empty journal gives -1. For -5, 3 and -2 the smallest is -5, so the next is -6; neither
    // the last row inserted nor the positive number decides.
    for (const VNumberCase& c : std::vector<VNumberCase>{{{}, -1}, {{-5, 3, -2}, -6}})
    {
        // The previous pass has journalled its own run, so the journal is emptied to leave just
        // this case's numbers.
        copy.Run({"delete from srv_report"});
        for (const int number : c.stored)
            copy.Run({"insert into srv_report (import_num, type_bug, code_bug, description) values (" +
                      std::to_string(number) + ", 'I', 0, 'x')"});
        ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
        EXPECT_EQ(context.importNumber, c.next);
        // With nothing checked, a run leaves two journal rows, both under the new number.
        EXPECT_EQ(CommittedRows("select count(*) from srv_report where import_num = " + std::to_string(c.next))
                      .at(0)
                      .at(0),
                  L"2");
    }
}

TEST_F(RmnkImportRunWindowTest, ANumberPastTheJournalRefusesTheRunAndWritesNothing)
{
    WriteRmnkPackage(folder.GetPath(), Package());
    // -32768 is the lowest signed 16-bit value, so one below it, -32769, no longer fits and the
    // run has to stop.
    copy.Run({"insert into srv_report (import_num, type_bug, code_bug, description) values (-32768, 'I', 0, 'x')"});
    // Gives the run something to write, so that an unchanged snapshot means something.
    choices.kmLength = L"1250";
    // The snapshot leaves out the journal, which is why the journal is compared separately. Both
    // are taken after the insert above, so that row is part of the expected state.
    const VMeasurementSnapshot before = Snapshot();
    const auto journalBefore = Journal();
    EXPECT_EQ(Run(), VRmnkRunOutcome::REFUSED);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Journal(), journalBefore);
    const auto errors = BoxesOf(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
    EXPECT_EQ(errors[0].text, L"Номер импорта выходит за пределы журнала импорта (SRV_REPORT.IMPORT_NUM): -32769");
    // The refusal comes before any progress window has been used and before the index statistics
    // are updated.
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(statisticsUpdates, 0);
}

namespace
{

// A recording window that tells the step's thread when its line 0 has shown the text.
class VLineWatch : public VKeptRecordingProgress
{
public:
    // Holds the flag by reference, so the test's atomic must outlive the window. In the
    // initializer list the names in parentheses mean the parameters, not the members they share a
    // name with.
    VLineWatch(std::vector<VProgressCall>& kept, std::wstring awaited, std::atomic<bool>& shown)
        : VKeptRecordingProgress(kept), awaited(std::move(awaited)), shown(shown)
    {
    }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        // The call is recorded before the flag is raised, so once the step's thread goes on, the
        // awaited line is already in the list.
        VKeptRecordingProgress::SetMessage(level, text);
        if (level == 0 && awaited == text)
            shown.store(true);
    }

private:
    std::wstring awaited;
    // Atomic because it is set where the window is updated and read on the step's thread.
    std::atomic<bool>& shown;
};

} // namespace

TEST_F(RmnkImportRunWindowTest, TheProgressWindowFollowsTheRowsOfAStep)
{
    // 5000 bolt-hole rows, the first 1234 of way "1": the step stops at the period of way "2"
    // until the window has shown where it stands (a look at 1232 rows already shows the bar at
    // 154, so the wait is for the line).
    VRmnkPackage package;
    package.tables = {{"NAKL", "", {}}};
    // The row number doubles as the kilometre, so all 5000 sections are distinct. Rows 0 to 1233
    // belong to way "1" and row 1234 is the first of way "2", so exactly 1234 rows are done when
    // that way's period is asked for.
    for (int row = 0; row < 5000; ++row)
        package.tables[0].rows.push_back(Section(L"90001", row < 1234 ? L"1" : L"2", row, "type", L"0"));
    WriteRmnkPackage(folder.GetPath(), package);
    choices.checked.fill(false);
    choices.checked[12] = true;
    const std::wstring line = L"Импорт диаметров отверстий в рельсах: 24% (1234 из 5000)";
    std::atomic<bool> shown{false};
    // Replaces the fixture's window but records into the same vector, so ProgressCalls() works as
    // in the other tests.
    user.newProgress = [&] { return std::make_unique<VLineWatch>(progress, line, shown); };
    // Only way "2" waits, and for at most 3000 pauses of 10 ms, about 30 seconds. If the line does
    // not appear, the run still ends and the search for the line below fails instead of the test
    // hanging. Later calls return at once because the flag stays set.
    OnPeriod([&](const std::wstring& way, const std::string&) {
        for (int wait = 0; way == L"2" && wait < 3000 && !shown.load(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    EXPECT_EQ(ProgressCalls("SetRange", 0), (std::vector<VProgressCall>{{"SetRange", 0, 625, L""}}));
    EXPECT_EQ(ProgressCalls("SetRange", 1), (std::vector<VProgressCall>{{"SetRange", 1, 17, L""}}));
    const auto positions = ProgressCalls("SetPosition", 0);
    EXPECT_NE(std::find(positions.begin(), positions.end(), VProgressCall{"SetPosition", 0, 154, L""}),
              positions.end());
    // The positions use the same shift as the range, so even all 5000 rows give no more than 625.
    for (const VProgressCall& call : positions)
        EXPECT_LE(call.value, 625);
    std::vector<std::wstring> lines;
    for (const VProgressCall& call : ProgressCalls("SetMessage", 0))
        lines.push_back(call.text);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    EXPECT_EQ(Count("apr_boltslot"), L"5000");
}

// What the disk must hold is bounded by the rows the chosen steps read: a table read by two
// steps counts for each, a table of several parts counts the rows of every part, and a kind not
// chosen or without its file counts none.
TEST_F(RmnkImportRunWindowTest, TheRowsOfTheChosenKindsAreCountedBeforeTheRun)
{
    // One row per part splits the three NAKL rows into three parts; the count must come out as if
    // they were together.
    VRmnkPackage package = Package();
    for (VRmnkPackageTable& table : package.tables)
        if (table.table == "NAKL")
            table.partRows = 1;
    WriteRmnkPackage(folder.GetPath(), package);
    struct VCountCase
    {
        // The positions to check, by index, and the rows expected for them.
        std::vector<std::size_t> checked;
        std::uint64_t rows;
    };
    // UP 1, WAY 1, KM 2, VUS 1, GB 2, CAT 2, SCR 1, NAKL 3 in three parts, RLT 1, REM 1, PLAN 2; no
    // administrative structure, structures, stations, switches or straight sides.
    for (const VCountCase& c : std::vector<VCountCase>{
             {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 20},
             {{12, 13}, 6},
             {{8}, 2},
             {{3, 4, 5, 6, 9}, 0},
             {{}, 0}})
    {
        // The braces start every flag at false, so a case checks just the positions it lists.
        std::array<bool, RMNK_POSITION_COUNT> checked{};
        for (const std::size_t p : c.checked)
            checked[p] = true;
        // The tables hold 17 rows, and NAKL is read by positions 12 and 13, so its 3 rows count
        // twice: 17 + 3 = 20 for everything and 3 + 3 = 6 for those two alone. The folder and the
        // flags are all the count needs.
        EXPECT_EQ(RmnkChosenRows(folder.GetPath(), checked), c.rows) << ::testing::PrintToString(c.checked);
    }
}
