/*
 * Checks how exported switches and test-run sections become database rows, first through the
 * mapping rules alone and then through whole conversion runs. The rule tests feed a row mapper
 * from an in-memory column lookup and compare the values, or the reason a row is skipped. The run
 * tests choose the kinds in the shared context, write export files and may change the database
 * copy, all before Run() is called. They then compare committed rows, logged errors and the
 * closing message. Several run again on the same files and expect an equal snapshot, because an
 * unchanged export must keep the ids of the rows already stored.
 */
#include "keeper/rmnk/conversion/switchtestruns.h"

#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VFieldMap = std::map<std::wstring, std::wstring>;

// The places of the kinds in the check list.
constexpr std::size_t SWITCHES = 1;
constexpr std::size_t JOINTS = 6;
constexpr std::size_t TEST_RUNS = 8;

// The mark's text is bound to the question mark and the database looks up the id. A mark the
// enumeration lacks gives NULL, as the switch marked "гр.пути" shows below, while a mark held
// twice makes the subselect return two rows and so yields no value.
const char CROSS_MARK[] = "(select id from enu_cross_mark where mark = ?)";

// Stands in for an export row: a column missing from the map reads as the text "NULL". A test can
// therefore express an absent value either by leaving the column out or by writing "NULL" itself.
VRmnkExportFields Fields(const VFieldMap& values)
{
    // The map is captured by value, so the lookup stays usable however long the caller's map
    // lives.
    return [values](const std::wstring& column) {
        const auto found = values.find(column);
        return found == values.end() ? std::wstring(L"NULL") : found->second;
    };
}

// A switch of the row's codes at 12 km 300 m, number "7", mark "1/11"; a code of none is left out.
VFieldMap SwitchFields(const std::optional<std::wstring>& side, const std::optional<std::wstring>& direction)
{
    // KM, M and NOM also appear in the skip message, so a change here has to be made in the
    // expected reasons as well, which spell out "стрелка 7 (12 км 300 м)".
    VFieldMap fields = {{L"KM", L"12"}, {L"M", L"300"}, {L"NOM", L"7"}, {L"TYPE", L"1/11"}};
    if (side)
        fields[L"H_ID_OTB"] = *side;
    if (direction)
        fields[L"H_ID_POSH"] = *direction;
    return fields;
}

} // namespace

TEST(RmnkSwitchConversionRuleTest, TheCodesGiveTheSideAndTheDirectionOrSkipTheSwitch)
{
    struct VCase
    {
        std::optional<std::wstring> side;
        std::optional<std::wstring> direction;
        // The side and direction ids, or the column and text the skip names.
        std::wstring sideId;
        std::wstring directionId;
        // An empty text means the row has to convert; then the two ids above are compared instead.
        std::wstring skip;
    };
    // Side code 3 gives 1, code 2 gives -1 and the other integers give 0; direction code 2 gives 1
    // and every other integer here gives -1. A leading sign is accepted, so "+2" counts as 2, but
    // a blank on either side is not. 2147483648 is one more than a signed 32-bit integer holds and
    // is refused like any text that is no integer.
    const std::vector<VCase> cases = {
        {L"3", L"2", L"1", L"1", L""},
        {L"1", L"2", L"0", L"1", L""},
        {L"2", L"0", L"-1", L"-1", L""},
        {L"+2", L"1", L"-1", L"-1", L""},
        {L"0", L"5", L"0", L"-1", L""},
        {L"-3", L"-2", L"0", L"-1", L""},
        {L" 2", L"2", L"", L"", L"H_ID_OTB \" 2\""},
        {L"2 ", L"2", L"", L"", L"H_ID_OTB \"2 \""},
        {std::nullopt, L"2", L"", L"", L"H_ID_OTB \"NULL\""},
        {L"", L"2", L"", L"", L"H_ID_OTB \"\""},
        {L"2147483648", L"2", L"", L"", L"H_ID_OTB \"2147483648\""},
        {L"2", L"x", L"", L"", L"H_ID_POSH \"x\""},
        // The side is read first.
        {L"a", std::nullopt, L"", L"", L"H_ID_OTB \"a\""},
    };
    for (const VCase& c : cases)
    {
        const VRmnkMappedRow row = MapRmnkExportRow(RmnkSwitchConverter(), Fields(SwitchFields(c.side, c.direction)));
        const std::wstring what = c.side.value_or(L"(none)") + L"/" + c.direction.value_or(L"(none)");
        if (!c.skip.empty())
        {
            // The assertion ends the whole test on failure, so the reason is never compared for a
            // row that was in fact converted.
            ASSERT_TRUE(row.skipped) << what;
            EXPECT_EQ(row.reason, L"kv_str.xml: стрелка 7 (12 км 300 м) не загружена: " + c.skip + L" не целое число")
                << what;
            // A skipped row has no values worth comparing.
            continue;
        }
        ASSERT_FALSE(row.skipped) << what << row.reason;
        // The order of the values matters, since the comparison goes place by place. Each pairs a
        // text with an SQL expression: an empty expression leaves the text as it is, CROSS_MARK
        // takes the text as its parameter, and the point type is looked up by the fixed number 100
        // and therefore has no text of its own.
        EXPECT_EQ(row.values, (std::vector<VRmnkTargetValue>{
                                  {std::nullopt, ""},
                                  {c.sideId, ""},
                                  {c.directionId, ""},
                                  {L"12", ""},
                                  {L"300", ""},
                                  {L"7", ""},
                                  {std::nullopt, "(select id from enu_point_object_type where number = 100)"},
                                  {L"1/11", CROSS_MARK},
                              }))
            << what;
    }
}

