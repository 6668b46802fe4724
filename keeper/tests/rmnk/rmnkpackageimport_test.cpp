/*
 * Runs the import over one package that mixes good and faulty rows and checks it from three sides:
 * the journal in srv_report, the boxes the user sees and the rows left in the tables. The fixture
 * writes the package before a test body starts, and Run performs the import and returns its
 * outcome. The first test follows a committed run row by row, and the second pictures its results
 * box. The third makes the server stop a late step and expects all data tables unchanged, with the
 * journal still there to tell why.
 */
#include "keeper/rmnk/rmnkrun.h"

#include "baselib/text/strlib.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/shownboxes.h"
#include "keeper/tests/rmnk/rmnkrunfixture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// Caption of the results box, used both to pick it out of the recorded boxes and to name the box
// that is really shown.
const std::wstring RESULTS = L"Результаты импорта";

// The summary lines of the steps in the order they run.
const std::wstring SUMMARY = L" • направлений: 1 из 2\n"
                             L" • путей: 1 из 2\n"
                             L" • нестандартных километров: 2 из 5\n"
                             L" • Элементов адм. структуры:\n"
                             L"     • ИЧ: 1 из 1 (границ 1 из 1)\n"
                             L"     • ПЧ: 1 из 3 (границ 1 из 3)\n"
                             L"     • ПЧУ: 1 из 2 (границ 1 из 2)\n"
                             L"     • ПД: 1 из 2 (границ 1 из 1)\n"
                             L"     • ПДБ: 1 из 2 (границ 1 из 2)\n"
                             L" • искусственных сооружений: 3 из 6\n"
                             L" • границ станций: 0 из 0\n"
                             L" • стрелок: 0 из 0\n"
                             L" • скоростей: 2 из 2\n"
                             L" • типов шпал: 2 из 4\n"
                             L" • участков с левой рихтовочной нитью: 1 из 2\n"
                             L" • категорий пути: 2 из 3\n"
                             L" • типов скреплений: 1 из 1\n"
                             L" • диаметров отверстий: 3 из 4\n"
                             L" • бесстыковых путей: 1 из 2\n"
                             L" • типов рельсов: 1 из 1\n"
                             L" • ремонтов: 1 из 1\n"
                             L" • точек излома кривых: 2 из 6\n";

// Adds the whole package and two queries to the run fixture. Both queries return values as text,
// so numbers are compared with strings such as "1", and a null column reads as "NULL".
class RmnkPackageImportWindowTest : public VRmnkRunTest
{
protected:
    RmnkPackageImportWindowTest()
    {
        WriteRmnkPackage(folder.GetPath(), WholePackage());
        // A fixed 65 seconds makes the closing line predictable: 00:01:05.
        user.elapsedSeconds = [] { return std::int64_t{65}; };
    }

    // The journal rows in their order: entity, type, code, description (of a refused insert the
    // database's words, checked apart), the way they name, km and m.
    VRows WholeJournal()
    {
        // The left joins keep rows that name no way. For them the concatenated "direction - way"
        // is null, because a null operand makes the whole SQL concatenation null. Descriptions of
        // code -32766 are blanked here, since the server words them, and the ids give the order of
        // writing.
        return CommittedRows("select r.entity, r.type_bug, r.code_bug, iif(r.code_bug = -32766, '', r.description), "
                             "d.code || ' - ' || w.code, r.km, r.m from srv_report r "
                             "left join adm_way w on w.id = r.adm_way_id "
                             "left join adm_direction d on d.id = w.adm_direction_id order by r.id");
    }

    // The rows of the direction "90002" in a table of the package, by the period of their way or
    // (without a period table) by their way.
    std::wstring RowsOfNewDirection(const std::string& table, bool period = true)
    {
        // The names follow the schema's pattern. For "apr_waycat" this joins apr_waycat_period on
        // t.apr_waycat_period_id and takes the way from the period; without a period table the way
        // is read from the row itself.
        const std::string way = period ? "join " + table + "_period p on p.id = t." + table +
                                             "_period_id join adm_way w on w.id = p.adm_way_id"
                                       : "join adm_way w on w.id = t.adm_way_id";
        return Count(table + " t " + way + " join adm_direction d on d.id = w.adm_direction_id where d.code = '90002'");
    }
};

} // namespace

