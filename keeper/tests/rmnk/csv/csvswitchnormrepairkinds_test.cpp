/*
 * Feeds short CSV texts through the table walk and compares everything it leaves behind: the
 * insert rows, the interval deletions, the period keys and the logged lines. CheckKind does the
 * comparing for the table-driven tests. It puts a table title and a shared direction heading
 * before the lines of a case, so a case holds just its data lines and the expected result. The SQL
 * helpers build the expected statements for way 1001 and section 10:1-13:950, which the heading
 * selects. Comparisons are exact, so a changed space or bracket in the SQL or a message fails a
 * case.
 */
#include "keeper/rmnk/csv/csvtables.h"

#include "baselib/tests/fixtures/scopedtimezone.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/csvstructure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// One expected insert. The SQL text and the bound values are kept apart because a row mixes
// question marks with values written straight into the statement in brackets.
struct VRowCase
{
    std::string insert;
    // The values bound to the question marks, in column order and as text. A value written into
    // the SQL itself does not appear here.
    std::vector<std::wstring> cells;
    std::wstring description;
};

// The lines follow a direction line of way "1" and "ПЧ-7" (record 10:1-13:950, way id 1001).
struct VKindCase
{
    std::string lines;
    // In the order of the CSV lines that give them. Empty means that no line of the case may
    // produce a row.
    std::vector<VRowCase> rows;
    // A set, so that several accepted lines of one section leave a single statement. Where a case
    // expects no rows it also expects no deletion, which keeps a rejected line from clearing
    // stored data.
    std::set<std::string> deletions;
    // Period table, a second part that is empty throughout these cases, and way id. Repairs expect
    // none, since their table is tied to the way directly.
    std::set<VCsvPeriodKey> periods;
    std::vector<std::wstring> errors;
    // Defaults to empty so that most cases can leave it out; a warning that such a case does not
    // list still fails it.
    std::vector<std::wstring> warnings = {};
};

// Both lines are needed before data lines count: the first sets direction 90001 and way 1, the
// second sets the ПЧ. Together they pick the record named in the descriptions.
const std::string head = "Направление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";

// The select of the current period of way 1001 on 2024-05-31.
std::string PeriodSelect(const std::string& table)
{
    // Both ends of a period are inclusive: one that starts or ends on 2024-05-31 itself is still
    // current.
    return "select id from " + table + " where adm_way_id = 1001 and start_date <= '2024-05-31' and end_date >= "
           "'2024-05-31'";
}

// The same as a value of a row.
std::string Period(const std::string& table)
{
    return "(" + PeriodSelect(table) + ")";
}

// 10:1-13:950 over the columns.
std::string InSection(const std::string& km, const std::string& m)
{
    // Compares kilometre and metre as a pair, both bounds included. Metres matter only on the
    // boundary kilometres: 12:0 is inside whatever its metre, 10:0 and 13:951 are outside, 10:1
    // and 13:950 are inside. The bracket layout has to match the generated SQL character for
    // character.
    return "(((" + km + " > 10 or (" + km + " = 10 and " + m + " > 1) or (" + km + " = 10 and " + m + " = 1)) and (" +
           km + " < 13 or (" + km + " = 13 and " + m + " < 950) or (" + km + " = 13 and " + m + " = 950))))";
}

// The interval deletion of the table's current period.
std::string IntervalDeletion(const std::string& table)
{
    // An interval goes when either its start or its end lies in the section, so one that crosses a
    // single boundary, such as 9:500-10:200, is deleted too. The period table's name is the
    // table's own name with "_period" added, and so is the stem of the id column.
    return "delete from " + table + " where " + table + "_period_id = (" + PeriodSelect(table + "_period") + ") and (" +
           InSection("start_km", "start_m") + " or " + InSection("end_km", "end_m") + ");";
}

// Runs the cases of one table kind. A failed row count returns from this function and so skips the
// remaining cases of the call, while the other mismatches are reported and the run goes on.
void CheckKind(const std::string& title, const std::vector<VKindCase>& cases)
{
    for (const VKindCase& c : cases)
    {
        SCOPED_TRACE(c.lines);
        // Fresh records for each case: the walk takes them by non-const reference and may change
        // them, so a shared set could carry one case's effect into the next.
        VDistWayRecords records = CsvFixtureRecords();
        // Has to exist before the walk starts, or the messages of the walk would be missed.
        VDebugLogCapture log;
        const VCsvCollections collections = WalkCsvFixtureTable(title + "\n" + head + c.lines, records);
        // Must stop here on a mismatch, because the loop below indexes the collected inserts by
        // the expected count.
        ASSERT_EQ(collections.inserts.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i)
        {
            EXPECT_EQ(collections.inserts[i].row.GetInsertSql(), c.rows[i].insert);
            EXPECT_EQ(CsvRowCells(collections.inserts[i].row), c.rows[i].cells);
            EXPECT_EQ(collections.inserts[i].description, c.rows[i].description);
        }
        EXPECT_EQ(collections.deletions, c.deletions);
        EXPECT_EQ(collections.periods, c.periods);
        // Compared as whole lists, so the order and the number of the messages count as well as
        // their text.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
    }
}

