#include "keeper/rmnk/conversion/simpleconverters.h"

#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

} // namespace

TEST(RmnkSimpleConvertersRuleTest, TheSleeperTypeComesFromGod)
{
    const std::string oldConcrete = "(select id from enu_crosstie_type where name='ЖБ (до 96)')";
    const std::string concrete = "(select id from enu_crosstie_type where name='ЖБ')";
    const std::vector<std::pair<std::map<std::wstring, std::wstring>, std::string>> cases = {
        {{{L"GOD", L"1"}}, oldConcrete}, {{{L"GOD", L"0"}}, concrete},  {{}, concrete},
        {{{L"GOD", L" 1"}}, concrete},   {{{L"GOD", L"2"}}, concrete},
    };
    for (const auto& [god, type] : cases)
    {
        std::map<std::wstring, std::wstring> values = god;
        values.insert({{L"KMN", L"10"}, {L"MN", L"1"}, {L"KMK", L"11"}});
        const VRmnkMappedRow row = MapRmnkExportRow(RmnkCrosstieConverter(), RmnkTestFields(values));
        ASSERT_FALSE(row.skipped);
        EXPECT_EQ(row.values, (std::vector<VRmnkTargetValue>{{L"10", ""},
                                                             {L"1", ""},
                                                             {L"11", ""},
                                                             {std::nullopt, ""},
                                                             {std::nullopt, type},
                                                             {std::nullopt, ""}}))
            << type;
    }
}

TEST(RmnkSimpleConvertersRuleTest, CheckSectionsTakeTheirFourStatistics)
{
    const VRmnkMappedRow row = MapRmnkExportRow(
        RmnkCheckSectionConverter(), RmnkTestFields({{L"KMN", L"1"}, {L"MN", L"2"}, {L"KMK", L"3"}, {L"MK", L"4"},
                                             {L"MO_S", L"1520.5"}, {L"MO_U", L"-1"}, {L"SKO_U", L"0.5"}}));
    EXPECT_EQ(row.values, (std::vector<VRmnkTargetValue>{{std::nullopt, ""},
                                                         {L"1", ""},
                                                         {L"2", ""},
                                                         {L"3", ""},
                                                         {L"4", ""},
                                                         {L"1520.5", ""},
                                                         {L"-1", ""},
                                                         {std::nullopt, ""},
                                                         {L"0.5", ""}}));
}

class RmnkSimpleConvertersTest : public VRmnkConversionTest
{
protected:
    VRows Crossties() { return Stored("apr_crosstie", "t.start_km, t.start_m, t.end_km, t.end_m, t.enu_crosstie_type_id"); }
    VRows CheckSections()
    {
        return Stored("apr_check_sections", "t.start_km, t.start_m, t.avg_width, t.avg_level, t.sko_width, t.sko_level, t.id");
    }
};

TEST_F(RmnkSimpleConvertersTest, SleepersGetTheirTypeAndAMissingUpsLeavesTheJointsAlone)
{
    Export("kv_gb.xml", {With(Section(L"11", 10, 1, 10, 500), "GOD", L"1"), With(Section(L"11", 11, 1, 11, 500), "GOD", L"0"),
                         Section(L"11", 12, 1, 12, 500)});
    Export("kv_ku.xml", {With(With(Section(L"11", 13, 1, 13, 500), "MO_S", L"1521"), "SKO_U", L"1.5")});
    const VRows joints = Stored("apr_cham_joint", "t.id, t.start_km");
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Crossties(), (VRows{{L"10", L"1", L"10", L"500", L"1"},
                                  {L"11", L"1", L"11", L"500", L"2"},
                                  {L"12", L"1", L"12", L"500", L"2"}}));
    const VRows sections = CheckSections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(std::vector<std::wstring>(sections[0].begin(), sections[0].end() - 1),
              (std::vector<std::wstring>{L"13", L"1", L"1521.00", L"NULL", L"NULL", L"1.5"}));
    EXPECT_EQ(Stored("apr_cham_joint", "t.id, t.start_km"), joints);

    // One statistic changed: the section is replaced.
    Export("kv_ku.xml", {With(With(Section(L"11", 13, 1, 13, 500), "MO_S", L"1521"), "SKO_U", L"1.75")});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    const VRows replaced = CheckSections();
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0][5], L"1.75");
    EXPECT_NE(replaced[0].back(), sections[0].back());
}

// Two sleeper rows of one start: the schema keeps one, the other is refused and the user asked.
TEST_F(RmnkSimpleConvertersTest, ARefusedInsertAsksWhetherToKeepTheRun)
{
    struct VCase
    {
        int answer;
        VRmnkConversionOutcome outcome;
    };
    // The sleepers alone: the kinds whose files are missing have lines of their own.
    context.entities.assign(13, false);
    context.entities[4] = true;
    for (const VCase& c : {VCase{wxNO, VRmnkConversionOutcome::ROLLED_BACK}, VCase{wxYES, VRmnkConversionOutcome::COMMITTED}})
    {
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        Export("kv_gb.xml", {With(Section(L"11", 10, 1, 10, 500), "GOD", L"1"), With(Section(L"11", 10, 1, 10, 500), "GOD", L"0"),
                             Section(L"11", 12, 1, 12, 500)});
        const VMeasurementSnapshot before = Snapshot();
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), c.outcome) << boxes.Texts();
        ASSERT_EQ(boxes.GetBoxes().size(), c.answer == wxYES ? 2u : 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text,
                  L"При занесении данных неудачей закончилась 1 операция из 3 [33%]. Сохранить результат конвертации?");
        // The refusal, beside the exports of other kinds the folder lacks.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size() - log.LinesStartingWith(LOG_LEVEL_ERROR, L"Не найден файл ").size(),
                  1u);
        if (c.answer == wxNO)
            EXPECT_EQ(Snapshot(), before);
        else
            EXPECT_EQ(Crossties(), (VRows{{L"10", L"1", L"10", L"500", L"1"}, {L"12", L"1", L"12", L"500", L"2"}}));
    }
}

// A kilometre that is no number fails its select: the row is passed over with a debug line, into
// a period that held no row (whose rows are inserted unconverted) as into one that holds its twin
// candidates, and no refusal is counted.
TEST_F(RmnkSimpleConvertersTest, ARowTheDatabaseCannotCompareIsPassedOver)
{
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311), With({{"PUTGL_ID", L"11"}, {"KMN", L"x"}}, "MN", L"1")});
    context.entities.assign(13, false);
    context.entities[6] = true;
    for (const char* run : {"into an empty period", "into the period of the first run"})
    {
        SCOPED_TRACE(run);
        boxes.Clear();
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Конвертация выполнена", 0), 0u) << boxes.Texts();
        EXPECT_EQ(Stored("apr_cham_joint", "t.id"), (VRows{{L"2001"}}));
        const std::vector<std::wstring> debug = log.LinesOf(LOG_LEVEL_DEBUG);
        EXPECT_EQ(std::count_if(debug.begin(), debug.end(),
                                [](const std::wstring& line) {
                                    return line.rfind(L"ERROR: bad sql_sel. Query=\"", 0) == 0;
                                }),
                  1);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size() - log.LinesStartingWith(LOG_LEVEL_ERROR, L"Не найден файл ").size(),
                  0u);
    }
}