TEST(RmnkSwitchConversionRuleTest, OnlyTheExactBreakTypeBecomesTheMarkOfABreak)
{
    // The comparison is exact: a small first letter or a trailing blank is enough for the text to
    // pass through unchanged as the mark. A missing type stays without a value and does not turn
    // into the text "NULL".
    const std::vector<std::pair<std::optional<std::wstring>, std::optional<std::wstring>>> cases = {
        {L"Гр.пути", L"Обрыв"},   {L"гр.пути", L"гр.пути"}, {L"Гр.пути ", L"Гр.пути "},
        {L"Тупик", L"Тупик"},     {std::nullopt, std::nullopt},
    };
    for (const auto& [type, mark] : cases)
    {
        VFieldMap fields = SwitchFields(L"2", L"2");
        // SwitchFields always fills in a type, so it has to be removed for the case without one to
        // be a real absence.
        fields.erase(L"TYPE");
        if (type)
            fields[L"TYPE"] = *type;
        const VRmnkMappedRow row = MapRmnkExportRow(RmnkSwitchConverter(), Fields(fields));
        ASSERT_FALSE(row.skipped);
        // The mark is the last value of a switch; a value added after it would make this check
        // read the wrong one.
        EXPECT_EQ(row.values.back(), (VRmnkTargetValue{mark, CROSS_MARK})) << type.value_or(L"(none)");
    }
}

TEST(RmnkTestRunConversionRuleTest, TheShortNameNamesTheMachineType)
{
    // White space around the name, tabs and line ends included, and the case of the letters do not
    // matter. Inside, exactly one blank and one digit from 2 to 4 are required: "обкатка  3" with
    // two blanks, "обкатка3" with none and "обкатка 34" all give the empty text, which means no
    // machine type.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L" обкатка 3 ", L"3"}, {L"обкатка 2", L"2"},  {L"ОБКАТКА 4", L"4"}, {L"\tОбкатка 2\r\n", L"2"},
        {L"обкатка 5", L""},    {L"обкатка 1", L""},   {L"обкатка", L""},    {L"обкатка  3", L""},
        {L"обкатка 34", L""},   {L"обкатка3", L""},    {L"", L""},           {L"NULL", L""},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(RmnkMachineType(name), type) << name;
}

