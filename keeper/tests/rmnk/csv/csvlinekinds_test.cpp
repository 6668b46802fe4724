#include "keeper/rmnk/csv/csvimport.h"
#include "keeper/rmnk/csv/csvkinds.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/csvstructure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// What one row of the insert list holds.
struct VExpectedRow
{
    std::string sql;
    std::vector<std::wstring> cells;
    std::wstring description;
};

// A table of one kind for way 1 of direction 90001 in ПЧ-7 (10:1-13:950), and all it gives.
struct VKindCase
{
    std::string title;
    std::string lines;
    std::vector<VExpectedRow> rows;
    std::set<std::string> deletions;
    std::set<VCsvPeriodKey> periods;
    std::vector<std::wstring> errors;
};

// The select of the period of way 1001 valid on 2024-05-31, with the train type when given.
std::string Period(const std::string& table, const std::string& trainType = "")
{
    std::string text = "select id from " + table +
                       " where adm_way_id = 1001 and start_date <= '2024-05-31' and end_date >= '2024-05-31'";
    if (!trainType.empty())
        text += "and enu_type_train_id = " + trainType;
    return text;
}

// The condition that the point of the columns lies in 10:1-13:950, ends included.
std::string InDistance(const std::string& km, const std::string& m)
{
    return "(((" + km + " > 10 or (" + km + " = 10 and " + m + " > 1) or (" + km + " = 10 and " + m + " = 1)) and (" +
           km + " < 13 or (" + km + " = 13 and " + m + " < 950) or (" + km + " = 13 and " + m + " = 950))))";
}

// The deletion of the rows of the table whose start or end lies in ПЧ-7.
std::string Deletion(const std::string& table, const std::string& period, const std::string& periodColumn = "",
                     const std::string& prefix = "")
{
    return "delete from " + table + " where " + (periodColumn.empty() ? table + "_period_id" : periodColumn) +
           " = (" + period + ") and (" + InDistance(prefix + "start_km", prefix + "start_m") + " or " +
           InDistance(prefix + "end_km", prefix + "end_m") + ");";
}

const std::wstring pch7 = L"90001-1 ПЧ-7 (10:1-13:950)";
const std::string head = "Направление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";
const std::string curves = "Кривые участки пути\n";
const std::string speeds = "Установленные по приказу начальника дороги скорости движения\n";
const std::string checks = "Контрольные участки\n";

const std::string zlinePlan =
    "insert into apr_zline_plan (crv_start_km, crv_start_m, crv_end_km, crv_end_m, radius, ";
const std::string zlineLevel = "insert into apr_zline_level (lvl_start_km, lvl_start_m, lvl_end_km, lvl_end_m, ";
const std::string speedRow = "insert into apr_speed (start_km, start_m, end_km, end_m, speed1, speed2, speed3, "
                             "apr_speed_period_id) values (?, ?, ?, ?, ?, ?, ?, (" + Period("apr_speed_period") + "));";

std::string TrainRow(const std::string& type)
{
    return "insert into apr_speed_tr (start_km, start_m, end_km, end_m, speed, apr_speed_tr_period_id) values (?, ?, "
           "?, ?, ?, (" + Period("apr_speed_tr_period", type) + "));";
}

std::string CheckRow(const std::string& values)
{
    return "insert into apr_check_sections (start_km, start_m, end_km, end_m, apr_check_sections_period_id, "
           "avg_level, avg_width, sko_level, sko_width) values (?, ?, ?, ?, (" + Period("apr_check_sections_period") +
           "), " + values + ");";
}

std::set<std::string> CurveDeletions()
{
    return {Deletion("apr_zline_plan", Period("apr_zline_period"), "apr_zline_period_id", "crv_"),
            Deletion("apr_zline_level", Period("apr_zline_period"), "apr_zline_period_id", "lvl_")};
}

const std::string unknownCurve = "/tmp/table.csv: Неизвестный формат таблицы CSV с кривыми. Просьба предоставить "
                                 "файл разработчику: ";

