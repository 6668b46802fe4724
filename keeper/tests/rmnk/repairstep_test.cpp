/*
 * Repairs from a REM table are mapped to rows of repair_project and imported, with and without
 * clearing the stored ones. The rule tests check single rows: the repair type, the date, the order
 * in which fields are refused, and the journal entry. The step tests run the import on stored data
 * and check above all what clearing removes. Repairs hang directly on their way and have no
 * period, so clearing works way by way and waits for the first valid row.
 */
#include "keeper/rmnk/repairstep.h"

#include "baselib/text/strlib.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rmnkrows;

namespace
{

using VAction = VRmnkRowResult::VAction;
using VTexts = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::wstring>>;

// A repair of way 90001 - 1 with the changes of a case.
VRow Repair(VRow changes)
{
    // The default row is valid: kind 3, which is stored as repair type 7, on one day and from 12/5
    // to 13/0.
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"type", L"3"},   {"daterem", L"2019-07-05"},
                {"begin_km", L"12"},  {"begin_m", L"5"}, {"end_km", L"13"}, {"end_m", L"0"}};
    // A change replaces the field of that name and leaves the others, so a case states only what
    // it is about.
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// The values of a stored repair in column order. The one date of the package serves as both start
// and end, and -1 is the speed.
VTexts Stored(const std::wstring& type, const std::wstring& date = L"2019-07-05")
{
    return {L"1001", type, date, date, L"0", L"0", L"-1", L"12", L"5", L"13", L"0", L"0", L"0"};
}

// Fits the refusal of a field, whose text ends with the way. An unknown way or direction is worded
// differently, so those cases write their entry out.
VRmnkJournalEntry Refused(int code, const std::wstring& text)
{
    return {'E', code, text + L" Направление-путь: 90001 - 1", L"90001", L"1"};
}

class RmnkRepairStepTest : public VRmnkStepTest
{
protected:
    // Within the fixture this hides the function of the same name above. The section lies inside
    // one kilometre, from metre 450 to 900, and a kilometre of "x" spoils both ends.
    static VRow Repair(const std::string& way, const std::string& type, const std::string& beginKm = "20")
    {
        return {{"up_nom", "90001"}, {"put_nom", way},     {"type", type},    {"daterem", "2021-03-04"},
                {"begin_km", beginKm}, {"begin_m", "450"}, {"end_km", beginKm}, {"end_m", "900"}};
    }

    VRows Repairs(const std::string& way)
    {
        // Ordered by start, so the tests can place their repairs by choosing the kilometre.
        return Rows("select enu_repair_type_id, start_date, end_date, start_km, start_m from repair_project "
                    "where adm_way_id = " + way + " order by start_km, id");
    }
};

} // namespace

TEST(RmnkRepairRuleTest, EveryPackageRepairKindGivesItsRepairType)
{
    // The position is the kind in the package, the text the stored type: kind 3 gives 7, and kinds
    // 0 and 9 both give 0.
    const VTexts ids = {L"0", L"1", L"2", L"7", L"6", L"8", L"10", L"11", L"16", L"0", L"26", L"3"};
    for (std::size_t code = 0; code < ids.size(); ++code)
    {
        const VRmnkRowResult result = MapRmnkRow(FindRmnkStep("RMNK_ImportRepairs"), Settings(VRmnkWayMode::ALL),
                                                 FieldsOf(Repair({{"type", std::to_wstring(code)}})));
        // A refused kind stops the test here, before its empty values are compared.
        ASSERT_EQ(result.action, VAction::INSERTED) << code;
        EXPECT_EQ(Texts(result.values), Stored(ids[code])) << code;
    }
}