TEST(RmnkTestRunConversionRuleTest, ASectionTakesItsWarningsMachineTypeAndItsDates)
{
    const VRmnkTableConverter& converter = RmnkTestRunConverter();
    // The rule is built from a directory of warning codes and their machine types. Code 8 is
    // present with an empty type, which has to end in the same result as a code that is absent.
    const VRmnkConverterRule rule = RmnkTestRunRule({{L"7", L"3"}, {L"8", L""}});
    // The start date carries a time and the end date does not; both have to come out as the bare
    // date, so "2024-07-01T00:00:00" becomes "2024-07-01".
    const VFieldMap section = {{L"KMN", L"13"}, {L"MN", L"1"}, {L"KMK", L"13"}, {L"MK", L"200"}, {L"V", L"40"},
                               {L"DATE_ND", L"2024-07-01T00:00:00"}, {L"DATE_KD", L"2024-07-10"}};
    // Builds the nine expected values in the converter's order. The machine type and the two dates
    // are the ones that vary between cases; the place 13 km 1 m to 13 km 200 m and the speed 40
    // come from the section above.
    const auto values = [](const VRmnkTargetValue& machineType, const std::optional<std::wstring>& start,
                           const std::optional<std::wstring>& end) {
        return std::vector<VRmnkTargetValue>{machineType, {std::nullopt, ""}, {L"13", ""}, {L"1", ""}, {L"13", ""},
                                             {L"200", ""},  {start, ""},      {end, ""},   {L"40", ""}};
    };
    // A missing machine type differs from the ordinary null in the second place by its third
    // member, true. In the run tests below, a section without a type still finds a stored row that
    // has type 3.
    const VRmnkTargetValue none{std::nullopt, "", true};
    struct VCase
    {
        // Laid over the common section, so a change can add a column, like the warning code, or
        // overwrite one, like an end date set to "NULL".
        VFieldMap changes;
        std::vector<VRmnkTargetValue> values;
        std::wstring skip;
    };
    // Code "70" guards against matching by prefix, as the directory holds "7". An end date of
    // "NULL" is a missing value and converts, whereas a text that is no date skips the row:
    // "01.07.2024" has the wrong form, and "2024-02-30" has the right form but names a day that
    // does not exist.
    const std::vector<VCase> cases = {
        {{{L"H_ID_VPRED", L"7"}}, values({L"3", ""}, L"2024-07-01", L"2024-07-10"), L""},
        // A warning whose name gives no type, one the directory lacks, and none.
        {{{L"H_ID_VPRED", L"8"}}, values(none, L"2024-07-01", L"2024-07-10"), L""},
        {{{L"H_ID_VPRED", L"70"}}, values(none, L"2024-07-01", L"2024-07-10"), L""},
        {{}, values(none, L"2024-07-01", L"2024-07-10"), L""},
        {{{L"H_ID_VPRED", L"7"}, {L"DATE_KD", L"NULL"}}, values({L"3", ""}, L"2024-07-01", std::nullopt), L""},
        {{{L"DATE_ND", L"01.07.2024"}}, {}, L"DATE_ND \"01.07.2024\""},
        {{{L"DATE_KD", L"2024-02-30"}}, {}, L"DATE_KD \"2024-02-30\""},
    };
    for (const VCase& c : cases)
    {
        // Every case starts from a fresh copy, so that one case's changes do not leak into the
        // next.
        VFieldMap fields = section;
        for (const auto& [column, text] : c.changes)
            fields[column] = text;
        const VRmnkMappedRow row = rule(converter, Fields(fields));
        if (!c.skip.empty())
        {
            ASSERT_TRUE(row.skipped) << c.skip;
            EXPECT_EQ(row.reason, L"kv_pko.xml: участок обкатки 13 км 1 м - 13 км 200 м не загружен: " + c.skip +
                                      L" не дата");
            continue;
        }
        ASSERT_FALSE(row.skipped) << row.reason;
        EXPECT_EQ(row.values, c.values);
    }
    // The converter's own rule knows no directory.
    EXPECT_EQ(MapRmnkExportRow(converter, Fields(section)).values[0], none);
}

