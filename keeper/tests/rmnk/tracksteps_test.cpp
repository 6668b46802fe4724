/*
 * Checks the imports of rail fastenings and of rail types, two steps that share the same section
 * fields and differ in their type table and extra columns. The rule tests map single rows in
 * memory and cover every type code, the spellings of a number and the order of the checks. The
 * step tests write the package tables SCR and RLT, run the import on the test database and compare
 * the stored sections, the summary and the journal.
 */
#include "keeper/rmnk/tracksteps.h"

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

const std::string BRACES = "RMNK_ImportRailsBrace";
const std::string RAILS = "RMNK_ImportRailsSections";

// A refused field of way 90001 - 1.
VRmnkJournalEntry Bad(const std::wstring& text)
{
    // The way appears twice, in the text and in the entry's own fields, so both must agree with
    // the default row.
    return {'E', -7, text + L" Направление-путь: 90001 - 1", L"90001", L"1"};
}

VRmnkRowResult Mapped(const std::string& step, const VRow& row)
{
    return MapRmnkRow(FindRmnkStep(step), Settings(VRmnkWayMode::ALL), FieldsOf(row));
}

// Adds the package rows of a track section and a view of the journal with the place of each entry.
class RmnkTrackStepTest : public VRmnkStepTest
{
protected:
    static VRow Track(const std::string& beginKm, const std::string& type, const std::string& beginM = "5")
    {
        // The section ends in the kilometre where it begins, at metre 900, so the begin metre
        // should stay below that.
        return {{"up_nom", "90001"}, {"put_nom", "1"}, {"begin_km", beginKm}, {"begin_m", beginM},
                {"end_km", beginKm}, {"end_m", "900"}, {"type", type}};
    }

    VRows PositionedJournal()
    {
        database->CommitRetaining(journal);
        return CommittedRows("select type_bug, code_bug, km, m from srv_report order by id");
    }
};

} // namespace

TEST(RmnkTrackRuleTest, EveryPackageCodeGivesTheIdOfItsTypeTable)
{
    // The position in a list is the package code and the text there is the id expected for it:
    // fastening code 2 gives 4, code 10 gives 14, and rail code 3 gives 5. Reordering a list
    // therefore changes what is tested.
    const std::vector<std::pair<std::string, std::vector<std::wstring>>> tables = {
        {BRACES, {L"15", L"7", L"4", L"17", L"18", L"20", L"11", L"10", L"21", L"8", L"14"}},
        {RAILS, {L"1", L"2", L"4", L"5"}},
    };
    for (const auto& [step, ids] : tables)
        for (std::size_t code = 0; code < ids.size(); ++code)
        {
            const VRmnkRowResult result = Mapped(step, Section({{"type", std::to_wstring(code)}}));
            // Has to end the test on a refusal, whose values are empty, before the sixth one is
            // taken below.
            ASSERT_EQ(result.action, VAction::INSERTED) << step << " " << code;
            // Index 5 is the type id, after the period and the four numbers of the section.
            EXPECT_EQ(Texts(result.values).at(5), ids[code]) << step << " " << code;
        }
}

TEST(RmnkTrackRuleTest, ARowGivesItsSectionOrTheFirstRefusedField)
{
    // Empty values mean that the row must be refused; the entry is then compared, and otherwise it
    // stays unused.
    struct VCase
    {
        std::string step;
        VRow row;
        VTexts values;
        VRmnkJournalEntry entry;
    };
    // A number may have a leading blank or plus sign, as " 2" and "+10" show, but not a trailing
    // blank. Fastening codes end at 10 and rail codes at 3, so 11, 4 and -1 are refused. An empty
    // type leaves nothing after the colon, while a missing one is written as NULL. The two zeros
    // at the end of the rail row are its rowstamp and bpd_id.
    const std::vector<VCase> cases = {
        {BRACES, Section({{"type", L" 2"}}), {L"77", L"12", L"5", L"13", L"0", L"4"}, {}},
        {BRACES, Section({{"type", L"+10"}}), {L"77", L"12", L"5", L"13", L"0", L"14"}, {}},
        {BRACES, Section({{"type", L"11"}}), {}, Bad(L"Ошибочный тип: 11")},
        {BRACES, Section({{"type", L"-1"}}), {}, Bad(L"Ошибочный тип: -1")},
        {BRACES, Section({{"type", L"2 "}}), {}, Bad(L"Ошибочный тип: 2 ")},
        {BRACES, Section({{"type", L""}}), {}, Bad(L"Ошибочный тип: ")},
        {BRACES, Without(Section({}), "type"), {}, Bad(L"Ошибочный тип: NULL")},
        // The section is checked first: the type of such a row is not looked at.
        {BRACES, Section({{"end_m", L"x"}, {"type", L"11"}}), {}, Bad(L"Ошибочный конечный метр: x")},
        {RAILS, Section({{"type", L"3"}}), {L"77", L"12", L"5", L"13", L"0", L"5", L"0", L"0"}, {}},
        {RAILS, Section({{"type", L"-1"}}), {}, Bad(L"Ошибочный тип рельсов: -1")},
        {RAILS, Section({{"type", L"4"}}), {}, Bad(L"Ошибочный тип рельсов: 4")},
        {RAILS, Section({{"type", L"x"}}), {}, Bad(L"Ошибочный тип рельсов: x")},
        {RAILS, Section({{"begin_km", L"1.5"}, {"type", L"x"}}), {}, Bad(L"Ошибочный начальный километр: 1.5")},
    };
    for (const VCase& c : cases)
    {
        const VRmnkRowResult result = Mapped(c.step, c.row);
        const std::string label = c.step + " " + WStringToUtf8(FieldsOf(c.row)("type"));
        // The expected action is derived from the values, so a case cannot state the two
        // inconsistently.
        EXPECT_EQ(result.action, c.values.empty() ? VAction::JOURNALLED : VAction::INSERTED) << label;
        EXPECT_EQ(Texts(result.values), c.values) << label;
        if (c.values.empty())
            EXPECT_EQ(result.entry, c.entry) << label << ": " << WStringToUtf8(result.entry.text);
    }
}