TEST(RmnkRepairRuleTest, ARowGivesItsRepairOrTheFirstRefusedField)
{
    // Empty values mark a row that has to be refused; otherwise the entry is not looked at.
    struct VCase
    {
        VRow row;
        VTexts values;
        VRmnkJournalEntry entry;
    };
    // The codes tell the refusals apart: -7 for a field that is not a number, -18 for a number
    // that is no known kind, such as 12 or -1, and -19 for a date. The day has to exist, so
    // February 29 passes in 2020 and fails in 2019, and 2019-7-5 fails for its missing zeros while
    // a time after the date does no harm.
    const std::vector<VCase> cases = {
        // The separators of the date are not read; the calendar has to know the day.
        {Repair({{"daterem", L"2019/07/05"}}), Stored(L"7"), {}},
        {Repair({{"daterem", L"2019-07-05 10:00"}}), Stored(L"7"), {}},
        {Repair({{"daterem", L"2020-02-29"}}), Stored(L"7", L"2020-02-29"), {}},
        {Repair({{"daterem", L"2019-7-5"}}), {}, Refused(-19, L"Ошибочная дата ремонта: 2019-7-5")},
        {Repair({{"daterem", L""}}), {}, Refused(-19, L"Ошибочная дата ремонта: ")},
        {Repair({{"daterem", L"2019-13-45"}}), {}, Refused(-19, L"Ошибочная дата ремонта: 2019-13-45")},
        {Repair({{"daterem", L"2019-02-29"}}), {}, Refused(-19, L"Ошибочная дата ремонта: 2019-02-29")},
        {Without(Repair({}), "daterem"), {}, Refused(-19, L"Ошибочная дата ремонта: NULL")},
        {Repair({{"type", L"12"}}), {}, Refused(-18, L"Ошибочный тип ремонта: 12")},
        {Repair({{"type", L"-1"}}), {}, Refused(-18, L"Ошибочный тип ремонта: -1")},
        {Repair({{"type", L"a"}}), {}, Refused(-7, L"Ошибочный тип ремонта: a")},
        // The kind is checked before the date, the date before the section.
        {Repair({{"type", L"a"}, {"daterem", L""}}), {}, Refused(-7, L"Ошибочный тип ремонта: a")},
        {Repair({{"daterem", L"x"}, {"begin_km", L"x"}}), {}, Refused(-19, L"Ошибочная дата ремонта: x")},
        {Repair({{"begin_km", L"x"}}), {}, Refused(-7, L"Ошибочный начальный километр: x")},
        {Repair({{"begin_m", L"1.5"}}), {}, Refused(-7, L"Ошибочный начальный метр: 1.5")},
        {Repair({{"end_km", L""}}), {}, Refused(-7, L"Ошибочный конечный километр: ")},
        {Repair({{"end_m", L"9x"}}), {}, Refused(-7, L"Ошибочный конечный метр: 9x")},
        // A way the run's map lacks is refused before its fields.
        {Repair({{"put_nom", L"7"}, {"type", L"a"}}), {},
         {'E', -17, L"Не удалось определить ID пути 7 направления 90001", L"90001", L"7"}},
        {Repair({{"up_nom", L"77"}}), {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""}},
    };
    for (const VCase& c : cases)
    {
        const VRmnkRowResult result =
            MapRmnkRow(FindRmnkStep("RMNK_ImportRepairs"), Settings(VRmnkWayMode::ALL), FieldsOf(c.row));
        const std::string label = WStringToUtf8(FieldsOf(c.row)("type") + L"/" + FieldsOf(c.row)("daterem"));
        // The expected action follows from the values, so a case cannot contradict itself.
        EXPECT_EQ(result.action, c.values.empty() ? VAction::JOURNALLED : VAction::INSERTED) << label;
        EXPECT_EQ(Texts(result.values), c.values) << label;
        if (c.values.empty())
            EXPECT_EQ(result.entry, c.entry) << label << ": " << WStringToUtf8(result.entry.text);
    }
    // The log says what became of the way's repairs.
    EXPECT_EQ(MapRmnkRow(FindRmnkStep("RMNK_ImportRepairs"), Settings(VRmnkWayMode::ALL),
                         FieldsOf(Repair({{"put_nom", L"7"}})))
                  .logText,
              L"Не удалось определить ID пути 7 направления 90001Ремонты этого пути не загружены.");
}

TEST(RmnkRepairRuleTest, RepairsAskForNoPeriod)
{
    // Every request for a period would be recorded here.
    std::vector<std::wstring> asked;
    MapRmnkRow(FindRmnkStep("RMNK_ImportRepairs"), Settings(VRmnkWayMode::ALL, &asked), FieldsOf(Repair({})));
    EXPECT_TRUE(asked.empty());
    // The way itself is the first column, where the rail tables have a period.
    EXPECT_EQ(RmnkTargetColumns(FindRmnkStep("RMNK_ImportRepairs")),
              (std::vector<std::string>{"adm_way_id", "enu_repair_type_id", "start_date", "end_date", "category_br",
                                        "category_ar", "speed_br", "start_km", "start_m", "end_km", "end_m",
                                        "rowstamp", "bpd_id"}));
}

TEST_F(RmnkRepairStepTest, RepairsAreStoredUnderTheirWayWithTheirDateAsStartAndEnd)
{
    // Two rows are stored: kind 3 on way 1 and kind 9 on way 2. Way 7 is unknown and kind 12 does
    // not exist. Way 1 had six repairs before and so ends with seven.
    WriteTable("REM", {Repair("1", "3"), Repair("2", "9"), Repair("7", "3"), Repair("1", "12")});

    const VRmnkStepResult result = Import(&RMNK_ImportRepairs);

    EXPECT_EQ(result.summary, L"ремонтов: 2 из 4");
    // The new repairs all start at km 20, which sets them apart from those stored before.
    EXPECT_EQ(Rows("select adm_way_id, enu_repair_type_id, start_date, end_date, category_br, category_ar, speed_br, "
                   "start_km, start_m, end_km, end_m, rowstamp, bpd_id from repair_project where start_km = 20 "
                   "order by adm_way_id"),
              (VRows{{L"1001", L"7", L"2021-03-04", L"2021-03-04", L"0", L"0", L"-1", L"20", L"450", L"20", L"900",
                      L"0", L"0"},
                     {L"1002", L"0", L"2021-03-04", L"2021-03-04", L"0", L"0", L"-1", L"20", L"450", L"20", L"900",
                      L"0", L"0"}}));
    // The entry for the unknown way has no way id, while the row with the bad kind names way 1001,
    // as its way was found first.
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-17", L"Не удалось определить ID пути 7 направления 90001", L"NULL", L""},
                     {L"E", L"-18", L"Ошибочный тип ремонта: 12 Направление-путь: 90001 - 1", L"1001", L""},
                     {L"I", L"-1", L"Импортировано ремонтов: 2 из 4", L"NULL", L""}}));
    // Without clearing the stored repairs stay.
    EXPECT_EQ(Repairs("1001").size(), 7u);
}

