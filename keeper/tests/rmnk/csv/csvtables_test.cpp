/*
 * Tests CSV import from raw bytes to the summary message: splitting text into cells, recognising a
 * table by its title, walking the lines with their current direction, way and ПЧ, and turning them
 * into inserts and deletions. The tests parse a text in memory and walk it against fixture
 * records, then look at the collections and the log. The records are also an output, because some
 * tables write kilometre lengths into them. Structures are placed using these lengths, so tests
 * set up or inspect kmLengths around the walk.
 */
#include "keeper/rmnk/csv/csvimport.h"
#include "keeper/rmnk/csv/csvkinds.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/csvstructure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The kind is decided while parsing, from the title in the text, so a test has to put the title
// line first.
VCsvTable Table(const std::string& text)
{
    return ParseCsvTable(L"/tmp/table.csv", text);
}

// The descriptions of the rows the table's walk gives.
std::vector<std::wstring> Walked(const std::string& text, VDistWayRecords& records)
{
    // The kind found in the title selects the function that handles the data lines. The caller's
    // records are changed in place, which lets a test check the lengths afterwards.
    VCsvCollections collections;
    const VCsvTable table = Table(text);
    WalkCsvTable(table, CsvKindCodes().at(table.kind), records, "2024-05-31", collections,
                 [](const std::wstring&) {});
    std::vector<std::wstring> descriptions;
    for (const VCsvInsertRow& insert : collections.inserts)
        descriptions.push_back(insert.description);
    return descriptions;
}

// The title of kind 1. Its rows carry the kilometre and length in the description, which makes
// them handy for following the walk.
const std::string kmTitle = "Нестандартные километры\n";

} // namespace

// Covers the byte order mark, both line endings, blank lines and bytes that are not valid UTF-8.
TEST(CsvTablesTest, LinesAreSplitDecodedAndTrimmed)
{
    // The mark at the start is dropped and cells lose their outer spaces. The blank line stays as
    // a line with one empty cell, and the final line break adds no further line. The stray byte FF
    // becomes the replacement character instead of making the text fail.
    const std::vector<VCsvLine> lines = SplitCsvLines("\xEF\xBB\xBF a ;;b\r\n\nПЧ-7; \xFF\n");
    const std::vector<VCsvLine> expected{{L"a", L"", L"b"}, {L""}, {L"ПЧ-7", L"\uFFFD"}};
    EXPECT_EQ(lines, expected);
    // A closing semicolon opens one more, empty cell, even without a line break. Table formats are
    // told apart by cell count, so this cell matters.
    EXPECT_EQ(SplitCsvLines("x;"), (std::vector<VCsvLine>{{L"x", L""}}));
    EXPECT_TRUE(SplitCsvLines("").empty());
}

// Kind 0 means that the title is not known.
TEST(CsvTablesTest, TitlesAreRecognisedExactly)
{
    struct VTitleCase
    {
        std::string text;
        int kind;
    };
    // Only the first cell counts, so extra semicolons do no harm, and neither do outer spaces or a
    // byte order mark. Case and further words do matter: a lower-case first letter or an added
    // "пути" gives 0.
    const std::vector<VTitleCase> cases{
        {"Нестандартные километры;;\n", 1},
        {"  Категория пути  \n", 17},
        {"\xEF\xBB\xBFМосты и тоннели\r\n", 3},
        {"Прямые участки пути с \"возвышенной\" нитью\n", 11},
        {"Нестандартные километры пути\n", 0},
        {"нестандартные километры\n", 0},
        {"\n", 0},
        {"", 0},
    };
    for (const VTitleCase& c : cases)
        EXPECT_EQ(Table(c.text).kind, c.kind) << c.text;
    EXPECT_EQ(CsvTableTitles().size(), 17u);
    // Looks each listed title up again, so two kinds sharing one title would fail here.
    for (const auto& [kind, title] : CsvTableTitles())
        EXPECT_EQ(FindCsvTableKind(title), kind);
}