// The prefix that the row descriptions and several error messages share: direction and way, ПЧ,
// then the section in brackets.
const std::wstring record = L"90001-1 ПЧ-7 (10:1-13:950)";

} // namespace

// Covers the three line formats for switches and the ways a line is refused. Number, kilometre and
// metre are bound; mark, object type, side and direction are written into the SQL.
TEST(CsvSwitchNormRepairKindsTest, Switches)
{
    const std::string insert = "insert into tpl_switch (num, km, m, enu_cross_mark_id, enu_point_object_type_id, "
                               "enu_side_id, enu_switch_dir_id, tpl_switch_period_id) values (?, ?, ?, ";
    const std::string period = Period("tpl_switch_period") + ");";
    // A switch is a point, so a single km and m pair is tested against the section instead of the
    // two ends of an interval.
    const std::set<std::string> deletion{"delete from tpl_switch where tpl_switch_period_id = (" +
                                         PeriodSelect("tpl_switch_period") + ") and " + InSection("km", "m") + ";"};
    const std::set<VCsvPeriodKey> key{{"tpl_switch_period", "", 1001}};
    // How an error quotes a line: each cell is followed by "; ", including the empty one after the
    // last semicolon, which is why the text ends in "; ; ".
    const std::wstring unknownLine = L"; ; 12; 345; 678; 1/18 П; пш; Влево; ; ";
    // Side and direction are coded separately: Влево is -1, Прямо 0, Вправо 1, while пш is -1 and
    // прш 1. The object type depends on both, so пш gives 11 with Влево but 9 with Прямо. Known
    // words can still lack a type, as нет with Прямо does. Words match exactly: "влево" and "1/18
    // П" are refused. The metre is bound as written, "050", but the description prints 50. A
    // kilometre of 99999999999 counts as an unknown format, while the column heading and the blank
    // line are passed over silently.
    CheckKind("Стрелочные переводы",
              {
                  {";;12;345;678;1/11;пш;Влево;\n",
                   {{insert + "(select id from enu_cross_mark where itype = 4), (select id from enu_point_object_type "
                              "where number = 11), (-1), (-1), " + period,
                     {L"12", L"345", L"678"}, record + L" стрелка 12 345:678 1/11 пш Влево"}},
                   deletion, key, {}},
                  // Format C: the mark after "перекр."; a quote stays in the number as written.
                  {";;5'а;11.200;перекр.;1/18П(2870);прш;Вправо;\n",
                   {{insert + "(select id from enu_cross_mark where itype = 7), (select id from enu_point_object_type "
                              "where number = 14), (1), (1), " + period,
                     {L"5'а", L"11", L"200", }, record + L" стрелка 5'а 11:200 1/18П(2870) прш Вправо"}},
                   deletion, key, {}},
                  // Format B.
                  {";;7;12.050;Дв.;пш;Прямо;\n",
                   {{insert + "(select id from enu_cross_mark where itype = 1), (select id from enu_point_object_type "
                              "where number = 9), (0), (-1), " + period,
                     {L"7", L"12", L"050"}, record + L" стрелка 7 12:50 Дв. пш Прямо"}},
                   deletion, key, {}},
                  {";;12;345;678;1/18 П;пш;Влево;\n", {}, {}, {},
                   {L"Неизвестная марка стрелки: 1/18 П (" + unknownLine + L")"}},
                  {";;12;345;678;1/11;пр;Влево;\n", {}, {}, {},
                   {L"Неизвестное направление стрелки: пр (; ; 12; 345; 678; 1/11; пр; Влево; ; )"}},
                  {";;12;345;678;1/11;пш;влево;\n", {}, {}, {},
                   {L"Неизвестная сторона стрелки: влево (; ; 12; 345; 678; 1/11; пш; влево; ; )"}},
                  {";;12;345;678;1/11;нет;Прямо;\n", {}, {}, {},
                   {L"Стрелка не загружена, для направления нет и стороны Прямо нет типа объекта (; ; 12; 345; 678; "
                    L"1/11; нет; Прямо; ; )"}},
                  {";;12;345;678;1/11;прш;Не опред.;\n", {}, {}, {},
                   {L"Стрелка не загружена, для направления прш и стороны Не опред. нет типа объекта (; ; 12; 345; "
                    L"678; 1/11; прш; Не опред.; ; )"}},
                  {";;12;345;\n;;12;99999999999;1;1/11;пш;Влево;\nПЧ;Путь;Номер\n\n", {}, {}, {},
                   {L"table.csv: Неизвестный формат таблицы CSV со стрелками. Просьба предоставить файл "
                    L"разработчику: ; ; 12; 345; ; ",
                    L"table.csv: Неизвестный формат таблицы CSV со стрелками. Просьба предоставить файл "
                    L"разработчику: ; ; 12; 99999999999; 1; 1/11; пш; Влево; ; "}},
              });
    // Without a way code the lines pass without a word.
    VDistWayRecords records = CsvFixtureRecords();
    VDebugLogCapture log;
    // The direction line names no way here. The first data line is the one that gives a row under
    // the heading with way 1, so its absence shows that the way is required; the short line after
    // it logs no error either.
    const VCsvCollections collections = WalkCsvFixtureTable(
        "Стрелочные переводы\nНаправление: Москва - Тверь (90001)\nПЧ-7\n;;12;345;678;1/11;пш;Влево;\n;;1\n", records);
    EXPECT_TRUE(collections.inserts.empty());
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

// Covers the dates, the type names and the rejected shapes. The CSV holds one date, which becomes
// the end of the repair, and the start is the day before.
TEST(CsvSwitchNormRepairKindsTest, Repairs)
{
    // End date comes before start date in the column list, so the bound values start with the
    // later day. The way id and both categories are written in as constants, followed by the
    // repair type and speed.
    const std::string insert = "insert into repair_project (end_date, start_date, start_km, start_m, end_km, end_m, "
                               "adm_way_id, category_ar, category_br, enu_repair_type_id, speed_br) values (?, ?, ?, "
                               "?, ?, ?, (1001), (0), (0), ";
    // Selects by way id directly, without a period. Projects that repair_estim refers to are kept,
    // even inside the section.
    const std::set<std::string> deletion{"delete from repair_project where adm_way_id = 1001 and (" +
                                         InSection("start_km", "start_m") + " or " + InSection("end_km", "end_m") +
                                         ") and id not in (select distinct repair_project_id from repair_estim);"};
    const std::wstring repair = record + L" ремонт 10:500-11:200";
    // The one-day step crosses months and years: 01.03.2024 starts on 29 February, a leap day, and
    // 01.01.2024 on 31 December 2023. A date in another notation is reported as 0000-00-00. The
    // type name is case-sensitive. In the last case the first line lacks the closing semicolon, so
    // it has six cells instead of seven, and the second has kilometres without metres; neither is
    // logged.
    CheckKind("Виды ремонта",
              {
                  {";;10.500;11.200;Средний ремонт пути;31.05.2024;\n",
                   {{insert + "(7), (0));", {L"2024-05-31", L"2024-05-30", L"10", L"500", L"11", L"200"}, repair}},
                   deletion, {}, {}},
                  {";;10.500;11.200;Реконструкция пути;01.03.2024;\n",
                   {{insert + "(26), (0));", {L"2024-03-01", L"2024-02-29", L"10", L"500", L"11", L"200"}, repair}},
                   deletion, {}, {}},
                  {";;10.500;11.200;Средний ремонт пути;01.01.2024;\n",
                   {{insert + "(7), (0));", {L"2024-01-01", L"2023-12-31", L"10", L"500", L"11", L"200"}, repair}},
                   deletion, {}, {}},
                  {";;10.500;11.200;Средний ремонт пути;15.06.1965;\n", {}, {}, {},
                   {repair + L" - неподдерживаемая дата 1965-06-15"}},
                  {";;10.500;11.200;Средний ремонт пути;2024-05-31;\n", {}, {}, {},
                   {repair + L" - неподдерживаемая дата 0000-00-00"}},
                  // No such day: the day before it would be made up.
                  {";;10.500;11.200;Средний ремонт пути;31.02.2024;\n", {}, {}, {},
                   {repair + L" - неподдерживаемая дата 2024-02-31"}},
                  {";;10.500;11.200;средний ремонт пути;31.05.2024;\n", {}, {}, {},
                   {L"Не удалось идентифицировать тип ремонта: средний ремонт пути"}},
                  {";;10.500;10.500;Средний ремонт пути;31.05.2024;\n", {}, {}, {},
                   {record + L" ремонт нулевой длины в точке 10:500"}},
                  // Another shape, silently.
                  {";;10.500;11.200;Средний ремонт пути;31.05.2024\n;;10;11;Средний ремонт пути;31.05.2024;\n", {},
                   {}, {}, {}},
              });
}

TEST(CsvSwitchNormRepairKindsTest, ARepairStartsOnTheCalendarDayBeforeWhateverTheClockDoes)
{
    // Summer time began on 31 March 2024: a day of 23 hours.
    VScopedTimeZone zone("Europe/Berlin");
    // Midnight on 1 April less 24 hours is 23:00 on 30 March in this zone. A start computed by
    // subtracting seconds would therefore come out one day early.
    VDistWayRecords records = CsvFixtureRecords();
    const VCsvCollections collections =
        WalkCsvFixtureTable("Виды ремонта\n" + head + ";;10.500;11.200;Средний ремонт пути;01.04.2024;\n", records);
    ASSERT_EQ(collections.inserts.size(), 1u);
    const std::vector<std::wstring> cells = CsvRowCells(collections.inserts[0].row);
    // The end date is the first bound value and the start date the second, as in the insert's
    // column list.
    EXPECT_EQ(cells.at(0), L"2024-04-01");
    EXPECT_EQ(cells.at(1), L"2024-03-31");
}

// Shows that lines can be skipped silently, with a warning or with an error, and what a skipped
// line does to the current way.
TEST(CsvSwitchNormRepairKindsTest, JointFastenings)
{
    const std::string insert = "insert into apr_boltslot (start_km, start_m, end_km, end_m, apr_boltslot_period_id, "
                               "enu_norma_diameter_id) values (?, ?, ?, ?, " + Period("apr_boltslot_period") + ", ";
    const std::set<std::string> deletion{IntervalDeletion("apr_boltslot")};
    const std::set<VCsvPeriodKey> key{{"apr_boltslot_period", "", 1001}};
    // "болт 36мм" is stored as 1 and "болт 40мм" as 2. "бесстык." gives neither a row nor a
    // message. An unknown bolt is a warning, and its way cell has no effect: had way 2 been taken,
    // the following line would no longer be described as 90001-1.
    CheckKind("Стыковые скрепления",
              {
                  // Two lines of one section: one deletion.
                  {";;10.500;11.200;болт 36мм;\n;;12.0;12.300;болт 40мм;\n",
                   {{insert + "(1));", {L"10", L"500", L"11", L"200"},
                     record + L" уч.скреплений 10:500-11:200 (болт 36мм)"},
                    {insert + "(2));", {L"12", L"0", L"12", L"300"}, record + L" уч.скреплений 12:0-12:300 (болт 40мм)"}},
                   deletion, key, {}},
                  {";;10.500;11.200;бесстык.;\n", {}, {}, {}, {}},
                  // The way of a line of an unknown value is not taken: the next line stays on way 1.
                  {";2;10.500;11.200;болт 50мм;\n;;10.500;11.200;болт 36мм;\n",
                   {{insert + "(1));", {L"10", L"500", L"11", L"200"},
                     record + L" уч.скреплений 10:500-11:200 (болт 36мм)"}},
                   deletion, key, {}, {L"Неизвестное значение в таблице стыковых скреплений: болт 50мм"}},
                  {";;10.500;10.500;болт 36мм;\n", {}, {}, {},
                   {record + L" участок скреплений нулевой длины в точке 10:500"}},
              });
}

// The category is bound as a fifth value instead of being translated to a constant, so it has to
// be numeric.
TEST(CsvSwitchNormRepairKindsTest, WayCategories)
{
    const std::string insert = "insert into apr_waycat (start_km, start_m, end_km, end_m, enu_waycat_id, "
                               "apr_waycat_period_id) values (?, ?, ?, ?, ?, " + Period("apr_waycat_period") + ");";
    // "IV" draws a warning and does not move the walk to way 2. In the third case the first cell
    // is filled, so the 2 beside it is not read as a way and the row stays on way 1.
    CheckKind("Категория пути",
              {
                  {";;10.500;11.200;4;\n",
                   {{insert, {L"10", L"500", L"11", L"200", L"4"}, record + L" уч.кат.пути 10:500-11:200 (4)"}},
                   {IntervalDeletion("apr_waycat")}, {{"apr_waycat_period", "", 1001}}, {}},
                  {";2;10.500;11.200;IV;\n;;10.500;11.200;1;\n",
                   {{insert, {L"10", L"500", L"11", L"200", L"1"}, record + L" уч.кат.пути 10:500-11:200 (1)"}},
                   {IntervalDeletion("apr_waycat")}, {{"apr_waycat_period", "", 1001}}, {},
                   {L"Категория пути IV: нецифровое значение"}},
                  // A way cell after a ПЧ cell is no way code: way 2 is not taken.
                  {"7;2;10.500;11.200;4;\n",
                   {{insert, {L"10", L"500", L"11", L"200", L"4"}, record + L" уч.кат.пути 10:500-11:200 (4)"}},
                   {IntervalDeletion("apr_waycat")}, {{"apr_waycat_period", "", 1001}}, {}},
                  {";;10.500;10.500;4;\n", {}, {}, {}, {record + L" участок категории пути нулевой длины в точке 10:500"}},
              });
}

// Positions may come as four cells, 10;500;11;200, or as two with a dot, 10.500;11.200; both give
// the same four bound values.
TEST(CsvSwitchNormRepairKindsTest, Crossties)
{
    const std::string insert = "insert into apr_crosstie (start_km, start_m, end_km, end_m, apr_crosstie_period_id, "
                               "enu_crosstie_type_id) values (?, ?, ?, ?, " + Period("apr_crosstie_period") + ", ";
    const std::set<std::string> deletion{IntervalDeletion("apr_crosstie")};
    const std::set<VCsvPeriodKey> key{{"apr_crosstie_period", "", 1001}};
    const std::wstring unknown = L"table.csv: Неизвестный формат таблицы CSV с типами шпал. Просьба предоставить файл "
                                 L"разработчику: ";
    // "до 1996" is stored as 1 and "после 1996" as 2, while a bare "1996" is an unknown format.
    // The column heading before it logs nothing. Way 3 has no record for ПЧ-7, so that line is
    // reported as a missing section and not as a format error.
    CheckKind("Участки пути с железобетонными шпалами",
              {
                  {";;10;500;11;200;до 1996;\n",
                   {{insert + "(1));", {L"10", L"500", L"11", L"200"}, record + L" жбш 10:500-11:200 до 1996"}},
                   deletion, key, {}},
                  {";1;10.500;11.200;после 1996;\n",
                   {{insert + "(2));", {L"10", L"500", L"11", L"200"}, record + L" жбш 10:500-11:200 после 1996"}},
                   deletion, key, {}},
                  {"ПЧ;Путь;Начало\n;;10.500;11.200;1996;\n", {}, {}, {}, {unknown + L"; ; 10.500; 11.200; 1996; ; "}},
                  {";;10.500;10.500;до 1996;\n", {}, {}, {}, {record + L" участки шпалы длиной 0 в точке 10:500"}},
                  {";3;10.500;11.200;до 1996;\n", {}, {}, {}, {L"Отсутствует участок ПЧ-7 на направлении 90001 путь 3"}},
              });
}

TEST(CsvSwitchNormRepairKindsTest, GaugeNorms)
{
    // The norm in millimetres is bound inside a lookup, so the stored id comes from
    // enu_norma_width and not from the CSV.
    const std::string insert = "insert into apr_norma_width (start_km, start_m, end_km, end_m, "
                               "apr_norma_width_period_id, enu_norma_width_id) values (?, ?, ?, ?, " +
                               Period("apr_norma_width_period") + ", (select id from enu_norma_width where norma = ?));";
    // Unlike the repair, fastening, category and crosstie tables, this one accepts an interval of
    // zero length. The digits after the dot are whole metres and not a fraction: 12.5 is kilometre
    // 12, metre 5. A unit after the number makes the format unknown.
    CheckKind("Содержание прямых участков пути по шаблону",
              {
                  {";;10;500;11;200;1520;\n;;12.5;12.5;1524;\n",
                   {{insert, {L"10", L"500", L"11", L"200", L"1520"}, record + L" норма шк 10:500-11:200 1520 мм"},
                    {insert, {L"12", L"5", L"12", L"5", L"1524"}, record + L" норма шк 12:5-12:5 1524 мм"}},
                   {IntervalDeletion("apr_norma_width")}, {{"apr_norma_width_period", "", 1001}}, {}},
                  {";;10.500;11.200;1520 мм;\n", {}, {}, {},
                   {L"table.csv: Неизвестный формат таблицы CSV с нормами ШК. Просьба предоставить файл "
                    L"разработчику: ; ; 10.500; 11.200; 1520 мм; ; "}},
              });
}

TEST(CsvSwitchNormRepairKindsTest, LevelNorms)
{
    const std::string insert = "insert into apr_norma_level (start_km, start_m, end_km, end_m, "
                               "apr_norma_level_period_id, enu_norma_level_id) values (?, ?, ?, ?, " +
                               Period("apr_norma_level_period") + ", ";
    const std::set<std::string> deletion{IntervalDeletion("apr_norma_level")};
    const std::set<VCsvPeriodKey> key{{"apr_norma_level_period", "", 1001}};
    // "лев" is stored as 3 and "прав" as 1; the longer word "левая" is refused. The expected
    // message has two spaces before "прямых", and the comparison is exact.
    CheckKind("Прямые участки пути с \"возвышенной\" нитью",
              {
                  {";;10.500;11.200;лев;\n",
                   {{insert + "(3));", {L"10", L"500", L"11", L"200"}, record + L" возв нить 10:500-11:200 лев"}},
                   deletion, key, {}},
                  {";;10;500;11;200;прав;\n",
                   {{insert + "(1));", {L"10", L"500", L"11", L"200"}, record + L" возв нить 10:500-11:200 прав"}},
                   deletion, key, {}},
                  {";;10.500;11.200;левая;\n", {}, {}, {},
                   {L"table.csv: Неизвестный формат таблицы CSV с возвышениями в  прямых. Просьба предоставить файл "
                    L"разработчику: ; ; 10.500; 11.200; левая; ; "}},
              });
}

// The four measured values are written into the SQL with six decimals, so only the position is
// bound. Decimal commas in the CSV become points.
TEST(CsvSwitchNormRepairKindsTest, CheckSections)
{
    // The column order differs from the CSV order: both means come first here, then both
    // deviations, while a line gives mean and deviation of the level followed by those of the
    // gauge.
    const std::string insert = "insert into apr_check_sections (start_km, start_m, end_km, end_m, "
                               "apr_check_sections_period_id, avg_level, avg_width, sko_level, sko_width) values (?, "
                               "?, ?, ?, " + Period("apr_check_sections_period") + ", ";
    const std::set<std::string> deletion{IntervalDeletion("apr_check_sections")};
    const std::set<VCsvPeriodKey> key{{"apr_check_sections_period", "", 1001}};
    const std::wstring unknown = L"table.csv: Неизвестный формат таблицы CSV с контрольными участками. Просьба "
                                 L"предоставить файл разработчику: ";
    // For 1,5;0,25;1520;-0,5 the values are stored as 1.5, 1520, 0.25, -0.5. The description
    // quotes the seventh cell, which is the mean level when positions take four cells. A mean
    // level of -1 is refused though a last value of -0,5 passes, and the closing word has to be in
    // lower case.
    CheckKind("Контрольные участки",
              {
                  {";;10;500;11;200;1,5;0,25;1520;-0,5;контрольный;\n",
                   {{insert + "(1.500000), (1520.000000), (0.250000), (-0.500000));", {L"10", L"500", L"11", L"200"},
                     record + L" контр.участки 10:500-11:200 (1,5)"}},
                   deletion, key, {}},
                  // Format B: the seventh cell is the mean gauge.
                  {";;10.500;11.200;2;0,5;1521,25;1;контрольный;\n",
                   {{insert + "(2.000000), (1521.250000), (0.500000), (1.000000));", {L"10", L"500", L"11", L"200"},
                     record + L" контр.участки 10:500-11:200 (1521,25)"}},
                   deletion, key, {}},
                  {";;10;500;11;200;-1;0,25;1520;-0,5;контрольный;\n;;10;500;11;200;1,5;0,25;1520;-0,5;Контрольный;\n",
                   {}, {}, {},
                   {unknown + L"; ; 10; 500; 11; 200; -1; 0,25; 1520; -0,5; контрольный; ; ",
                    unknown + L"; ; 10; 500; 11; 200; 1,5; 0,25; 1520; -0,5; Контрольный; ; "}},
                  {";;10.500;10.500;2;0,5;1521,25;1;контрольный;\n", {}, {}, {},
                   {record + L" контр. участок нулевой длины в точке 10:500"}},
              });
}