// The main check of a committed run. Faulty rows are journalled and skipped, and the step goes on
// with the next row, so errors in the journal and a committed outcome belong together here.
TEST_F(RmnkPackageImportWindowTest, EveryStepJournalsItsRowsAndTheUserSeesEverySummary)
{
    // An assertion, because the queries below read what the run committed and would mean little
    // after another outcome.
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    const std::wstring none = L"NULL";
    // The direction is created by this same run, so a journal row naming it also shows that later
    // steps find what the earlier ones wrote.
    const std::wstring newWay = L"90002 - 1";
    // Rows in the order they are written, with each step closed by its count. The counts can be
    // followed from the rows above them: of five kilometres one has the metre "abc", one has
    // length 0 and one is refused by the database, which leaves 2 of 5. A new faulty row in the
    // package therefore needs both its own line and a changed count, here and in SUMMARY.
    const VRows expected = {
        {L"import_rmnk", L"I", L"-1", L"Полный импорт", none, none, none},
        {L"up", L"E", L"-32766", L"", none, none, none},
        {L"up", L"I", L"-1", L"Импортировано направлений: 1 из 2", none, none, none},
        {L"way", L"E", L"-32", L"Направление 77 отсутствует в БД", none, none, none},
        {L"way", L"I", L"-1", L"Импортировано путей: 1 из 2", none, none, none},
        {L"km", L"E", L"-7", L"Ошибочный начальный метр: abc", newWay, none, none},
        {L"km", L"W", L"-7", L"Несуществующий километр 5 не загружен: длина 0 не допускается схемой БД", newWay, none,
         none},
        {L"km", L"E", L"-32766", L"", none, L"6", L"0"},
        {L"km", L"I", L"-1", L"Импортировано нестандартных километров: 2 из 5", none, none, none},
        {L"adm", L"E", L"-18", L"Неизвестный тип единицы адм. структуры: ШЧ", none, none, none},
        {L"adm", L"E", L"-7", L"Ошибочный номер климата: 4.0", none, none, none},
        {L"adm", L"D", L"-32768", L"В PODR.xml найдено: 1 ИЧ; 1 ПЧ; 2 ПЧУ; 2 ПД; 2 ПДБ.", none, none, none},
        {L"adm", L"E", L"-7", L"У ПЧ некорректный конечный метр: 12,5", newWay, none, none},
        {L"adm", L"W", L"-27", L"Не удалось определить тип направления 77. Направление не загружено.", none, none, none},
        {L"adm", L"E", L"-11", L"Нет ПЧ ID99. ПЧУ №6 не загружен.", none, none, none},
        {L"adm", L"D", L"-32768", L"dist.id = 99; PChU.id = 11", none, none, none},
        {L"adm", L"E", L"-11", L"Нет ПЧУ №11. ПД №22 не загружен.", none, none, none},
        {L"adm", L"D", L"-32768", L"dist.id = 99; PChU.id = 11; PD.id = 21", none, none, none},
        {L"adm", L"E", L"-11", L"Нет ПД №21. ПДБ №32 не загружен.", none, none, none},
        {L"adm", L"E", L"-11", L"Дистанция отсутствует в базе (id = 3). Границы этой дистанции не загружены.", none,
         none, none},
        {L"adm", L"I", L"-1", L"Импортировано ИЧ: 1 из 1 (границ 1 из 1)", none, none, none},
        {L"adm", L"I", L"-1", L"Импортировано ПЧ: 1 из 3 (границ 1 из 3)", none, none, none},
        {L"adm", L"I", L"-1", L"Импортировано ПЧУ: 1 из 2 (границ 1 из 2)", none, none, none},
        {L"adm", L"I", L"-1", L"Импортировано ПД: 1 из 2 (границ 1 из 1)", none, none, none},
        {L"adm", L"I", L"-1", L"Импортировано ПДБ: 1 из 2 (границ 1 из 2)", none, none, none},
        {L"isso", L"E", L"-7", L"Ошибочный конечный метр: 12a. Путь 1, направление 90002. Данный мост не загружен.",
         newWay, none, none},
        {L"isso", L"E", L"-7", L"Ошибочный конечный метр: 12a", newWay, none, none},
        {L"isso", L"I", L"-1", L"Импортировано искусственных сооружений: 3 из 6", none, none, none},
        // The package holds no switches: the two steps of the stations say so and go on.
        {L"stankm", L"E", L"-2", L"Файлы STANKM.xml и/или STR.xml не существуют.", none, none, none},
        {L"stankm", L"I", L"-1", L"Импортировано границ станций: 0 из 0", none, none, none},
        {L"str", L"E", L"-2", L"Файл STR.00.xml не существует.", none, none, none},
        {L"str", L"I", L"-1", L"Импортировано стрелок: 0 из 0", none, none, none},
        {L"vus", L"I", L"-1", L"Импортировано скоростей: 2 из 2", none, none, none},
        {L"gb", L"E", L"-7", L"Ошибочный конечный метр: x Направление-путь: 90002 - 1", newWay, none, none},
        {L"gb", L"W", L"-27", L"Не удалось определить тип направления 77. Направление не загружено.", none, none, none},
        {L"gb", L"I", L"-1", L"Импортировано типов шпал: 2 из 4", none, none, none},
        {L"lrr", L"E", L"-7", L"Ошибочный начальный километр: x Направление-путь: 90002 - 1", newWay, none, none},
        {L"lrr", L"I", L"-1", L"Импортировано участков с левой рихтовочной нитью: 1 из 2", none, none, none},
        {L"cat", L"E", L"-7", L"Ошибочная категория пути: x Направление-путь: 90002 - 1", newWay, none, none},
        {L"cat", L"I", L"-1", L"Импортировано категорий пути: 2 из 3", none, none, none},
        {L"scr", L"I", L"-1", L"Импортировано типов скреплений: 1 из 1", none, none, none},
        {L"nakl", L"E", L"-7", L"Ошибочный тип диаметров отверстий пути: 5 Направление-путь: 90002 - 1", newWay, none,
         none},
        {L"nakl", L"I", L"-1", L"Импортировано диаметров отверстий: 3 из 4", none, none, none},
        {L"nakl_lr", L"E", L"-32766", L"", L"90001 - 1", none, none},
        {L"nakl_lr", L"I", L"-1", L"Импортировано бесстыковых путей: 1 из 2", none, none, none},
        {L"rlt", L"I", L"-1", L"Импортировано типов рельсов: 1 из 1", none, none, none},
        {L"rem", L"I", L"-1", L"Импортировано ремонтов: 1 из 1", none, none, none},
        {L"plan", L"W", L"-7", L"Точка излома уже загружена: 10:100 Направление-путь: 90001 - 1", L"90001 - 1", none,
         none},
        {L"plan", L"E", L"-7", L"Неверное значение типа точки излома: x", none, none, none},
        {L"plan", L"E", L"-18", L"Неверное значение типа точки излома: 2", none, none, none},
        {L"plan", L"E", L"-17", L"Не удалось определить ID пути 9 направления 90002", none, none, none},
        {L"plan", L"I", L"-1", L"Импортировано точек излома кривых: 2 из 6", none, none, none},
    };
    VRows journal = WholeJournal();
    // Entity, code and description of the whole journal, shown if the sizes differ, since a bare
    // count would not tell which row is missing or extra.
    std::string written;
    for (const std::vector<std::wstring>& row : journal)
        written += WStringToUtf8(row.at(0) + L" " + row.at(2) + L" " + row.at(3)) + "\n";
    // One more than expected for the closing row, which is compared apart because its text is
    // built from SUMMARY. The assertion also keeps the indexing in the loop below within range.
    ASSERT_EQ(journal.size(), expected.size() + 1) << written;
    // The results of the run close the journal, its line feeds as backslashes.
    std::wstring results = SUMMARY + L"\n\nИмпорт выполнен за 00:01:05";
    // Turns "1 из 2" with its line feed into "1 из 2\". SUMMARY ends with a line feed itself, so
    // three backslashes precede the duration. After the heading the journal has a single backslash
    // where the box has two line feeds.
    std::replace(results.begin(), results.end(), L'\n', L'\\');
    EXPECT_EQ(journal.back(),
              (std::vector<std::wstring>{L"import_rmnk", L"I", L"-1", L"Импортировано:\\" + results, none, none, none}));
    // Removes the closing row once it has been checked, so that the indices of the rest match the
    // expected rows.
    journal.pop_back();
    for (std::size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(journal[r], expected[r]) << r << ": " << WStringToUtf8(journal[r].at(3));

    // A refused insert is journalled in the database's words with the statement and its values.
    struct VRefusal
    {
        std::wstring entity;
        std::wstring words;
        std::wstring statement;
    };
    // In journal order, because the rows are compared by position with a query ordered by id. The
    // statements are given only up to a point that is enough to recognise the table.
    const std::vector<VRefusal> refusals = {
        {L"up", L"Код направления должен быть уникальным",
         L"insert into ADM_DIRECTION (enu_dir_type_id, code, name) values (1, '90002', 'Повтор')"},
        {L"km", L"Начальный метр нестандартного километра не должен быть меньше единицы", L"insert into TPL_NST_KM ("},
        {L"nakl_lr", L"Плеть бесстыкового пути должна быть уникальной по координате начала в пределах периода действия",
         L"insert into APR_LONG_RAILS ("},
    };
    // The same code that WholeJournal blanks: here the description is read in full, together with
    // the stored statement.
    const VRows refused =
        CommittedRows("select entity, description, sql_string from srv_report where code_bug = -32766 order by id");
    ASSERT_EQ(refused.size(), refusals.size());
    for (std::size_t r = 0; r < refusals.size(); ++r)
    {
        EXPECT_EQ(refused[r].at(0), refusals[r].entity);
        // The server may put its own text around the message, so the words are searched for
        // anywhere, while rfind with position 0 requires the statement to begin with the given
        // text.
        EXPECT_NE(refused[r].at(1).find(refusals[r].words), std::wstring::npos) << WStringToUtf8(refused[r].at(1));
        EXPECT_EQ(refused[r].at(2).rfind(refusals[r].statement, 0), 0u) << WStringToUtf8(refused[r].at(2));
    }
    // The welded section refused on its left thread is refused on both.
    EXPECT_NE(refused[2].at(2).find(L"10, 101, 11, 0"), std::wstring::npos) << WStringToUtf8(refused[2].at(2));
    // The refusal says that a section must be unique by its start within the period. The one row
    // at km 10 m 101 is the one it collided with; a second would mean that the insert got through.
    EXPECT_EQ(Count("apr_long_rails where apr_long_rails_period_id = 2001 and start_km = 10 and start_m = 101"), L"1");

    // Errors in single rows belong in the journal only. A box under this caption would interrupt
    // the user for something the run has already handled.
    const auto errors = BoxesOf(L"Ошибка");
    EXPECT_TRUE(errors.empty()) << boxes.Texts();
    const auto shown = BoxesOf(RESULTS);
    ASSERT_EQ(shown.size(), 1u) << boxes.Texts();
    // SUMMARY ends with a line feed, so the two added ones leave two blank lines above the
    // duration.
    EXPECT_EQ(shown[0].text, L"Импортировано:\n\n" + SUMMARY + L"\n\nИмпорт выполнен за 00:01:05");

    // What the summaries count is there: the rows of the new direction in each table.
    const std::vector<std::pair<std::string, std::wstring>> stored = {
        {"tpl_nst_km", L"1"},         {"bld_bridge_section", L"1"}, {"bld_tunnel_section", L"1"},
        {"apr_crossings", L"1"},      {"apr_crosstie", L"1"},       {"apr_straight_side", L"1"},
        {"apr_waycat", L"1"},         {"apr_boltslot", L"2"},       {"apr_long_rails", L"2"}};
    // The counts are rows, not summary units: apr_long_rails holds two rows for the one section
    // the summary counts, as a section is stored for both threads.
    for (const auto& [table, rows] : stored)
        EXPECT_EQ(RowsOfNewDirection(table), rows) << table;
    // Curve points have no period table, hence the false: their way is in the row itself. This
    // point and the one on way 1001 make up the 2 of 6 in the summary.
    EXPECT_EQ(RowsOfNewDirection("apr_crv_points", false), L"1");
    // The point given twice is there once.
    EXPECT_EQ(Count("apr_crv_points where adm_way_id = 1001"), L"1");

    // The road's structure is the package's: its units with their parents and sections, the
    // fixture's gone.
    EXPECT_EQ(CommittedRows("select d.code, d.enu_dist_name_id, d.name, d.enu_climate_id, d.fio, "
                            "iif(d.id in (1001, 1002), 'fixture', 'package'), (select count(*) from tpl_dist_section s "
                            "where s.adm_distantion_id = d.id) from adm_distantion d where d.adm_road_id = 1001 "
                            "order by d.code"),
              (VRows{{L"7", L"2", L"Не определено", L"1", L"Начальник 7", L"package", L"1"},
                     {L"8", L"1", L"Не определено", L"200", L"Начальник 8", L"package", L"1"}}));
    // Each branch climbs through its parents to adm_distantion to stay within the road, and
    // returns the unit's code, its parent's code and its number of sections. The result is one
    // chain: ПЧУ 5 under 8, ПД 21 under 5, ПДБ 31 under 21. Units whose parent was not found, such
    // as ПЧУ 6, ПД 22 and ПДБ 32, must not appear.
    EXPECT_EQ(CommittedRows("select 'ПЧУ', u.code, d.code, (select count(*) from tpl_pchu_section s "
                            "where s.adm_pchu_id = u.id) from adm_pchu u "
                            "join adm_distantion d on d.id = u.adm_distantion_id where d.adm_road_id = 1001 "
                            "union all select 'ПД', u.code, p.code, (select count(*) from tpl_pd_section s "
                            "where s.adm_pd_id = u.id) from adm_pd u join adm_pchu p on p.id = u.adm_pchu_id "
                            "join adm_distantion d on d.id = p.adm_distantion_id where d.adm_road_id = 1001 "
                            "union all select 'ПДБ', u.code, p.code, (select count(*) from tpl_pdb_section s "
                            "where s.adm_pdb_id = u.id) from adm_pdb u join adm_pd p on p.id = u.adm_pd_id "
                            "join adm_pchu c on c.id = p.adm_pchu_id join adm_distantion d on d.id = c.adm_distantion_id "
                            "where d.adm_road_id = 1001"),
              (VRows{{L"ПЧУ", L"5", L"8", L"1"}, {L"ПД", L"21", L"5", L"1"}, {L"ПДБ", L"31", L"21", L"1"}}));
}

// The results of a whole package as the user sees them: the information box over every step's
// summary line and the run's time, all of it legible; OK closes it on a committed import.
TEST_F(RmnkPackageImportWindowTest, TheResultsBoxShowsEveryStepsSummary)
{
    // Set up before the run, because the box has to appear as a real window for its picture to be
    // taken.
    const VShownBoxes shownBoxes(RESULTS);
    VTestPicture picture;
    // Starts as a failure, so a run that never took place cannot pass as committed.
    VRmnkRunOutcome outcome = VRmnkRunOutcome::BROKEN;
    // The second argument starts the import, which then waits in the results box; the step matched
    // by caption works on that box meanwhile. The picture comes before the press, since OK closes
    // the window.
    RunShownModalSteps({{RESULTS,
                         [&](wxDialog& box) {
                             picture = GrabPainted(box);
                             Press(box, wxID_OK);
                         }}},
                       [&] { outcome = Run(); });

    EXPECT_EQ(outcome, VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    // The box must be recorded exactly once even though it was really shown.
    EXPECT_EQ(BoxesOf(RESULTS).size(), 1u) << boxes.Texts();
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("rmnkimport_summary.png"), TEXT_PICTURE));
}