class RmnkSwitchTestRunConversionTest : public VRmnkConversionTest
{
protected:
    // Clears all 13 flags before setting the given ones, so a second call replaces the choice and
    // does not add to it. The index is not checked and has to stay below 13.
    void Only(std::initializer_list<std::size_t> kinds)
    {
        context.entities.assign(13, false);
        for (const std::size_t kind : kinds)
            context.entities[kind] = true;
    }
    // A side or type of none leaves the column out of the exported row altogether, which differs
    // from exporting an empty text. The first argument picks the way: "11" is way 1 of direction
    // 90001, while "13" belongs to direction 90002.
    static VRmnkExportRow Switch(const std::wstring& putgl, const std::wstring& km, const std::wstring& m,
                                 const std::wstring& number, const std::optional<std::wstring>& side,
                                 const std::wstring& direction, const std::optional<std::wstring>& type)
    {
        VRmnkExportRow row = {{"PUTGL_ID", putgl}, {"KM", km}, {"M", m}, {"NOM", number}, {"H_ID_POSH", direction}};
        if (side)
            row.emplace_back("H_ID_OTB", *side);
        if (type)
            row.emplace_back("TYPE", *type);
        return row;
    }
    VRows Switches()
    {
        return Stored("tpl_switch", "t.km, t.m, t.enu_side_id, t.enu_switch_dir_id, t.num, t.enu_point_object_type_id, "
                                    "t.enu_cross_mark_id");
    }
    // A test-run section of the main way "11" with its warning code (none left out).
    static VRmnkExportRow TestRun(int startKm, int startM, int endKm, int endM, const std::wstring& start,
                                  const std::wstring& end, const std::wstring& speed, const std::wstring& warning)
    {
        // With() adds one column at a time to the section. The warning code is appended last and
        // only when it is not empty, so that an empty argument yields a row without the column.
        VRmnkExportRow row = With(With(With(Section(L"11", startKm, startM, endKm, endM), "DATE_ND", start), "DATE_KD", end),
                                  "V", speed);
        if (!warning.empty())
            row.emplace_back("H_ID_VPRED", warning);
        return row;
    }
    // The test runs of a way of direction "90001" by its code, ids last.
    VRows TestRuns(const std::string& way = "1")
    {
        // The dates are cast to ten characters to be compared as "2024-07-01". Sorting by start
        // makes the row order predictable, and the id has to stay the last column because
        // WithoutNewIds looks for it there.
        return CommittedRows("select t.start_km, t.start_m, t.end_km, t.end_m, t.enu_machine_type_id, "
                             "cast(t.start_date as varchar(10)), cast(t.end_date as varchar(10)), t.speed1, t.id "
                             "from apr_testrun t join adm_way w on w.id = t.adm_way_id join adm_direction d on "
                             "d.id = w.adm_direction_id where d.code = '90001' and w.code = '" + way +
                             "' order by t.start_km, t.start_m");
    }
    void WriteWarnings()
    {
        // Code 7 appears twice and its first row counts, giving type 3 and not 2. Code 8 names a
        // machine "7" that is no known type, so it gives none; the row without a code can be found
        // by no section; code 9 gives type 4.
        Export("kv_predupr_spr.xml", {{{"KOD_PREDUPR", L"7"}, {"Small_Naim", L" обкатка 3 "}},
                                      {{"KOD_PREDUPR", L"8"}, {"Small_Naim", L"обкатка 7"}},
                                      {{"KOD_PREDUPR", L"7"}, {"Small_Naim", L"обкатка 2"}},
                                      {{"Small_Naim", L"обкатка 2"}},
                                      {{"KOD_PREDUPR", L"9"}, {"Small_Naim", L"ОБКАТКА 4"}}});
    }
    // The ids of the rows the run made (none of the fixture's test runs 1001 to 1003) as "new".
    static VRows WithoutNewIds(VRows rows)
    {
        // Works on its own copy of the rows, so the caller's rows keep their real ids. Each row
        // must hold at least one column.
        for (std::vector<std::wstring>& row : rows)
            if (row.back() != L"1001" && row.back() != L"1002" && row.back() != L"1003")
                row.back() = L"new";
        return rows;
    }
};