TEST(CsvTablesTest, TheWalkFollowsDirectionsWaysStationsAndDistances)
{
    VDistWayRecords records = CsvFixtureRecords();
    // Data lines count only once direction, way and ПЧ are known. A station line suspends them
    // until the next direction line. The ПЧ outlives a change of direction line: the row for way 2
    // still belongs to ПЧ-7 with no new ПЧ line between.
    const std::vector<std::wstring> rows = Walked(kmTitle +
        ";;11;1100;\n"                                    // no direction yet
        "Направление: Москва - Тверь (90001);Путь 1\n"
        ";;11;1200;\n"                                    // no ПЧ yet
        "ПЧ-7\n"
        ";;11;1100;\n"
        "Направление: Москва (м);\n"                      // one character: the direction stays
        ";;12;1050;\n"
        "Станция: Тверь\n"
        ";1;12;999;\n"                                    // a station's track
        "Напр.: (90001);Путь 2\n"
        ";;20;1010;\n"
        "ПЧ-8\n"
        ";1;14;1020;\n"                                   // the way of the second cell
        ";;14;1030;\n",                                   // stays for the next line
        records);
    // Five of the eight data lines give a row. The three left out came before a direction, before
    // a ПЧ and under a station.
    const std::vector<std::wstring> expected{
        L"90001-1 ПЧ-7 (10:1-13:950) нст.км 11=1100м",
        L"90001-1 ПЧ-7 (10:1-13:950) нст.км 12=1050м",
        L"90001-2 ПЧ-7 (20:0-22:0;30:0-32:0) нст.км 20=1010м",
        L"90001-1 ПЧ-8 (13:900-15:500) нст.км 14=1020м",
        L"90001-1 ПЧ-8 (13:900-15:500) нст.км 14=1030м",
    };
    EXPECT_EQ(rows, expected);
    // Here -1 marks a length not yet known. The skipped lines leave no trace: kilometre 11 has
    // 1100 and not 1200, and kilometre 12 has 1050 and not 999.
    EXPECT_EQ(records[0].kmLengths, (VKmLengthTable{{10, -1}, {11, 1100}, {12, 1050}, {13, -1}}));
    EXPECT_EQ(records[2].kmLengths.at(20), 1010);
}

// A ПЧ without a record on the current way costs only its own lines. The walk resumes with the
// next ПЧ line and keeps the direction and way.
TEST(CsvTablesTest, AMissingWayAndDistanceIsLoggedAndPassedOver)
{
    VDistWayRecords records = CsvFixtureRecords();
    VDebugLogCapture log;
    const std::vector<std::wstring> rows =
        Walked(kmTitle + "Направление: Москва - Тверь (90001);Путь 1\nПЧ-9\n;;11;1100;\nПЧ-7\n;;11;1100;\n", records);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"90001-1 ПЧ-7 (10:1-13:950) нст.км 11=1100м"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Отсутствует участок ПЧ-9 на направлении 90001 путь 1"}));
}