TEST_F(RmnkPackageImportWindowTest, AStepTheServerStopsLeavesEveryTableAsItWasAndTheJournalSaysWhy)
{
    // The server refuses to delete a stored long rail: the long-rail step, clearing the fixture's
    // period of "90001 - 1" before its first section there, fails outside the handling of its rows,
    // after every earlier step has written into the import.
    copy.Run({"create exception long_rails_kept 'the long rails are kept'",
              "create trigger keep_long_rails for apr_long_rails before delete as begin exception long_rails_kept; end"});
    // The run gets a connection attached after the trigger was made.
    VIBTransaction import;
    // A transaction of its own for the journal. It lets the journal rows outlive the rollback of
    // the import, which the test relies on when it reads them after the failure.
    VIBTransaction journalled;
    // Built by hand instead of using Run, so that the import works on the connection made after
    // the trigger. Both transactions are declared before the context that is given them and so are
    // destroyed after it.
    VRmnkImportContext stopped(copy.Connect(), import, journalled);
    stopped.packageFolder = folder.GetPath();
    // Without clearing, the step would not delete the stored sections and the trigger would never
    // fire.
    stopped.clearData = true;
    // Taken after the trigger is in place and before the run, so any difference afterwards comes
    // from the import alone.
    const VMeasurementSnapshot before = Snapshot();

    EXPECT_EQ(RunRmnkImport(stopped, choices, user), VRmnkRunOutcome::BROKEN);

    // Directions, kilometres and the other earlier steps had already written their rows. Equal
    // snapshots show that the failure undid them too, not just the long rails.
    EXPECT_EQ(Snapshot(), before);
    const VRows journal = WholeJournal();
    // The checks below use back(), which is undefined on an empty vector.
    ASSERT_FALSE(journal.empty());
    // The steps before it journalled what they did, the long-rail step nothing of its end.
    for (const std::wstring& line :
         {L"Импортировано направлений: 1 из 2", L"Импортировано нестандартных километров: 2 из 5",
          L"Импортировано ПДБ: 1 из 2 (границ 1 из 2)", L"Импортировано искусственных сооружений: 3 из 6",
          L"Импортировано диаметров отверстий: 3 из 4"})
        EXPECT_TRUE(HasRow(Journal(), L"I", L"-1", line)) << WStringToUtf8(line);
    // A closing count is written at the end of a step, so the stopped step has none.
    EXPECT_FALSE(HasRow(Journal(), L"I", L"-1", L"Импортировано бесстыковых путей"));
    // The curve points come after the long rails in the order of the steps. The missing line shows
    // that the run ended at the failure and did not go on to later steps, as it does after a
    // refused row.
    EXPECT_FALSE(HasRow(Journal(), L"I", L"-1", L"Импортировано точек излома кривых"));
    // The last row tells why, in the server's words.
    EXPECT_EQ(journal.back().at(0), L"import_rmnk");
    // Unlike a refused row, which is journalled under its step's entity with -32766, this failure
    // is an error of the run as a whole and has a code of its own.
    EXPECT_EQ(journal.back().at(1), L"E");
    EXPECT_EQ(journal.back().at(2), L"-40");
    // An assertion, because the prefix is cut off by its length below, and substr throws when the
    // text is shorter than that.
    ASSERT_EQ(journal.back().at(3).rfind(BROKEN, 0), 0u) << WStringToUtf8(journal.back().at(3));
    // The text given to the exception when it was created, which shows that the trigger stopped
    // the run and not some other error.
    EXPECT_NE(journal.back().at(3).find(L"the long rails are kept"), std::wstring::npos)
        << WStringToUtf8(journal.back().at(3));
    // The box must give the same reason as the journal, without the leading words, so the expected
    // text is taken from the journal row itself.
    ExpectBrokenShown(journal.back().at(3).substr(BROKEN.size()));
    ExpectNoLostWays();
}