TEST_F(RmnkSwitchTestRunConversionTest, SwitchesAreConvertedByTheirCodesAndKeptByASecondRun)
{
    // The flags, the direction and the export file all have to be in place before Run(), which is
    // called three times below on the same context.
    Only({SWITCHES});
    context.direction = L"Все направления";
    Export("kv_str.xml", {Switch(L"11", L"12", L"300", L"1", L"3", L"2", L"1/11"),
                          Switch(L"11", L"12", L"50", L"2", L"+2", L"1", L"Гр.пути"),
                          Switch(L"11", L"11", L"900", L"3", L"1", L"0", std::nullopt),
                          Switch(L"11", L"14", L"10", L"4", L" 1", L"2", L"1/9"),
                          Switch(L"11", L"14", L"20", L"5", std::nullopt, L"2", L"1/9"),
                          Switch(L"11", L"14", L"100", L"6", L"2", L"5", L"гр.пути"),
                          Switch(L"13", L"1", L"5", L"1", L"3", L"2", L"1/6")});
    // The capture has to exist before the run, because the errors to be checked are logged during
    // it.
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    // The fixture's switches have other point types: none is exported any more.
    EXPECT_EQ(Switches(), (VRows{{L"11", L"900", L"0", L"-1", L"3", L"100", L"NULL"},
                                 {L"12", L"50", L"-1", L"-1", L"2", L"100", L"13"},
                                 {L"12", L"300", L"1", L"1", L"1", L"100", L"4"},
                                 {L"14", L"100", L"-1", L"-1", L"6", L"100", L"NULL"}}));
    // Switch 4 has a blank before its side code and switch 5 has no side code at all. Both are
    // refused with the text that was read, and the run still commits the others.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{
                  L"kv_str.xml: стрелка 4 (14 км 10 м) не загружена: H_ID_OTB \" 1\" не целое число",
                  L"kv_str.xml: стрелка 5 (14 км 20 м) не загружена: H_ID_OTB \"NULL\" не целое число"}));
    // The switch of way "13" is found under the second direction, which shows that rows are shared
    // out by their way id and that this direction is converted too.
    EXPECT_EQ(CommittedRows("select t.km, t.m, t.enu_side_id, t.enu_cross_mark_id from tpl_switch t join "
                            "tpl_switch_period p on p.id = t.tpl_switch_period_id join adm_way w on w.id = p.adm_way_id "
                            "join adm_direction d on d.id = w.adm_direction_id where d.code = '90002'"),
              (VRows{{L"1", L"5", L"1", L"2"}}));
    // The skipped switches 4 and 5 are in none of the counts: of the six switches exported for
    // direction 90001, four are added.
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Конвертация выполнена\n"
                                            L"90001 - 1, TPL_SWITCH: оставлено 0, удалено 8, добавлено 4\n"
                                            L"90002 - 2, TPL_SWITCH: оставлено 0, удалено 0, добавлено 1");

    // The break mark and the rows without a mark are found again: every id stays.
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Конвертация выполнена\n"
                                            L"90001 - 1, TPL_SWITCH: оставлено 4, удалено 0, добавлено 0\n"
                                            L"90002 - 2, TPL_SWITCH: оставлено 1, удалено 0, добавлено 0");

    // The same values in other texts, as the database compares them: the ids stay.
    Export("kv_str.xml", {Switch(L"11", L"012", L"300", L"1 ", L"3", L"2", L"1/11"),
                          Switch(L"11", L"12", L"50", L"2", L"+2", L"1", L"Гр.пути"),
                          Switch(L"11", L"11", L"900", L"3", L"1", L"0", std::nullopt),
                          Switch(L"11", L"14", L"100", L"6", L"2", L"5", L"гр.пути"),
                          Switch(L"13", L"1", L"5", L"1", L"3", L"2", L"1/6")});
    // The kilometre "012" equals the stored 12 as a number, and the number "1 " equals "1" because
    // trailing blanks do not count in the comparison. The two switches refused before are no
    // longer exported, which changes nothing since they were never stored.
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
}