// Calls the handler directly instead of looking it up by kind. Of the six data lines just the
// first and the last are valid.
TEST(CsvTablesTest, NonStandardKilometres)
{
    VDistWayRecords records = CsvFixtureRecords();
    VCsvCollections collections;
    // A valid line has five cells, the last one empty, and non-negative whole numbers that fit an
    // int. The refused lines differ from this in one point each. Kilometre 12 occurs twice in
    // valid lines, to show what a repeat does.
    const VCsvTable table = Table(kmTitle +
                                  "Направление: Москва - Тверь (90001);Путь 1\nПЧ-7\n"
                                  ";;12;1100;\n"
                                  ";;12;1100\n"          // four cells
                                  ";;12;1,5;\n"          // no whole metres
                                  ";;-12;1100;\n"
                                  ";;12;99999999999;\n"  // beyond an int
                                  ";;12;900;\n");
    WalkCsvTable(table, &AddNonStandardKm, records, "2024-05-31", collections, [](const std::wstring&) {});
    // A repeated kilometre is not merged: both valid lines give an insert.
    ASSERT_EQ(collections.inserts.size(), 2u);
    const VSqlRowBuilder& row = collections.inserts.front().row;
    // The period is found by a subselect in the statement, so its id is neither bound nor known to
    // the test.
    const std::string period = "(select id from tpl_nst_km_period where adm_way_id = 1001 and start_date <= "
                               "'2024-05-31' and end_date >= '2024-05-31')";
    EXPECT_EQ(row.GetInsertSql(),
              "insert into tpl_nst_km (km, len, start_m, end_m, tpl_nst_km_period_id) values (?, ?, ?, ?, " + period +
                  ");");
    std::vector<std::wstring> cells;
    // The classic locale puts no group separators into numbers, so 1100 stays "1100" on any
    // machine.
    for (const VIBField& cell : row.GetValues())
        cells.push_back(cell.ToString(std::locale::classic()));
    // The metres run from 1 to the length plus one: 1100 gives 1 and 1101.
    EXPECT_EQ(cells, (std::vector<std::wstring>{L"12", L"1100", L"1", L"1101"}));
    EXPECT_EQ(collections.inserts.front().description, L"90001-1 ПЧ-7 (10:1-13:950) нст.км 12=1100м");
    // Two rows but one deletion, since equal statements collapse in the set. It compares whole
    // kilometres only, 10 to 13, and ignores the section's metres.
    EXPECT_EQ(collections.deletions,
              (std::set<std::string>{"delete from tpl_nst_km where tpl_nst_km_period_id = " + period +
                                     " and ((km > 10 or km = 10) and (km < 13 or km = 13));"}));
    EXPECT_EQ(collections.periods, (std::set<VCsvPeriodKey>{{"tpl_nst_km_period", "", 1001}}));
    // The later line wins in the records: 900 replaces 1100.
    EXPECT_EQ(records[0].kmLengths.at(12), 900);
}

// A length of 0 stands for a kilometre that does not exist. It is kept in the records only,
// because the log says the database schema does not allow it.
TEST(CsvTablesTest, NonexistentKilometresSetTheirLengthAndGiveNoRow)
{
    VDistWayRecords records = CsvFixtureRecords();
    VCsvCollections collections;
    VDebugLogCapture log;
    // A valid line has exactly four cells. The lines with three or five cells and the one with
    // "1x" are passed over without a message.
    const VCsvTable table = Table("Несуществующие километры\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n"
                                  ";;11;\n"
                                  ";;12\n"       // three cells
                                  ";;13;;\n"     // five cells
                                  ";;1x;\n"
                                  ";;40;\n");    // outside the distance's kilometres
    ASSERT_EQ(table.kind, 2);
    WalkCsvTable(table, CsvKindCodes().at(2), records, "2024-05-31", collections, [](const std::wstring&) {});
    EXPECT_TRUE(collections.inserts.empty());
    EXPECT_TRUE(collections.deletions.empty());
    EXPECT_TRUE(collections.periods.empty());
    // Kilometre 40 is logged like 11 but adds no entry, so the table keeps the distance's own
    // kilometres.
    EXPECT_EQ(records[0].kmLengths, (VKmLengthTable{{10, -1}, {11, 0}, {12, -1}, {13, -1}}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Несуществующий километр 11 не загружен: длина 0 не допускается схемой БД",
                                         L"Несуществующий километр 40 не загружен: длина 0 не допускается схемой БД"}));
}

