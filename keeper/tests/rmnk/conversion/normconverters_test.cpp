#include "keeper/rmnk/conversion/normconverters.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VValues = std::vector<VRmnkTargetValue>;

// A section from 10 km 1 m to 11 km 1 m with the fields of the case.
std::map<std::wstring, std::wstring> SectionWith(std::map<std::wstring, std::wstring> fields)
{
    fields.insert({{L"KMN", L"10"}, {L"MN", L"1"}, {L"KMK", L"11"}, {L"MK", L"1"}});
    return fields;
}

// The period's place, the section, then the attribute.
VValues SectionValues(const VRmnkTargetValue& attribute)
{
    return {{std::nullopt, ""}, {L"10", ""}, {L"1", ""}, {L"11", ""}, {L"1", ""}, attribute};
}

} // namespace

TEST(RmnkNormConvertersRuleTest, TheLevelNormComesFromTheWholeIdNitText)
{
    const std::vector<std::pair<std::optional<std::wstring>, std::string>> cases = {
        {L"-1", "1"}, {L"1", "3"}, {L"0", "2"}, {L" 1", "2"}, {L"1 ", "2"}, {L"+1", "2"}, {std::nullopt, "2"},
    };
    for (const auto& [idNit, code] : cases)
    {
        std::map<std::wstring, std::wstring> fields;
        if (idNit)
            fields[L"ID_NIT"] = *idNit;
        const VRmnkMappedRow row = MapRmnkExportRow(RmnkNormaLevelConverter(), RmnkTestFields(SectionWith(fields)));
        ASSERT_FALSE(row.skipped) << code;
        EXPECT_EQ(row.values, SectionValues({std::nullopt, code})) << (idNit ? "[" + WStringToUtf8(*idNit) + "]" : "none");
    }
}

TEST(RmnkNormConvertersRuleTest, TheStraightSideIsAlwaysTheLeftOne)
{
    for (const std::map<std::wstring, std::wstring>& fields :
         {std::map<std::wstring, std::wstring>{}, {{L"SIDE", L"1"}}, {{L"ID_NIT", L"1"}}})
    {
        const VRmnkMappedRow row = MapRmnkExportRow(RmnkStraightSideConverter(), RmnkTestFields(SectionWith(fields)));
        ASSERT_FALSE(row.skipped);
        EXPECT_EQ(row.values, SectionValues({std::nullopt, "-1"}));
    }
}

// The enumeration's id of the norm, or a skip that names NORMA's text and the section.
TEST(RmnkNormConvertersRuleTest, AGaugeNormTheEnumerationLacksIsSkippedWithALine)
{
    const VRmnkConverterRule rule = RmnkNormaWidthRule({{1520, L"1"}, {1530, L"3"}});
    struct VCase
    {
        std::optional<std::wstring> norma;
        // The id, or none for a skip.
        std::optional<std::wstring> id;
    };
    for (const VCase& c : {VCase{L"1530", L"3"}, VCase{L"1520", L"1"}, VCase{L"1524", {}}, VCase{L"1520.5", {}},
                           VCase{L"", {}}, VCase{L"abc", {}}, VCase{std::nullopt, {}}})
    {
        std::map<std::wstring, std::wstring> fields;
        if (c.norma)
            fields[L"NORMA"] = *c.norma;
        const VRmnkMappedRow row = rule(RmnkNormaWidthConverter(), RmnkTestFields(SectionWith(fields)));
        const std::string what = c.norma ? WStringToUtf8(*c.norma) : "none";
        ASSERT_EQ(row.skipped, !c.id) << what;
        if (c.id)
            EXPECT_EQ(row.values, SectionValues({*c.id, ""})) << what;
        else
            EXPECT_EQ(row.reason, L"Норма ширины колеи NORMA=\"" + c.norma.value_or(L"NULL") +
                                      L"\" отсутствует в ENU_NORMA_WIDTH: участок 10 км 1 м - 11 км 1 м не загружен");
    }
}

class RmnkNormConvertersTest : public VRmnkConversionTest
{
protected:
    RmnkNormConvertersTest() { context.direction = L"Все направления"; }