// A number goes to the database as a number only where that changes nothing: a text column keeps
// every other writing of a number as exported, and a second run finds each of them again.
TEST_F(RmnkSwitchTestRunConversionTest, ASwitchNumberIsStoredAsItsExportWritesIt)
{
    Only({SWITCHES});
    // "12", "-3" and "0" read the same after a round trip through an integer. "007", "+2" and "-0"
    // would come back as 7, 2 and 0, "2147483648" does not fit 32 bits, and "1.5" and "-" are no
    // integers, so these have to be kept as text.
    const std::vector<std::wstring> numbers = {L"12", L"-3", L"0", L"007", L"+2", L"-0", L"2147483648", L"1.5", L"-"};
    std::vector<VRmnkExportRow> switches;
    VRows stored;
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        // The metres run 100, 110 and so on up to 180. They keep the nine switches apart and put
        // the query's order by t.m in the same order as the list.
        const std::wstring m = std::to_wstring(100 + 10 * i);
        switches.push_back(Switch(L"11", L"12", m, numbers[i], L"3", L"2", L"1/11"));
        stored.push_back({m, numbers[i]});
    }
    Export("kv_str.xml", switches);
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(CommittedRows("select t.m, t.num from tpl_switch t join tpl_switch_period p on "
                            "p.id = t.tpl_switch_period_id join adm_way w on w.id = p.adm_way_id join adm_direction d "
                            "on d.id = w.adm_direction_id where d.code = '90001' and w.code = '1' order by t.m"),
              stored);
    // Equal stored texts alone would not show that rows are matched again; the unchanged snapshot
    // and the count of nine kept rows do.
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Конвертация выполнена\n"
                                            L"90001 - 1, TPL_SWITCH: оставлено 9, удалено 0, добавлено 0");
}

// A mark the enumeration holds twice, or one too long for it, has no value the database can
// give: those switches are passed over as rows whose values it cannot convert, neither stored
// with some id nor breaking the run, and the others convert.
TEST_F(RmnkSwitchTestRunConversionTest, AMarkThatFindsNoSingleIdPassesItsSwitchOver)
{
    Only({SWITCHES});
    // Must precede the run: with this second row for "1/9" the subselect for that mark no longer
    // gives a single id.
    copy.Run({"insert into enu_cross_mark (id, mark, itype) values (903, '1/9', 3)"});
    Export("kv_str.xml", {Switch(L"11", L"12", L"300", L"1", L"3", L"2", L"1/11"),
                          Switch(L"11", L"12", L"50", L"2", L"3", L"2", L"1/9"),
                          Switch(L"11", L"11", L"900", L"3", L"3", L"2", std::wstring(70, L'x'))});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Конвертация выполнена\n"
                                            L"90001 - 1, TPL_SWITCH: оставлено 0, удалено 8, добавлено 1");
    // The one switch left is the one with mark "1/11". The eight switches stored before are
    // deleted all the same, so a row passed over does not hold back the replacement of the way's
    // rows.
    EXPECT_EQ(Switches(), (VRows{{L"12", L"300", L"1", L"1", L"1", L"100", L"4"}}));
}

// Without "kv_str.xml" the switches are left as they are and the run goes on.
TEST_F(RmnkSwitchTestRunConversionTest, AMissingSwitchFileIsToldAndTheRestConverts)
{
    Only({SWITCHES, JOINTS});
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311)});
    // Read before the run to be compared afterwards; the size check below makes sure that it is
    // not two empty lists that are found equal.
    const VRows switches = Switches();
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Switches(), switches);
    EXPECT_EQ(switches.size(), 8u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), (std::vector<std::wstring>{L"Не найден файл " + folder.GetPath() + L"/kv_str.xml"}));
    // Of the stored joints the export names just the one at 10 km 301 m, so 2001 alone remains.
    // That proves the joints were converted after the switch file was found missing.
    EXPECT_EQ(Stored("apr_cham_joint", "t.id"), (VRows{{L"2001"}}));
}

