#include "keeper/rmnk/rmnksteps.h"

#include "baselib/text/strlib.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <locale>
#include <map>
#include <string>
#include <vector>

namespace
{

using VAction = VRmnkRowResult::VAction;
using namespace rmnkrows;

struct VRowCase
{
    std::string step;
    VRow row;
    VRmnkWayMode mode;
    VAction action;
    // The target row as texts, or the journal entry.
    std::vector<std::wstring> values;
    VRmnkJournalEntry entry;
};

const VRmnkJournalEntry NONE;

VRmnkJournalEntry Bad(const std::wstring& text, const std::wstring& direction = L"90001",
                      const std::wstring& way = L"1")
{
    return {'E', -7, text, direction, way};
}

const std::wstring WAY = L" Направление-путь: 90001 - 1";

std::vector<VRowCase> Cases()
{
    const auto km = [](const std::wstring& text) { return Bad(L"Ошибочный начальный километр: " + text + WAY); };
    const std::wstring cyrillic255(255, L'ж');
    return {
        // The number rule, on the first field of the bolt-hole step.
        {"RMNK_ImportBoltslot", Section({}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L" 12"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L"+12"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L"-2147483648"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"-2147483648", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L"12.5"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, km(L"12.5")},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L"12 "}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, km(L"12 ")},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L""}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, km(L"")},
        {"RMNK_ImportBoltslot", Without(Section({}), "begin_km"), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, km(L"NULL")},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L"2147483648"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, km(L"2147483648")},
        {"RMNK_ImportBoltslot", Section({{"begin_km", L"+-12"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, km(L"+-12")},
        {"RMNK_ImportBoltslot", Section({{"up_nom", L"1"}, {"put_nom", L"2"}, {"begin_m", L"12a"}}), VRmnkWayMode::ALL,
         VAction::JOURNALLED, {}, Bad(L"Ошибочный начальный метр: 12a Направление-путь: 1 - 2", L"1", L"2")},
        {"RMNK_ImportBoltslot", Section({{"end_km", L"x"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, Bad(L"Ошибочный конечный километр: x" + WAY)},
        {"RMNK_ImportBoltslot", Section({{"end_m", L"x"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, Bad(L"Ошибочный конечный метр: x" + WAY)},
        // The bolt-hole kinds.
        {"RMNK_ImportBoltslot", Section({{"type", L"1"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"1"}, NONE},
        {"RMNK_ImportBoltslot", Section({{"type", L"2"}}), VRmnkWayMode::ALL, VAction::IGNORED, {}, NONE},
        {"RMNK_ImportBoltslot", Section({{"type", L"02"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         Bad(L"Ошибочный тип диаметров отверстий пути: 02" + WAY)},
        {"RMNK_ImportBoltslot", Section({{"type", L"3"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         Bad(L"Ошибочный тип диаметров отверстий пути: 3" + WAY)},
        // Directions the run does not know, in every mode.
        {"RMNK_ImportBoltslot", Section({{"up_nom", L"77"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""}},
        {"RMNK_ImportWayCat", Section({{"up_nom", L"77"}}), VRmnkWayMode::MAIN, VAction::JOURNALLED, {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""}},
        {"RMNK_ImportWayCat", Section({{"up_nom", L"77"}}), VRmnkWayMode::STATION, VAction::JOURNALLED, {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""}},
        {"RMNK_ImportWayCat", Without(Section({}), "up_nom"), VRmnkWayMode::CHOSEN, VAction::JOURNALLED, {},
         {'W', -27, L"Не удалось определить тип направления NULL. Направление не загружено.", L"", L""}},
        // The way filter: main ways, station ways, the chosen way alone.
        {"RMNK_ImportWayCat", Section({{"up_nom", L"10"}}), VRmnkWayMode::MAIN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWayCat", Section({}), VRmnkWayMode::MAIN, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"3"}, NONE},
        {"RMNK_ImportWayCat", Section({}), VRmnkWayMode::STATION, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWayCat", Section({{"up_nom", L"11"}}), VRmnkWayMode::STATION, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWayCat", Section({{"up_nom", L"10"}}), VRmnkWayMode::STATION, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"3"}, NONE},
        {"RMNK_ImportWayCat", Section({{"put_nom", L"2"}}), VRmnkWayMode::CHOSEN, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"3"}, NONE},
        {"RMNK_ImportWayCat", Section({}), VRmnkWayMode::CHOSEN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWayCat", Section({{"up_nom", L"10"}, {"put_nom", L"2"}}), VRmnkWayMode::CHOSEN, VAction::SKIPPED, {}, NONE},
        // A way without a period: left to the lookup, which journals it.
        {"RMNK_ImportWayCat", Section({{"put_nom", L"9"}, {"cat", L"x"}}), VRmnkWayMode::ALL, VAction::SKIPPED, {}, NONE},
        // The way category.
        {"RMNK_ImportWayCat", Section({{"cat", L""}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         Bad(L"Ошибочная категория пути: " + WAY)},
        // Ways: the stored directions, their filter and the length of the code.
        {"RMNK_ImportWay", {{"up_nom", L"90001"}, {"nom", L"3"}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"5", L"3"}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"77"}, {"nom", L"3"}}, VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'E', -32, L"Направление 77 отсутствует в БД", L"77", L""}},
        {"RMNK_ImportWay", {{"up_nom", L"10"}, {"nom", L"3"}}, VRmnkWayMode::MAIN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"10"}, {"nom", L"3"}}, VRmnkWayMode::STATION, VAction::INSERTED, {L"7", L"3"}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"11"}, {"nom", L"3"}}, VRmnkWayMode::STATION, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"1"}, {"nom", L"3"}}, VRmnkWayMode::MAIN, VAction::INSERTED, {L"6", L"3"}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"90001"}, {"nom", L"3"}}, VRmnkWayMode::CHOSEN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"90001"}, {"nom", L"2"}}, VRmnkWayMode::CHOSEN, VAction::INSERTED, {L"5", L"2"}, NONE},
        {"RMNK_ImportWay", {{"up_nom", L"90001"}, {"nom", std::wstring(17, L'7')}}, VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'E', -7, L"Значение поля NOM длиннее 16 символов", L"90001", L""}},
        {"RMNK_ImportWay", {{"up_nom", L"90001"}, {"nom", std::wstring(16, L'ж')}}, VRmnkWayMode::ALL, VAction::INSERTED,
         {L"5", std::wstring(16, L'ж')}, NONE},
        // Directions: the type words, their filter, the chosen direction of any type.
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"парк"}, {"name", L"П"}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"2", L"20", L"П"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"СТАНЦИЯ"}, {"name", L"С"}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"1", L"20", L"С"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Направление"}, {"name", L"Н"}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"0", L"20", L"Н"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Разъезд"}, {"name", L"Р"}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"-1", L"20", L"Р"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"name", L"Р"}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"-1", L"20", L"Р"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Разъезд"}, {"name", L"Р"}}, VRmnkWayMode::STATION, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Парк"}, {"name", L"П"}}, VRmnkWayMode::STATION, VAction::INSERTED, {L"2", L"20", L"П"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Направление"}, {"name", L"Н"}}, VRmnkWayMode::STATION, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Станция"}, {"name", L"С"}}, VRmnkWayMode::MAIN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Парк"}, {"name", L"П"}}, VRmnkWayMode::MAIN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Разъезд"}, {"name", L"Р"}}, VRmnkWayMode::MAIN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"НАПРАВЛЕНИЕ"}, {"name", L"Н"}}, VRmnkWayMode::MAIN, VAction::INSERTED, {L"0", L"20", L"Н"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"90001"}, {"type", L"Станция"}, {"name", L"С"}}, VRmnkWayMode::CHOSEN, VAction::INSERTED, {L"1", L"90001", L"С"}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Направление"}, {"name", L"Н"}}, VRmnkWayMode::CHOSEN, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Парк"}, {"name", cyrillic255}}, VRmnkWayMode::ALL, VAction::INSERTED, {L"2", L"20", cyrillic255}, NONE},
        {"RMNK_ImportDir", {{"up_nom", L"20"}, {"type", L"Парк"}, {"name", cyrillic255 + L"ж"}}, VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'E', -7, L"Значение поля NAME длиннее 255 символов", L"20", L""}},
        {"RMNK_ImportDir", {{"up_nom", std::wstring(17, L'1')}, {"type", L"Парк"}, {"name", L"П"}}, VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'E', -7, L"Значение поля UP_NOM длиннее 16 символов", std::wstring(17, L'1'), L""}},
    };
}

} // namespace