std::vector<std::wstring> W(const std::vector<std::string>& texts)
{
    std::vector<std::wstring> wide;
    for (const std::string& text : texts)
        wide.push_back(Utf8ToWString(text));
    return wide;
}

} // namespace

TEST(CsvLineKindsTest, LinesGiveTheirRowsDeletionsAndPeriods)
{
    const std::vector<VKindCase> cases{
        // Curves: H on the right side is stored negative on the side "Л".
        {curves, "11;100;11;600;650;;30;40;11;80;11;620;45;20;25;5;2;прав;\n",
         {{zlinePlan + "crv_len_1, crv_len_2, width, wear, apr_zline_period_id, enu_side_id) values (?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, (" + Period("apr_zline_period") + "), (select id from enu_side where s_name='Л'));",
           {L"11", L"100", L"11", L"600", L"650", L"30", L"40", L"5", L"2"},
           pch7 + L" кривая на плане 11:100-11:600 R=650"},
          {zlineLevel + "lvl_len_1, lvl_len_2, apr_zline_period_id, lvl) values (?, ?, ?, ?, ?, ?, (" +
               Period("apr_zline_period") + "), (-45));",
           {L"11", L"80", L"11", L"620", L"20", L"25"},
           pch7 + L" кривая на уровне 11:80-11:620 H=45"}},
         CurveDeletions(), {{"apr_zline_period", "", 1001}}, {}},
        // The level part alone still replaces both parts of the ПЧ; the left side keeps H positive.
        {curves, ";;;;;;120,5;;11;80;11;620;45;;;;;лев;\n",
         {{zlineLevel + "apr_zline_period_id, lvl, lvl_len_1, lvl_len_2) values (?, ?, ?, ?, (" +
               Period("apr_zline_period") + "), (45), (0), (0));",
           {L"11", L"80", L"11", L"620"},
           pch7 + L" кривая на уровне 11:80-11:620 H=45"}},
         CurveDeletions(), {{"apr_zline_period", "", 1001}}, {}},
        // The short layout; a fraction in a length gives 0; empty level cells give no level part.
        {curves, "100.250;100.900;650;;120,5;40;;;;;;;;прав;\n",
         {{zlinePlan + "crv_len_2, apr_zline_period_id, crv_len_1, enu_side_id, wear, width) values (?, ?, ?, ?, ?, ?, "
                       "(" + Period("apr_zline_period") + "), (0), (select id from enu_side where s_name='Л'), (0), "
                       "(0));",
           {L"100", L"250", L"100", L"900", L"650", L"40"},
           pch7 + L" кривая на плане 100:250-100:900 R=650"}},
         CurveDeletions(), {{"apr_zline_period", "", 1001}}, {}},
        // A plan of zero length drops the whole line: the stored curves stay.
        {curves, "11;100;11;100;650;;;;11;80;11;620;45;;;;;лев;\n", {}, {}, {},
         {pch7 + L" пропущен участок кривой на плане нулевой длины в точке 11:100"}},
        // A level of zero length drops only its row.
        {curves, "11;100;11;600;650;;;;11;80;11;80;45;;;;;лев;\n",
         {{zlinePlan + "apr_zline_period_id, crv_len_1, crv_len_2, enu_side_id, wear, width) values (?, ?, ?, ?, ?, "
                       "(" + Period("apr_zline_period") + "), (0), (0), (select id from enu_side where s_name='П'), "
                       "(0), (0));",
           {L"11", L"100", L"11", L"600", L"650"},
           pch7 + L" кривая на плане 11:100-11:600 R=650"}},
         CurveDeletions(), {{"apr_zline_period", "", 1001}},
         {pch7 + L" пропущен участок кривой на уровне нулевой длины в точке 11:80"}},
        // Lines of no layout: a caption, another side word; the "ПЧ" caption and an empty line pass.
        {curves,
         "Км;М\n"
         "11;100;11;600;650;;;;;;;;;;;;;центр;\n"
         "ПЧ;Путь\n"
         "\n",
         {}, {}, {},
         W({unknownCurve + "Км; М; ",
            unknownCurve + "11; 100; 11; 600; 650; ; ; ; ; ; ; ; ; ; ; ; ; центр; ; "})},
        // Speeds: formats A and B take the way from cell 2, format C from cell 1 with the train
        // speeds, each train in its own periods; a train speed of 0 gives nothing.
        {speeds,
         ";1;11;100;12;200;5;6;120;80;60;\n"
         ";;12.350;13.120;1;2;100;70;50;\n"
         "1;12.350;13.120;0;120;140;160;100;70;50;\n",
         {{speedRow, {L"11", L"100", L"12", L"200", L"120", L"80", L"60"},
           pch7 + L" прк. скорости 11:100-12:200 120/80/60"},
          {speedRow, {L"12", L"350", L"13", L"120", L"100", L"70", L"50"},
           pch7 + L" прк. скорости 12:350-13:120 100/70/50"},
          {speedRow, {L"12", L"350", L"13", L"120", L"100", L"70", L"50"},
           pch7 + L" прк. скорости 12:350-13:120 100/70/50"},
          {TrainRow("6"), {L"12", L"350", L"13", L"120", L"120"}, pch7 + L" прк. скорости Мирена 12:350-13:120 120"},
          {TrainRow("5"), {L"12", L"350", L"13", L"120", L"140"}, pch7 + L" прк. скорости Вельтон 12:350-13:120 140"},
          {TrainRow("7"), {L"12", L"350", L"13", L"120", L"160"}, pch7 + L" прк. скорости Норида 12:350-13:120 160"}},
         {Deletion("apr_speed", Period("apr_speed_period")),
          Deletion("apr_speed_tr", Period("apr_speed_tr_period", "5")),
          Deletion("apr_speed_tr", Period("apr_speed_tr_period", "6")),
          Deletion("apr_speed_tr", Period("apr_speed_tr_period", "7"))},
         {{"apr_speed_period", "", 1001},
          {"apr_speed_tr_period", "5", 1001},
          {"apr_speed_tr_period", "6", 1001},
          {"apr_speed_tr_period", "7", 1001}},
         {}},
        // Twelve cells whose seventh is no number fit no format.
        {speeds, ";1;11;100;12;200;x;6;120;80;60;\nПЧ;Путь;Км\n", {}, {}, {},
         {L"/tmp/table.csv: Неизвестный формат таблицы CSV со скоростями по приказу. Просьба предоставить файл "
          L"разработчику: ; 1; 11; 100; 12; 200; x; 6; 120; 80; 60; ; "}},
        // Equalising devices: a line without its name passes silently.
        {"Уравнительные приборы\n", ";1;11;100;11;125;УП-1;\n;1;11;300;11;325;;\n",
         {{"insert into apr_cham_joint (start_km, start_m, end_km, end_m, apr_cham_joint_period_id) values (?, ?, ?, ?, "
           "(" + Period("apr_cham_joint_period") + "));",
           {L"11", L"100", L"11", L"125"},
           pch7 + L" уравн.прибор 11:100-11:125 (УП-1)"}},
         {Deletion("apr_cham_joint", Period("apr_cham_joint_period"))}, {{"apr_cham_joint_period", "", 1001}}, {}},
        // Straight sides: the metres of a dotted cell go in as written.
        {"Прямые участки пути с левой рихтовочной нитью\n", ";1;12;300;13;50;\n;1;12.300;13.050;\nx;y\n",
         {{"insert into apr_straight_side (start_km, start_m, end_km, end_m, apr_straight_side_period_id, enu_side_id) "
           "values (?, ?, ?, ?, (" + Period("apr_straight_side_period") + "), (-1));",
           {L"12", L"300", L"13", L"50"},
           pch7 + L" лев.рихт.нить 12:300-13:50"},
          {"insert into apr_straight_side (start_km, start_m, end_km, end_m, apr_straight_side_period_id, enu_side_id) "
           "values (?, ?, ?, ?, (" + Period("apr_straight_side_period") + "), (-1));",
           {L"12", L"300", L"13", L"050"},
           pch7 + L" лев.рихт.нить 12:300-13:50"}},
         {Deletion("apr_straight_side", Period("apr_straight_side_period"))},
         {{"apr_straight_side_period", "", 1001}},
         {L"/tmp/table.csv: Неизвестный формат таблицы CSV с левой рихт. нитью. Просьба предоставить файл "
          L"разработчику: x; y; "}},
        // A kilometre beyond an int, in either format, would make up the line's section: no format
        // fits it and nothing of the stored rows is deleted for it.
        {"Прямые участки пути с левой рихтовочной нитью\n", ";1;99999999999;300;13;50;\n;1;12.300;99999999999.050;\n",
         {},
         {},
         {},
         {L"/tmp/table.csv: Неизвестный формат таблицы CSV с левой рихт. нитью. Просьба предоставить файл "
          L"разработчику: ; 1; 99999999999; 300; 13; 50; ; ",
          L"/tmp/table.csv: Неизвестный формат таблицы CSV с левой рихт. нитью. Просьба предоставить файл "
          L"разработчику: ; 1; 12.300; 99999999999.050; ; "}},
        // Check sections with six decimals; the description shows cell 7 of either format.
        {checks,
         ";1;11;100;11;600;1,5;0,25;1520;-0,5;контрольный;\n"
         ";;12.000;12.500;0,5;1;1520;2;контрольный;\n",
         {{CheckRow("(1.500000), (1520.000000), (0.250000), (-0.500000)"),
           {L"11", L"100", L"11", L"600"},
           pch7 + L" контр.участки 11:100-11:600 (1,5)"},
          {CheckRow("(0.500000), (1520.000000), (1.000000), (2.000000)"),
           {L"12", L"000", L"12", L"500"},
           pch7 + L" контр.участки 12:0-12:500 (1520)"}},
         {Deletion("apr_check_sections", Period("apr_check_sections_period"))},
         {{"apr_check_sections_period", "", 1001}}, {}},
        // A check section of zero length gives only its line.
        {checks, ";1;11;100;11;100;1;1;1;1;контрольный;\n", {}, {}, {},
         {pch7 + L" контр. участок нулевой длины в точке 11:100"}},
        // A capital letter in the mark, a minus sign without a comma or a number beyond an int
        // fits no format; a way cell beside a filled cell 1 is not taken.
        {checks,
         ";1;11;100;11;600;1;1;1;1;Контрольный;\n"
         ";1;11;100;11;600;-1;1;1;1;контрольный;\n"
         ";1;11;100;11;600;1;1;99999999999,5;1;контрольный;\n"
         "x;2;12.000;12.500;0,5;1;1520;2;контрольный;\n",
         {{CheckRow("(0.500000), (1520.000000), (1.000000), (2.000000)"),
           {L"12", L"000", L"12", L"500"},
           pch7 + L" контр.участки 12:0-12:500 (1520)"}},
         {Deletion("apr_check_sections", Period("apr_check_sections_period"))},
         {{"apr_check_sections_period", "", 1001}},
         {L"/tmp/table.csv: Неизвестный формат таблицы CSV с контрольными участками. Просьба предоставить файл "
          L"разработчику: ; 1; 11; 100; 11; 600; 1; 1; 1; 1; Контрольный; ; ",
          L"/tmp/table.csv: Неизвестный формат таблицы CSV с контрольными участками. Просьба предоставить файл "
          L"разработчику: ; 1; 11; 100; 11; 600; -1; 1; 1; 1; контрольный; ; ",
          L"/tmp/table.csv: Неизвестный формат таблицы CSV с контрольными участками. Просьба предоставить файл "
          L"разработчику: ; 1; 11; 100; 11; 600; 1; 1; 99999999999,5; 1; контрольный; ; "}},
        // Insulated joints are points; a whole km without a point fits no format.
        {"Изостыки\n", ";1;12.600;\n;1;12;\n",
         {{"insert into apr_insulated_joint (km, m, enu_point_object_type_id, apr_insulated_joint_period_id) values (?, "
           "?, ?, (" + Period("apr_insulated_joint_period") + "));",
           {L"12", L"600", L"100"},
           pch7 + L" изостыки 12:600"}},
         {"delete from apr_insulated_joint where apr_insulated_joint_period_id = (" +
          Period("apr_insulated_joint_period") + ") and (" + InDistance("km", "m") + ");"},
         {{"apr_insulated_joint_period", "", 1001}},
         {L"/tmp/table.csv: Неизвестный формат таблицы CSV с изостыками. Просьба предоставить файл разработчику: ; "
          L"1; 12; ; "}},
    };
    for (const VKindCase& c : cases)
    {
        SCOPED_TRACE(c.title + c.lines);
        VDistWayRecords records = CsvFixtureRecords();
        VCsvCollections collections;
        VDebugLogCapture log;
        const VCsvTable table = ParseCsvTable(L"/tmp/table.csv", c.title + head + c.lines);
        ASSERT_TRUE(CsvKindCodes().contains(table.kind));
        WalkCsvTable(table, CsvKindCodes().at(table.kind), records, "2024-05-31", collections,
                     [](const std::wstring&) {});
        ASSERT_EQ(collections.inserts.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i)
        {
            const VCsvInsertRow& insert = collections.inserts[i];
            EXPECT_EQ(insert.row.GetInsertSql(), c.rows[i].sql) << i;
            std::vector<std::wstring> cells;
            for (const VIBField& cell : insert.row.GetValues())
                cells.push_back(cell.ToString(std::locale::classic()));
            EXPECT_EQ(cells, c.rows[i].cells) << i;
            EXPECT_EQ(insert.description, c.rows[i].description) << i;
        }
        EXPECT_EQ(collections.deletions, c.deletions);
        EXPECT_EQ(collections.periods, c.periods);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors);
    }
}