// A line gives the middle of a structure and its length, and the row needs its two ends. Half the
// length is taken off and added, moving into a neighbouring kilometre where needed.
TEST(CsvTablesTest, StructuresArePlacedOnTheKilometres)
{
    struct VStructureCase
    {
        std::string line;
        std::string insert;
        std::vector<std::wstring> cells;
        std::wstring description;
    };
    // One subselect for each of the three tables that this kind fills: bridges, tunnels and
    // crossings. They differ only in the period table.
    const std::string bridgePeriod = "(select id from bld_bridge_section_period where adm_way_id = 1001 and "
                                     "start_date <= '2024-05-31' and end_date >= '2024-05-31')";
    const std::string tunnelPeriod = "(select id from bld_tunnel_section_period where adm_way_id = 1001 and "
                                     "start_date <= '2024-05-31' and end_date >= '2024-05-31')";
    const std::string crossingPeriod = "(select id from apr_crossings_period where adm_way_id = 1001 and "
                                       "start_date <= '2024-05-31' and end_date >= '2024-05-31')";
    // Half a length is a whole number: 25 gives 12, so 500 becomes 488 and 512. At 11:990 with
    // length 40 the end is metre 1010, which in a kilometre of 1000 m turns into 12:10. Length 0
    // puts both ends on the same spot. Only the name is bound. It uses a short form of the type,
    // so "б/б" and "безбалластный" give the same name, while the description keeps the CSV word.
    const std::vector<VStructureCase> cases{
        {";;11;500;25;б/б;",
         "insert into bld_bridge_section (name, bld_bridge_section_period_id, end_km, end_m, enu_bridge_type_id, "
         "enu_point_object_type_id, start_km, start_m) values (?, " + bridgePeriod + ", (11), (512.000000), (1), "
         "(37), (11), (488.000000));",
         {L"90001_1 мост б/б 11 км"}, L"90001-1 ПЧ-7 (10:1-13:950) мост 11:500 L=25 б/б"},
        {";;11;990;40;безбалластный;",
         "insert into bld_bridge_section (name, bld_bridge_section_period_id, end_km, end_m, enu_bridge_type_id, "
         "enu_point_object_type_id, start_km, start_m) values (?, " + bridgePeriod + ", (12), (10.000000), (1), "
         "(37), (11), (970.000000));",
         {L"90001_1 мост б/б 11 км"}, L"90001-1 ПЧ-7 (10:1-13:950) мост 11:990 L=40 безбалластный"},
        {";;12;0;0;балластный;",
         "insert into bld_bridge_section (name, bld_bridge_section_period_id, end_km, end_m, enu_bridge_type_id, "
         "enu_point_object_type_id, start_km, start_m) values (?, " + bridgePeriod + ", (12), (0.000000), (1), "
         "(37), (12), (0.000000));",
         {L"90001_1 мост б 12 км"}, L"90001-1 ПЧ-7 (10:1-13:950) мост 12:0 L=0 балластный"},
        {";;12;100;40;тоннель;",
         "insert into bld_tunnel_section (name, bld_tunnel_section_period_id, end_km, end_m, start_km, start_m) "
         "values (?, " + tunnelPeriod + ", (12), (120.000000), (12), (80.000000));",
         {L"90001_1 тоннель 12 км"}, L"90001-1 ПЧ-7 (10:1-13:950) туннель 12:100 L=40 тоннель"},
        {";;12;300;10;переезд;",
         "insert into apr_crossings (name, apr_crossings_period_id, end_km, end_m, enu_point_object_type_id, "
         "enu_side_id, len, start_km, start_m) values (?, " + crossingPeriod + ", (12), (305.000000), (41), (0), "
         "(10), (12), (295.000000));",
         {L"90001_1 переезд 12 км"}, L"90001-1 ПЧ-7 (10:1-13:950) переезд 12:300 L=10 переезд"},
    };
    for (const VStructureCase& c : cases)
    {
        VDistWayRecords records = CsvFixtureRecords();
        // Makes one length known before the walk while the others stay at -1, so the check at the
        // end can show that they were filled in.
        records[0].kmLengths[11] = 1000;
        VCsvCollections collections;
        const VCsvTable table = Table("Мосты и тоннели\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n" +
                                      c.line + "\n");
        WalkCsvTable(table, CsvKindCodes().at(3), records, "2024-05-31", collections, [](const std::wstring&) {});
        ASSERT_EQ(collections.inserts.size(), 1u) << c.line;
        EXPECT_EQ(collections.inserts[0].row.GetInsertSql(), c.insert) << c.line;
        std::vector<std::wstring> cells;
        for (const VIBField& cell : collections.inserts[0].row.GetValues())
            cells.push_back(cell.ToString(std::locale::classic()));
        EXPECT_EQ(cells, c.cells) << c.line;
        EXPECT_EQ(collections.inserts[0].description, c.description) << c.line;
        // One structure clears all three tables over the section, whichever of them it goes into.
        // A bridge line therefore also removes stored tunnels and crossings there.
        EXPECT_EQ(collections.deletions.size(), 3u) << c.line;
        EXPECT_EQ(collections.periods,
                  (std::set<VCsvPeriodKey>{{"apr_crossings_period", "", 1001},
                                           {"bld_bridge_section_period", "", 1001},
                                           {"bld_tunnel_section_period", "", 1001}}))
            << c.line;
        // The unknown lengths became 1000 m beside the known one.
        EXPECT_TRUE(records[0].AllKmLengthsKnown());
    }
}