TEST(RmnkTrackRuleTest, TheTargetColumnsAreThoseOfTheInserts)
{
    EXPECT_EQ(RmnkTargetColumns(FindRmnkStep(BRACES)),
              (std::vector<std::string>{"apr_rails_brace_period_id", "start_km", "start_m", "end_km", "end_m",
                                        "enu_brace_type_id"}));
    // The rail table takes two columns more than the fastening table, which is why its rows have
    // eight values.
    EXPECT_EQ(RmnkTargetColumns(FindRmnkStep(RAILS)),
              (std::vector<std::string>{"apr_rails_sections_period_id", "start_km", "start_m", "end_km", "end_m",
                                        "enu_rails_type_id", "rowstamp", "bpd_id"}));
}

TEST_F(RmnkTrackStepTest, FasteningTypesGoIntoTheWaysPeriod)
{
    // Code 11 is one past the end of the table and is the only row refused; " 2" shows that the
    // leading blank is accepted from a real table too.
    WriteTable("SCR", {Track("20", "0"), Track("21", "10"), Track("22", "11"), Track("23", " 2")});

    const VRmnkStepResult result = Import(&RMNK_ImportRailsBrace);

    EXPECT_EQ(result.summary, L"типов скреплений: 3 из 4");
    // The type ids 15, 14 and 4 come from the codes 0, 10 and 2. The filter leaves out sections
    // that start before kilometre 20.
    EXPECT_EQ(Rows("select apr_rails_brace_period_id, start_km, start_m, end_km, end_m, enu_brace_type_id "
                   "from apr_rails_brace where start_km >= 20 order by start_km"),
              (VRows{{L"2001", L"20", L"5", L"20", L"900", L"15"},
                     {L"2001", L"21", L"5", L"21", L"900", L"14"},
                     {L"2001", L"23", L"5", L"23", L"900", L"4"}}));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-7", L"Ошибочный тип: 11 Направление-путь: 90001 - 1", L"1001", L""},
                                {L"I", L"-1", L"Импортировано типов скреплений: 3 из 4", L"NULL", L""}}));
}

TEST_F(RmnkTrackStepTest, RailTypesCarryTheImportsStampsAndARefusedOneItsStart)
{
    copy.Run({"alter table apr_rails_sections add constraint apr_rails_sections_test_km check (start_km < 100)"});
    // One row for each outcome: the first is stored, the second passes the mapping but breaks the
    // constraint, and the third fails on its type.
    WriteTable("RLT", {Track("20", "2"), Track("123", "3", "450"), Track("21", "-1")});

    EXPECT_EQ(Import(&RMNK_ImportRailsSections).summary, L"типов рельсов: 1 из 3");
    EXPECT_EQ(Rows("select apr_rails_sections_period_id, start_km, enu_rails_type_id, rowstamp, bpd_id "
                   "from apr_rails_sections where start_km >= 20"),
              (VRows{{L"2001", L"20", L"4", L"0", L"0"}}));
    // Only the insert refused by the database carries its start, 123 and 450. The bad type is
    // journalled without a place, although its section was readable.
    EXPECT_EQ(PositionedJournal(), (VRows{{L"E", L"-32766", L"123", L"450"},
                                          {L"E", L"-7", L"NULL", L"NULL"},
                                          {L"I", L"-1", L"NULL", L"NULL"}}));
}