TEST(CsvLineKindsTest, AWayCellStaysForTheLinesAfterIt)
{
    struct VWayCase
    {
        std::string title;
        std::string lines;
        std::vector<std::wstring> descriptions;
    };
    const std::wstring way2 = L"90001-2 ПЧ-7 (20:0-22:0;30:0-32:0)";
    const std::vector<VWayCase> cases{
        // Format C sets way 2 for the format B line after it.
        {speeds, "2;20.100;21.000;0;0;0;0;80;60;40;\n;;20.500;21.500;1;2;90;70;50;\n",
         {way2 + L" прк. скорости 20:100-21:0 80/60/40", way2 + L" прк. скорости 20:500-21:500 90/70/50"}},
        {"Изостыки\n", ";2;20.100;\n;;21.000;\n", {way2 + L" изостыки 20:100", way2 + L" изостыки 21:0"}},
    };
    for (const VWayCase& c : cases)
    {
        SCOPED_TRACE(c.lines);
        VDistWayRecords records = CsvFixtureRecords();
        VCsvCollections collections;
        const VCsvTable table = ParseCsvTable(L"/tmp/table.csv", c.title + head + c.lines);
        WalkCsvTable(table, CsvKindCodes().at(table.kind), records, "2024-05-31", collections,
                     [](const std::wstring&) {});
        std::vector<std::wstring> descriptions;
        for (const VCsvInsertRow& insert : collections.inserts)
            descriptions.push_back(insert.description);
        EXPECT_EQ(descriptions, c.descriptions);
    }
}

TEST(CsvLineKindsTest, StationsAddNothing)
{
    VDistWayRecords records = CsvFixtureRecords();
    VProgressBox progress;
    VDebugLogCapture log;
    const VCsvTable table = ParseCsvTable(L"/tmp/table.csv", "Раздельные пункты\n" + head +
                                                                 "1;Тверь;Станция;12;300;\n2;Лихославль;БП;13;5;\n"
                                                                 "что-то;иное\n");
    ASSERT_EQ(table.kind, 5);
    const VCsvCollections collections = CollectCsvTables({table}, records, "2024-05-31", progress);
    EXPECT_TRUE(collections.inserts.empty());
    EXPECT_TRUE(collections.deletions.empty());
    EXPECT_TRUE(collections.periods.empty());
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}