TEST_F(RmnkSwitchTestRunConversionTest, TestRunsTakeTheirMachineTypesAndReplaceTheWaysOthers)
{
    Only({TEST_RUNS});
    // A test run of the way long past and one of the other way: the first goes, the second stays.
    copy.Run({"insert into apr_testrun (id, adm_way_id, enu_machine_type_id, start_km, start_m, end_km, end_m, "
              "start_date, end_date, speed1) values (1002, 1001, 2, 11, 1, 11, 100, '2001-05-01', '2001-05-31', 40)",
              "insert into apr_testrun (id, adm_way_id, enu_machine_type_id, start_km, start_m, end_km, end_m, "
              "start_date, end_date, speed1) values (1003, 1002, 2, 11, 1, 11, 100, '2001-05-01', '2001-05-31', 40)"});
    // The other way has no section in the export, so this row has to come out of the run
    // unchanged.
    const VRows otherWay = TestRuns("2");
    ASSERT_EQ(otherWay.size(), 1u);
    WriteWarnings();
    // The stored 1001 again without a warning, sections of the types 3, none and 4, one with a
    // date that is none, and one of the other direction.
    Export("kv_pko.xml", {TestRun(12, 101, 12, 401, L"2024-06-01", L"2024-06-30", L"60", L""),
                          TestRun(13, 1, 13, 200, L"2024-07-01T00:00:00", L"2024-07-10T00:00:00", L"40", L"7"),
                          TestRun(14, 1, 14, 100, L"2024-08-01", L"2024-08-02", L"25", L"8"),
                          TestRun(10, 500, 10, 600, L"2024-09-01", L"2024-09-05", L"15", L"9"),
                          TestRun(15, 1, 15, 100, L"01.06.2024", L"2024-06-05", L"15", L"9"),
                          With(With(Section(L"13", 1, 1, 1, 100), "DATE_ND", L"2024-06-01"), "DATE_KD", L"2024-06-02")});
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    // The section at 12 km exports no warning, yet it matches the stored row and keeps both id
    // 1001 and type 3. The one at 14 km has code 8, which gives no type, and is stored with NULL.
    // The old row 1002 is gone, and the section of way "13" is not converted because its direction
    // is not the chosen one.
    EXPECT_EQ(WithoutNewIds(TestRuns()),
              (VRows{{L"10", L"500", L"10", L"600", L"4", L"2024-09-01", L"2024-09-05", L"15", L"new"},
                     {L"12", L"101", L"12", L"401", L"3", L"2024-06-01", L"2024-06-30", L"60", L"1001"},
                     {L"13", L"1", L"13", L"200", L"3", L"2024-07-01", L"2024-07-10", L"40", L"new"},
                     {L"14", L"1", L"14", L"100", L"NULL", L"2024-08-01", L"2024-08-02", L"25", L"new"}}));
    EXPECT_EQ(TestRuns("2"), otherWay);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"kv_pko.xml: участок обкатки 15 км 1 м - 15 км 100 м не загружен: DATE_ND "
                                         L"\"01.06.2024\" не дата"}));

    // The second run also has to find the row whose stored machine type is NULL, or it would be
    // given a new id.
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);

    // With a machine type of its own that differs, the stored section is replaced.
    Export("kv_pko.xml", {TestRun(12, 101, 12, 401, L"2024-06-01", L"2024-06-30", L"60", L"9")});
    // Place, dates and speed are as stored, but code 9 gives type 4 against the stored 3, so the
    // row gets a new id. The other three sections are no longer exported and go.
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(WithoutNewIds(TestRuns()),
              (VRows{{L"12", L"101", L"12", L"401", L"4", L"2024-06-01", L"2024-06-30", L"60", L"new"}}));
}

// Without the warning directory the test runs are left as they are; with a directory of no rows
// too.
TEST_F(RmnkSwitchTestRunConversionTest, TestRunsNeedTheWarningDirectory)
{
    Only({TEST_RUNS, JOINTS});
    Export("kv_pko.xml", {TestRun(13, 1, 13, 200, L"2024-07-01", L"2024-07-10", L"40", L"7")});
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311)});
    const VRows testRuns = TestRuns();
    // There has to be a stored row, otherwise finding the test runs unchanged would prove nothing.
    ASSERT_EQ(testRuns.size(), 1u);
    {
        // The inner block ends this capture before the second run, whose log is not examined.
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  (std::vector<std::wstring>{L"Не найден файл " + folder.GetPath() + L"/kv_predupr_spr.xml"}));
    }
    EXPECT_EQ(TestRuns(), testRuns);
    // The joints are converted in the same run, so the missing directory holds back the test runs
    // alone.
    EXPECT_EQ(Stored("apr_cham_joint", "t.id"), (VRows{{L"2001"}}));

    // The file now exists but holds no rows. Converting with it would turn the section's warning
    // code 7 into no type, so the stored rows are kept as if the file were absent.
    Export("kv_predupr_spr.xml", {});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(TestRuns(), testRuns);
}
