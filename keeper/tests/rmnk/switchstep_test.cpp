/*
 * Checks the import of switches twice over. The rule tests turn a row of package codes into an
 * expected result in memory, through MapRmnkRow, and compare its action, values, warnings and
 * journal entry. The step tests write such rows to the package table STR, run the import against
 * the test database and read back tpl_switch, srv_report and the log. A code mapping is therefore
 * pinned by the case table, while counting, clearing and journalling are pinned by the step tests.
 */
#include "keeper/rmnk/switchstep.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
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

// A switch of way 90001 - 1 with the changes of a case.
VRow Switch(VRow changes)
{
    // Unchanged, this row is imported: branch 2 gives side -1, position 1 gives switch direction
    // -1, and the two together give point object type 12.
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"otb", L"2"}, {"posh", L"1"},
                {"type", L"5"},       {"km", L"12"},     {"m", L"100"}, {"nom", L"7"}};
    // A change can replace or add a field but not take one away, so the cases with a missing field
    // go through Without.
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// Tail of the log texts. It begins with the full stop, so the message put before it must not end
// in one.
const std::wstring PLACE = L". Путь 1, направление 90001.";

// The journal text ends in its own full stop and has the way in separate fields; the log text gets
// both the stop and the way from PLACE.
const VRmnkWarning POSITION_UNKNOWN = {{'W', -18, L"Положение стрелки не определено.", L"90001", L"1"},
                                       L"Положение стрелки не определено" + PLACE};
const VRmnkWarning NO_NUMBER = {{'W', -22, L"Номер стрелки не существует.", L"90001", L"1"},
                                L"Номер стрелки не существует" + PLACE};

// One row and what its mapping must give. A row that is not inserted has empty values, and these
// are compared too, so a refusal must not leave half a row behind.
struct VSwitchCase
{
    std::string what;
    VRow row;
    VAction action;
    // period, side, switch direction, km, m, num, point object type, crossing mark
    VTexts values;
    std::vector<VRmnkWarning> warnings;
    // Compared only for JOURNALLED cases, as is the log text below.
    VRmnkJournalEntry entry;
    std::wstring logged;
};

std::vector<VSwitchCase> SwitchCases()
{
    // Filler for the cases whose entry is not compared.
    const VRmnkJournalEntry none;
    // The way is that of the default row, so this fits only cases that leave up_nom and put_nom
    // alone.
    const auto bad = [](const std::wstring& text) { return VRmnkJournalEntry{'E', -7, text, L"90001", L"1"}; };
    // Covers rows whose place, number and crossing mark are the defaults; cases that change the
    // number or the mark spell out the eight values themselves.
    const auto row = [](const wchar_t* side, const wchar_t* direction, const wchar_t* point) {
        return VTexts{L"77", side, direction, L"12", L"100", L"7", point, L"5"};
    };
    // The point object type follows from branch and position together: for positions 1 and 2 the
    // left branch gives 12 and 11, the right one 14 and 13, no branch 10 and 9, while position 0
    // on the left branch gives 100. The way without a period also has a bad branch, yet is skipped
    // without an entry, so the period is settled before the fields are read. In the last case 77
    // is a direction code and has nothing to do with the period 77 of the values.
    return {
        {"left branch, position 1", Switch({}), VAction::INSERTED, row(L"-1", L"-1", L"12"), {}, none, L""},
        {"right branch, position 2", Switch({{"otb", L"3"}, {"posh", L"2"}}), VAction::INSERTED, row(L"1", L"1", L"13"), {}, none, L""},
        {"no branch, position 2", Switch({{"otb", L"0"}, {"posh", L"2"}}), VAction::INSERTED, row(L"0", L"1", L"9"), {}, none, L""},
        {"branch 7 counts as none", Switch({{"otb", L"7"}}), VAction::INSERTED, row(L"0", L"-1", L"10"), {}, none, L""},
        {"right branch, position 1", Switch({{"otb", L"3"}}), VAction::INSERTED, row(L"1", L"-1", L"14"), {}, none, L""},
        {"left branch, position 2", Switch({{"posh", L"2"}}), VAction::INSERTED, row(L"-1", L"1", L"11"), {}, none, L""},
        {"a blank before the branch", Switch({{"otb", L" 2"}}), VAction::INSERTED, row(L"-1", L"-1", L"12"), {}, none, L""},
        {"position 0 is written after its warning", Switch({{"posh", L"0"}}), VAction::INSERTED, row(L"-1", L"0", L"100"),
         {POSITION_UNKNOWN}, none, L""},
        {"no number", Without(Switch({}), "nom"), VAction::INSERTED,
         {L"77", L"-1", L"-1", L"12", L"100", L"", L"12", L"5"}, {NO_NUMBER}, none, L""},
        {"an empty number, without a warning", Switch({{"nom", L""}}), VAction::INSERTED,
         {L"77", L"-1", L"-1", L"12", L"100", L"", L"12", L"5"}, {}, none, L""},
        {"a number of 16 characters", Switch({{"nom", L"1234567890123456"}}), VAction::INSERTED,
         {L"77", L"-1", L"-1", L"12", L"100", L"1234567890123456", L"12", L"5"}, {}, none, L""},
        {"a number of 17 characters", Switch({{"nom", L"12345678901234567"}}), VAction::JOURNALLED, {}, {},
         bad(L"Значение поля NOM длиннее 16 символов"), L"Значение поля NOM длиннее 16 символов"},
        {"a crossing mark the enumeration lacks is kept", Switch({{"type", L"99"}}), VAction::INSERTED,
         {L"77", L"-1", L"-1", L"12", L"100", L"7", L"12", L"99"}, {}, none, L""},
        {"an empty crossing mark", Switch({{"type", L""}}), VAction::JOURNALLED, {}, {}, bad(L"Ошибочный тип: "),
         L"Ошибочный тип: " + PLACE},
        {"a bad branch", Switch({{"otb", L"x"}}), VAction::JOURNALLED, {}, {}, bad(L"Ошибочный признак отвода: x"),
         L"Ошибочный признак отвода: x" + PLACE},
        {"a bad position", Switch({{"posh", L"1.5"}}), VAction::JOURNALLED, {}, {}, bad(L"Ошибочное положение: 1.5"),
         L"Ошибочное положение: 1.5" + PLACE},
        {"a bad kilometre", Switch({{"km", L""}}), VAction::JOURNALLED, {}, {}, bad(L"Ошибочный километр: "),
         L"Ошибочный километр: " + PLACE},
        {"no metre", Without(Switch({}), "m"), VAction::JOURNALLED, {}, {}, bad(L"Ошибочный метр: NULL"),
         L"Ошибочный метр: NULL" + PLACE},
        // The position is read before the crossing mark: its warning stays with the refusal.
        {"position 0 and a bad crossing mark", Switch({{"posh", L"0"}, {"type", L"x"}}), VAction::JOURNALLED, {},
         {POSITION_UNKNOWN}, bad(L"Ошибочный тип: x"), L"Ошибочный тип: x" + PLACE},
        {"a way without a period", Switch({{"put_nom", L"9"}, {"otb", L"x"}}), VAction::SKIPPED, {}, {}, none, L""},
        {"a direction the run lacks", Switch({{"up_nom", L"77"}}), VAction::JOURNALLED, {}, {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""},
         L"Не удалось определить тип направления 77. Направление не загружено."},
    };
}

} // namespace