// Deletions are added only with an accepted structure, so a table whose lines are all refused
// leaves the stored data alone.
TEST(CsvTablesTest, StructuresOfUnknownTypeOrPlaceDeleteNothing)
{
    VDistWayRecords records = CsvFixtureRecords();
    records[0].kmLengths[11] = 1000;
    VCsvCollections collections;
    VDebugLogCapture log;
    // The first two lines and the last have types that are not recognised, one for its capital
    // letter and one for being empty, and they log nothing. The bridge at 13:900 would end at
    // metre 3400, past the last kilometre. The one at 10:1 would begin 4 m before the first.
    const VCsvTable table = Table("Мосты и тоннели\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n"
                                  ";;12;500;10;Тоннель;\n"
                                  ";;12;500;10;мост;\n"
                                  ";;13;900;5000;б;\n"
                                  ";;10;1;10;б;\n"
                                  ";;12;500;10;;\n");
    WalkCsvTable(table, CsvKindCodes().at(3), records, "2024-05-31", collections, [](const std::wstring&) {});
    EXPECT_TRUE(collections.inserts.empty());
    EXPECT_TRUE(collections.deletions.empty());
    EXPECT_TRUE(collections.periods.empty());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{
                  L"90001-1 ПЧ-7 (10:1-13:950) мост 13:900 L=5000 б: не загружено, начало или конец вне известных "
                  L"километров",
                  L"90001-1 ПЧ-7 (10:1-13:950) мост 10:1 L=10 б: не загружено, начало или конец вне известных "
                  L"километров"}));
}

// Results of several tables go into one collection. A separate deletion for the second file, run
// after the first file's insert, would remove the row just written, since both cover the same
// section.
TEST(CsvTablesTest, TwoFilesOfOneKindShareTheirDeletion)
{
    VDistWayRecords records = CsvFixtureRecords();
    VProgressBox progress;
    const std::string head = kmTitle + "Направление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";
    // The same records serve both tables, so lengths set by the first are there for the second.
    const VCsvCollections collections =
        CollectCsvTables({Table(head + ";;11;1100;\n"), Table(head + ";;12;1050;\n")}, records, "2024-05-31", progress);
    EXPECT_EQ(collections.inserts.size(), 2u);
    EXPECT_EQ(collections.deletions.size(), 1u);
    EXPECT_EQ(collections.periods.size(), 1u);
}

TEST(CsvTablesTest, TotalsMessages)
{
    struct VTotalsCase
    {
        // Failed operations first, then the total.
        VCsvWriteCount count;
        std::wstring text;
    };
    // Without failures the message gives the total only. Verb and noun follow the Russian plural
    // rules, which look at the last digit but except 11: 1 and 21 take "запись", 22 takes
    // "записи", 0, 7 and 11 take "записей". With failures the count of failures decides the form.
    // The percentage is a whole number: 1 of 3 gives 33.
    const std::vector<VTotalsCase> cases{
        {{3, 12}, L"При занесении данных неудачей закончились 3 операции из 12 [25%]"},
        {{1, 3}, L"При занесении данных неудачей закончилась 1 операция из 3 [33%]"},
        {{0, 0}, L"Всего занесено 0 записей"},
        {{0, 7}, L"Всего занесено 7 записей"},
        {{0, 1}, L"Всего занесена 1 запись"},
        {{0, 21}, L"Всего занесена 21 запись"},
        {{0, 22}, L"Всего занесено 22 записи"},
        {{0, 11}, L"Всего занесено 11 записей"},
        {{5, 10}, L"При занесении данных неудачей закончились 5 операций из 10 [50%]"},
    };
    for (const VTotalsCase& c : cases)
        EXPECT_EQ(CsvTotalsMessage(c.count), c.text);
}