    VRows Widths() { return Stored("apr_norma_width", "t.start_km, t.start_m, t.end_km, t.end_m, t.enu_norma_width_id, t.id"); }
    VRows Levels() { return Stored("apr_norma_level", "t.start_km, t.start_m, t.enu_norma_level_id, t.id"); }
    VRows Sides() { return Stored("apr_straight_side", "t.start_km, t.start_m, t.end_km, t.end_m, t.enu_side_id, t.id"); }

    // The ids of the rows made by the run (none of the fixture's), replaced by "new".
    static VRows Marked(VRows rows, const std::vector<std::wstring>& fixtureIds)
    {
        for (std::vector<std::wstring>& row : rows)
            if (std::find(fixtureIds.begin(), fixtureIds.end(), row.back()) == fixtureIds.end())
                row.back() = L"new";
        return rows;
    }
};

// Gauge norms: the fixture's 1520 over km 10 stays, the one over km 11 changes to 1524 and is
// replaced, and 1531, which the enumeration lacks, is skipped with its line on every run, never
// stored; the fixture's 1530 row, no longer exported, goes.
TEST_F(RmnkNormConvertersTest, GaugeNormsAreMatchedByTheirEnumerationId)
{
    Export("kv_nsk.xml", {With(Section(L"11", 10, 0, 11, 0), "NORMA", L"1520"),
                          With(Section(L"11", 11, 0, 12, 0), "NORMA", L"1524"),
                          With(Section(L"11", 12, 0, 12, 500), "NORMA", L"1531"),
                          With(Section(L"13", 1, 0, 2, 0), "NORMA", L"1520")});
    for (int run = 0; run < 2; ++run)
    {
        const VDebugLogCapture log;
        const VMeasurementSnapshot before = Snapshot();
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
        EXPECT_EQ(Marked(Widths(), {L"1001", L"1002", L"1003"}),
                  (VRows{{L"10", L"0", L"11", L"0", L"1", L"1001"}, {L"11", L"0", L"12", L"0", L"2", L"new"}}))
            << run;
        EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_ERROR, L"Норма ширины колеи"),
                  std::vector<std::wstring>{L"Норма ширины колеи NORMA=\"1531\" отсутствует в ENU_NORMA_WIDTH: "
                                            L"участок 12 км 0 м - 12 км 500 м не загружен"})
            << run;
        // Nothing refused: no question.
        EXPECT_EQ(boxes.GetBoxes().back().caption, L"Информация") << boxes.Texts();
        if (run == 1)
        {
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

TEST_F(RmnkNormConvertersTest, LevelNormsAndTheLeftSideConvertAndStay)
{
    copy.Run({"insert into apr_straight_side (id, apr_straight_side_period_id, enu_side_id, start_km, start_m, "
              "end_km, end_m) values (2002, 2001, 1, 14, 1, 14, 101)"});
    Export("kv_uvn.xml", {With(Section(L"11", 10, 0, 12, 0), "ID_NIT", L"1"),
                          With(Section(L"11", 13, 0, 13, 100), "ID_NIT", L"-1"), Section(L"11", 14, 0, 14, 100)});
    Export("kv_ril.xml", {Section(L"11", 13, 1, 13, 501), Section(L"11", 14, 1, 14, 101)});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Marked(Levels(), {L"1001"}),
              (VRows{{L"10", L"0", L"3", L"1001"}, {L"13", L"0", L"1", L"new"}, {L"14", L"0", L"2", L"new"}}));
    // The stored right-side row never matches its left-side export: it is replaced.
    EXPECT_EQ(Marked(Sides(), {L"2001", L"2002"}),
              (VRows{{L"13", L"1", L"13", L"501", L"-1", L"2001"}, {L"14", L"1", L"14", L"101", L"-1", L"new"}}));
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);

    // A row of another side is deleted by every run.
    copy.Run({"insert into apr_straight_side (id, apr_straight_side_period_id, enu_side_id, start_km, start_m, "
              "end_km, end_m) values (2003, 2001, 0, 15, 1, 15, 101)"});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
}

// An export whose rows all belong to the other direction empties the direction's period.
TEST_F(RmnkNormConvertersTest, RowsOfTheOtherDirectionAloneDeleteTheDirectionsSections)
{
    Export("kv_ril.xml", {Section(L"13", 13, 1, 13, 501)});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Sides(), VRows{});
}