TEST(RmnkRowRuleTest, EveryRowGivesItsTargetRowOrItsJournalEntry)
{
    for (const VRowCase& c : Cases())
    {
        const VRmnkRowResult result = MapRmnkRow(FindRmnkStep(c.step), Settings(c.mode), FieldsOf(c.row));
        const std::string label = c.step + " mode " + std::to_string(static_cast<int>(c.mode)) + " row " +
                                  WStringToUtf8(FieldsOf(c.row)("up_nom") + L"/" + FieldsOf(c.row)("begin_km"));
        EXPECT_EQ(result.action, c.action) << label;
        EXPECT_EQ(Texts(result.values), c.values) << label;
        if (c.action == VAction::JOURNALLED)
            EXPECT_EQ(result.entry, c.entry) << label << ": " << WStringToUtf8(result.entry.text);
    }
}

TEST(RmnkRowRuleTest, ThePeriodIsAskedAfterTheDirectionAndTheFilterAndBeforeTheFields)
{
    std::vector<std::wstring> asked;
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportWayCat");
    const VRow unknown = Section({{"up_nom", L"77"}});
    const VRow station = Section({{"up_nom", L"10"}});
    const VRow badKm = Section({{"begin_km", L"x"}, {"put_nom", L"4"}});
    MapRmnkRow(step, Settings(VRmnkWayMode::MAIN, &asked), FieldsOf(unknown));
    MapRmnkRow(step, Settings(VRmnkWayMode::MAIN, &asked), FieldsOf(station));
    EXPECT_TRUE(asked.empty());
    MapRmnkRow(step, Settings(VRmnkWayMode::MAIN, &asked), FieldsOf(badKm));
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"90001 - 4 APR_WAYCAT"}));
}

TEST(RmnkRowRuleTest, TheTargetColumnsFollowThePeriodAndTheDirection)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"RMNK_ImportDir", {"enu_dir_type_id", "code", "name"}},
        {"RMNK_ImportWay", {"adm_direction_id", "code"}},
        {"RMNK_ImportWayCat", {"apr_waycat_period_id", "start_km", "start_m", "end_km", "end_m", "enu_waycat_id"}},
        {"RMNK_ImportBoltslot",
         {"apr_boltslot_period_id", "start_km", "start_m", "end_km", "end_m", "enu_norma_diameter_id"}},
    };
    for (const auto& [step, columns] : cases)
        EXPECT_EQ(RmnkTargetColumns(FindRmnkStep(step)), columns) << step;
}