TEST(RmnkSwitchRuleTest, TheCodesOfASwitchGiveItsRowOrItsJournalEntry)
{
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportSwitches");
    for (const VSwitchCase& c : SwitchCases())
    {
        const VRmnkRowResult result = MapRmnkRow(step, Settings(VRmnkWayMode::ALL), FieldsOf(c.row));
        EXPECT_EQ(result.action, c.action) << c.what;
        EXPECT_EQ(Texts(result.values), c.values) << c.what;
        // Checked for every action, because a refused row can still carry the warning raised
        // before its refusal.
        EXPECT_EQ(result.warnings, c.warnings) << c.what;
        // The entry and log text of inserted and skipped rows are left unchecked.
        if (c.action == VAction::JOURNALLED)
        {
            EXPECT_EQ(result.entry, c.entry) << c.what << ": " << WStringToUtf8(result.entry.text);
            EXPECT_EQ(result.logText, c.logged) << c.what;
        }
    }
}

TEST(RmnkSwitchRuleTest, TheColumnsOfTheSwitchTable)
{
    // The order matters as much as the names: the values of the rule cases are listed in this same
    // order, with num sixth.
    EXPECT_EQ(RmnkTargetColumns(FindRmnkStep("RMNK_ImportSwitches")),
              (std::vector<std::string>{"tpl_switch_period_id", "enu_side_id", "enu_switch_dir_id", "km", "m", "num",
                                        "enu_point_object_type_id", "enu_cross_mark_id"}));
}

namespace
{

class RmnkSwitchStepTest : public VRmnkStepTest
{
protected:
    // With clearing on, the switches that the fixture already holds for a way must be gone after
    // the import.
    RmnkSwitchStepTest() { context.clearData = true; }

    static VRow Row(const std::string& way, int km, int m)
    {
        // Branch 3 with position 2 is stored as side 1, switch direction 1 and point object type
        // 13.
        return {{"up_nom", "90001"}, {"put_nom", way}, {"otb", "3"},         {"posh", "2"},
                {"type", "5"},       {"km", std::to_string(km)}, {"m", std::to_string(m)}, {"nom", "12"}};
    }