TEST_F(RmnkRepairStepTest, ClearingRemovesAWaysRepairsOnlyOnceItHasAValidRow)
{
    context.clearData = true;
    // Gives way 2 a repair that clearing could wrongly remove.
    Run("insert into repair_project (adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m) "
        "values (1002, 5, '2018-01-01', '2018-01-01', 40, 1)");
    ASSERT_EQ(Repairs("1001").size(), 6u);
    // Remembered before the import, as way 2 has to come out exactly the same.
    const VRows before1002 = Repairs("1002");
    ASSERT_FALSE(before1002.empty());
    // Way 1: refused rows before and after its valid ones; way 2: every row refused; way 7 unknown.
    WriteTable("REM", {Repair("1", "12"), Repair("2", "a"), Repair("1", "0", "20"), Repair("7", "0"),
                       Repair("1", "x"), Repair("1", "1", "21"), Repair("2", "-1"), Repair("1", "2", "22")});

    // The three valid rows are the kinds 0, 1 and 2 of way 1, at km 20, 21 and 22.
    EXPECT_EQ(Import(&RMNK_ImportRepairs).summary, L"ремонтов: 3 из 8");
    // The six old repairs are gone, but km 20 is still there after km 21 and 22 came in: a way is
    // cleared once, before its first valid row, and not again for the later ones.
    EXPECT_EQ(Repairs("1001"), (VRows{{L"0", L"2021-03-04", L"2021-03-04", L"20", L"450"},
                                      {L"1", L"2021-03-04", L"2021-03-04", L"21", L"450"},
                                      {L"2", L"2021-03-04", L"2021-03-04", L"22", L"450"}}));
    EXPECT_EQ(Repairs("1002"), before1002);
}

TEST_F(RmnkRepairStepTest, AWayAllOfWhoseRowsAreRefusedKeepsItsRepairs)
{
    context.clearData = true;
    const VRows before = Repairs("1001");
    ASSERT_EQ(before.size(), 6u);
    // Way 2 is stored but not among the run's ways: its rows are refused and clear nothing.
    Run("insert into repair_project (adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m) "
        "values (1002, 5, '2018-01-01', '2018-01-01', 40, 1)");
    // The key has the form "direction - way". Without it the row of way 2 is refused with code
    // -17, although its fields are valid.
    context.wayIds.erase(L"90001 - 2");
    WriteTable("REM", {Repair("1", "12"), Repair("1", "a"), Repair("2", "1")});

    EXPECT_EQ(Import(&RMNK_ImportRepairs).summary, L"ремонтов: 0 из 3");
    // Clearing is on, but no row of way 1 is valid, so its old repairs are not given up for
    // nothing.
    EXPECT_EQ(Repairs("1001"), before);
    EXPECT_EQ(Repairs("1002").size(), 1u);
    // The entries follow the rows: kind 12, kind "a", the unknown way, and then the summary.
    EXPECT_EQ(Journalled("select code_bug from srv_report order by id"),
              (VRows{{L"-18"}, {L"-7"}, {L"-17"}, {L"-1"}}));
}

TEST_F(RmnkRepairStepTest, ARefusedRepairIsJournalledAtItsStart)
{
    // A limit in the database refuses a repair that the row rule accepts, which is the only way to
    // reach a failing insert here.
    copy.Run({"alter table repair_project add constraint repair_project_test_km check (start_km < 100)"});
    // Km 123 breaks the limit, kind 13 is refused by the rule, and km 30 is stored.
    WriteTable("REM", {Repair("1", "1", "123"), Repair("1", "13"), Repair("1", "1", "30")});

    EXPECT_EQ(Import(&RMNK_ImportRepairs).summary, L"ремонтов: 1 из 3");
    // The journal has its own transaction. Committing it makes the entries visible to
    // CommittedRows, and retaining keeps it open for further use.
    database->CommitRetaining(journal);
    // Only the repair refused by the database has its kilometre and metre in the report; one
    // refused by the rule leaves both NULL, like the summary.
    EXPECT_EQ(CommittedRows("select type_bug, code_bug, km, m from srv_report order by id"),
              (VRows{{L"E", L"-32766", L"123", L"450"}, {L"E", L"-18", L"NULL", L"NULL"}, {L"I", L"-1", L"NULL", L"NULL"}}));
}