    // The switches: way, side, switch direction, crossing mark, point object type, km, m, [num].
    VRows Switches()
    {
        // The brackets tell an empty number from a missing one: SQL joins NULL to NULL, so "[]"
        // shows that an empty string was stored. Ordering by id gives the order of insertion, and
        // the join shows the way in place of its period.
        return Rows("select p.adm_way_id, s.enu_side_id, s.enu_switch_dir_id, s.enu_cross_mark_id, "
                    "s.enu_point_object_type_id, s.km, s.m, '[' || s.num || ']' from tpl_switch s "
                    "join tpl_switch_period p on p.id = s.tpl_switch_period_id order by s.id");
    }
};

} // namespace

TEST_F(RmnkSwitchStepTest, TheSwitchesOfBothWaysReplaceTheirOldOnes)
{
    // The field is erased, not emptied, since only a missing number raises warning -22.
    VRow noNumber = Row("2", 30, 5);
    noNumber.erase("nom");
    VRow unknownPosition = Row("1", 11, 0);
    unknownPosition["posh"] = "0";
    // A comma is not part of a whole number, so this is the one row of the five that gets refused.
    VRow badMetre = Row("1", 11, 0);
    badMetre["m"] = "1,5";
    // The rows of the two ways are mixed on purpose: way 2 comes between rows of way 1, so
    // clearing again on a return to way 1 would lose its first switch.
    WriteTable("STR", {Row("1", 10, 100), noNumber, unknownPosition, badMetre, Row("2", 31, 7)});
    const VDebugLogCapture log;

    const VRmnkStepResult result = Import(&RMNK_ImportSwitches);

    // The two rows with warnings count as imported; only the bad metre is missing from the four.
    EXPECT_EQ(result.summary, L"стрелок: 4 из 5");
    // Progress counts the refused row as well, so it reaches the total.
    EXPECT_EQ(done, 5u);
    EXPECT_EQ(total, 5u);
    // The fixture's switches of way 1 went with the period's first row.
    EXPECT_EQ(Switches(), (VRows{{L"1001", L"1", L"1", L"5", L"13", L"10", L"100", L"[12]"},
                                 {L"1002", L"1", L"1", L"5", L"13", L"30", L"5", L"[]"},
                                 {L"1001", L"1", L"0", L"5", L"100", L"11", L"0", L"[12]"},
                                 {L"1002", L"1", L"1", L"5", L"13", L"31", L"7", L"[12]"}}));
    // Five rows but two ways: the period is asked for once per way, not once per row or per change
    // of way.
    EXPECT_EQ(periodCalls, 2);
    // No row of the step carries a position.
    EXPECT_EQ(Journalled("select type_bug, code_bug, description, adm_way_id, coalesce(km, -1), coalesce(m, -1), "
                         "entity from srv_report order by id"),
              (VRows{{L"W", L"-22", L"Номер стрелки не существует.", L"1002", L"-1", L"-1", L"str"},
                     {L"W", L"-18", L"Положение стрелки не определено.", L"1001", L"-1", L"-1", L"str"},
                     {L"E", L"-7", L"Ошибочный метр: 1,5", L"1001", L"-1", L"-1", L"str"},
                     {L"I", L"-1", L"Импортировано стрелок: 4 из 5", L"NULL", L"-1", L"-1", L"str"}}));
    // The log names the way by its package number 2, where the journal has the id 1002.
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Номер стрелки не существует. Путь 2, направление 90001."));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Положение стрелки не определено. Путь 1, направление 90001."));
    // A refusal is logged as an error, whereas the rows that were kept with a remark give
    // warnings.
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Ошибочный метр: 1,5. Путь 1, направление 90001."));
}

TEST_F(RmnkSwitchStepTest, ARefusedSwitchIsJournalledWithoutAPosition)
{
    // Both rows pass the mapping, so it is the database that refuses the second, identical one.
    WriteTable("STR", {Row("1", 10, 100), Row("1", 10, 100)});

    EXPECT_EQ(Import(&RMNK_ImportSwitches).summary, L"стрелок: 1 из 2");
    // The coalesce turns NULL into -1, a value that neither the kilometre 10 nor the metre 100 of
    // the row could give.
    const VRows refused = Journalled("select type_bug, coalesce(km, -1), coalesce(m, -1), adm_way_id, sql_string "
                                     "from srv_report where code_bug = -32766");
    // Must stop the test on failure, as the next checks index the first row.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ((VTexts{refused[0][0], refused[0][1], refused[0][2], refused[0][3]}),
              (VTexts{L"E", L"-1", L"-1", L"1001"}));
    // The journal keeps the statement that failed, which lets the refused insert be recognised.
    EXPECT_NE(refused[0][4].find(L"insert into TPL_SWITCH"), std::wstring::npos) << WStringToUtf8(refused[0][4]);
}
