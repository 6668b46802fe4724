/*
 * Checks the rules that turn one source row of an import step into a target row, a journal entry
 * or a row left out. Each test finds the step by name and hands it to the code under test; where
 * rows are mapped, MapRmnkRow gets them through FieldsOf and the run's lookups through Settings,
 * answered from memory. Section, Point and Kilometre build valid base rows in which a case changes
 * the fields it is about, while way and direction rows are written out in full. The large table
 * fixes the outcome of single rows, and the smaller tests fix the order of the lookups, the target
 * columns and the log text. The tests share constants only, so they can run in any order.
 */
#include "keeper/rmnk/rmnksteps.h"

#include "baselib/text/strlib.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <locale>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using VAction = VRmnkRowResult::VAction;
using namespace rmnkrows;

// A curve break point in plan of way 90001 - 1 with the changes of a case.
VRow Point(VRow changes)
{
    // The base row carries values for both kinds of point, so a case also shows that those of the
    // other kind are dropped. Type 0 keeps riht 650 and shab 1520 and writes urov as null although
    // the row says 3; type 1 keeps urov and writes izn, riht and shab as null. The empty izn
    // becomes null without refusing the row, and so does a riht of "6.5", whereas an unreadable km
    // or m refuses it.
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"type", L"0"},     {"km", L"12"},
                {"m", L"100"},        {"izn", L""},      {"riht", L"650"},   {"shab", L"1520"}, {"urov", L"3"}};
    // Assigning by name replaces a base field or adds one, but can't take one away; a case about
    // an absent field has to go through Without().
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// A non-standard kilometre of way 90001 - 1 with the changes of a case.
VRow Kilometre(VRow changes)
{
    // The kilometre stands in km here, not in begin_km as in a section row. The metres matter as a
    // pair: with end_m changed to 1 the length is 1 - 1 = 0 and the row is journalled as a
    // warning, while begin_m 0 with end_m 1200 is still inserted.
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"km", L"12"}, {"begin_m", L"1"}, {"end_m", L"1200"}};
    // A misspelt name in the changes would add a field of its own and leave the base value in
    // place, so the case would test the plain base row without saying so.
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// One line of the table in Cases(). The cases fill it by position, so a member added or moved here
// shifts the meaning of every brace list below.
struct VRowCase
{
    // The name by which FindRmnkStep finds the rules to apply; the same row can give different
    // results in two steps. Type "2" is ignored by the bolt-hole step but inserted by the sleeper
    // step.
    std::string step;
    // The source fields by name. FieldsOf answers "NULL" for a name that isn't here, which is why
    // a row without begin_km is journalled with the word NULL in place of the value.
    VRow row;
    // ALL lets every known direction through. In the cases MAIN takes directions of type 0,
    // STATION takes type 1 and, for the direction step, also parks of type 2, and type -1 passes
    // neither. CHOSEN takes way 2 of direction 90001, and the direction step compares only the
    // direction's code, as it has no way.
    VRmnkWayMode mode;
    // SKIPPED and IGNORED are kept apart: a row held back by the way filter or by a missing period
    // is SKIPPED, while a bolt-hole row of type "2" passes both and is then IGNORED.
    VAction action;
    // The target row as texts, or the journal entry.
    std::vector<std::wstring> values;
    // Compared as a whole, direction and way included, but only when the action is JOURNALLED. The
    // two codes aren't always filled: a NOM of 17 characters is journalled with direction 90001
    // and an empty way.
    VRmnkJournalEntry entry;
};

// Fills the last place of the cases that expect no journal entry; the test doesn't compare it.
const VRmnkJournalEntry NONE;

// The error entry shared by the refused fields, with code -7. The text is taken as it stands, so a
// caller whose message ends with the way must append that itself. The default codes fit the base
// rows; a case that changes up_nom or put_nom has to pass its own, as the one for way 2 of
// direction 1 does.
VRmnkJournalEntry Bad(const std::wstring& text, const std::wstring& direction = L"90001",
                      const std::wstring& way = L"1")
{
    return {'E', -7, text, direction, way};
}

// Starts with a blank because it is joined straight to the refused value. An empty value therefore
// leaves two blanks in a row, one after the colon and one from here, and the comparison is exact.
// The kilometre step's messages don't carry this ending.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// Builds the table on each call. The test body makes that call, so NONE and WAY are constructed by
// the time they are copied into the cases.
std::vector<VRowCase> Cases()
{
    // The expected refusal of begin_km, with the value quoted exactly as it was read. Leading
    // blanks and one sign are accepted, so " 12" and "+12" both give 12, but nothing may follow
    // the digits, so "12 " and "12.5" are refused. The range is that of a signed 32-bit integer:
    // -2147483648 passes and 2147483648 doesn't.
    const auto km = [](const std::wstring& text) { return Bad(L"Ошибочный начальный километр: " + text + WAY); };
    // Exactly at the limit of the NAME field. Each of these letters takes two bytes in UTF-8, 510
    // in all, so the case passes only if the limit counts characters and not bytes. One more
    // letter makes 256 and the row is journalled.
    const std::wstring cyrillic255(255, L'ж');
    // A warning whose direction and way stay empty although the row names both; the code 77
    // appears only in the text. The way step differs: it reports the same unknown direction as an
    // error with code -32 and fills in the direction.
    const VRmnkJournalEntry unknown77 = {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""};
    // The code tells which check refused the kind: "x" is no number and gives -7, "2" is a number
    // but not a kind the step accepts and gives -18. Neither entry names the direction or the way.
    const auto pointType = [](int code, const std::wstring& text) {
        return VRmnkJournalEntry{'E', code, L"Неверное значение типа точки излома: " + text, L"", L""};
    };
    // The expected values stand in the order of the step's target columns. For a section row, 77,
    // 12, 5, 13, 0, 1 reads as period id 77, from kilometre 12 metre 5 to kilometre 13 metre 0,
    // type 1. Curve points begin with the way's id from WAY_IDS instead, 1001 for way 1 and 1002
    // for way 2, so way 7 has no id and is journalled.
    return {
        // Sleeper types: "1" alone is type 1, every other text type 2.
        {"RMNK_ImportCrossstie", Section({{"type", L"1"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"1"}, NONE},
        {"RMNK_ImportCrossstie", Section({{"type", L"01"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportCrossstie", Section({{"type", L"2"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportCrossstie", Section({{"type", L""}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportCrossstie", Without(Section({}), "type"), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"2"}, NONE},
        {"RMNK_ImportCrossstie", Section({{"end_m", L"x"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, Bad(L"Ошибочный конечный метр: x" + WAY)},
        {"RMNK_ImportCrossstie", Section({{"up_nom", L"77"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, unknown77},
        {"RMNK_ImportCrossstie", Section({{"up_nom", L"10"}}), VRmnkWayMode::MAIN, VAction::SKIPPED, {}, NONE},
        // Curve break points: the way's id, the kind, the place, the values of their kind.
        {"RMNK_ImportCrvPoints", Point({}), VRmnkWayMode::ALL, VAction::INSERTED,
         {L"1001", L"12", L"100", L"NULL", L"650", L"1520", L"0", L"NULL", L"0", L"0"}, NONE},
        {"RMNK_ImportCrvPoints", Point({{"izn", L"abc"}, {"riht", L"6.5"}, {"shab", L" 1520"}}), VRmnkWayMode::ALL, VAction::INSERTED,
         {L"1001", L"12", L"100", L"NULL", L"NULL", L"1520", L"0", L"NULL", L"0", L"0"}, NONE},
        {"RMNK_ImportCrvPoints", Point({{"type", L"1"}, {"urov", L"12,5"}}), VRmnkWayMode::ALL, VAction::INSERTED,
         {L"1001", L"12", L"100", L"NULL", L"NULL", L"NULL", L"1", L"12.5", L"0", L"0"}, NONE},
        {"RMNK_ImportCrvPoints", Point({{"type", L"1"}, {"urov", L"1,2,3"}}), VRmnkWayMode::ALL, VAction::INSERTED,
         {L"1001", L"12", L"100", L"NULL", L"NULL", L"NULL", L"1", L"NULL", L"0", L"0"}, NONE},
        {"RMNK_ImportCrvPoints", Without(Point({{"type", L"1"}}), "urov"), VRmnkWayMode::ALL, VAction::INSERTED,
         {L"1001", L"12", L"100", L"NULL", L"NULL", L"NULL", L"1", L"NULL", L"0", L"0"}, NONE},
        {"RMNK_ImportCrvPoints", Point({{"type", L"1"}, {"urov", L"-7"}, {"put_nom", L"2"}}), VRmnkWayMode::ALL, VAction::INSERTED,
         {L"1002", L"12", L"100", L"NULL", L"NULL", L"NULL", L"1", L"-7", L"0", L"0"}, NONE},
        // A kind that is no number is refused before the place is read, one out of range after it.
        {"RMNK_ImportCrvPoints", Point({{"type", L"x"}, {"km", L"y"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, pointType(-7, L"x")},
        {"RMNK_ImportCrvPoints", Point({{"type", L"2"}, {"km", L"y"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         Bad(L"Ошибочный километр: y" + WAY)},
        {"RMNK_ImportCrvPoints", Point({{"type", L"2"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, pointType(-18, L"2")},
        {"RMNK_ImportCrvPoints", Point({{"m", L"1,5"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, Bad(L"Ошибочный метр: 1,5" + WAY)},
        {"RMNK_ImportCrvPoints", Point({{"put_nom", L"7"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'E', -17, L"Не удалось определить ID пути 7 направления 90001", L"90001", L"7"}},
        {"RMNK_ImportCrvPoints", Point({{"up_nom", L"77"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, unknown77},
        {"RMNK_ImportCrvPoints", Point({}), VRmnkWayMode::CHOSEN, VAction::SKIPPED, {}, NONE},
        // Non-standard kilometres.
        {"RMNK_ImportKm", Kilometre({}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"1", L"1200", L"NULL"}, NONE},
        {"RMNK_ImportKm", Kilometre({{"begin_m", L"abc"}, {"end_m", L"x"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         Bad(L"Ошибочный начальный метр: abc")},
        {"RMNK_ImportKm", Kilometre({{"km", L"x"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, Bad(L"Ошибочный номер километра: x")},
        {"RMNK_ImportKm", Without(Kilometre({}), "end_m"), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, Bad(L"Ошибочный конечный метр: NULL")},
        // The schema holds no kilometre of length 0; one starting before its first metre is left to the server.
        {"RMNK_ImportKm", Kilometre({{"end_m", L"1"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {},
         {'W', -7, L"Несуществующий километр 12 не загружен: длина 0 не допускается схемой БД", L"90001", L"1"}},
        {"RMNK_ImportKm", Kilometre({{"begin_m", L"0"}}), VRmnkWayMode::ALL, VAction::INSERTED, {L"77", L"12", L"0", L"1200", L"NULL"}, NONE},
        {"RMNK_ImportKm", Kilometre({{"put_nom", L"9"}, {"km", L"x"}}), VRmnkWayMode::ALL, VAction::SKIPPED, {}, NONE},
        {"RMNK_ImportKm", Kilometre({{"up_nom", L"77"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, {}, unknown77},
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

// Runs the whole table in one test. The checks are EXPECT, so one wrong row doesn't hide the
// results of those after it.
TEST(RmnkRowRuleTest, EveryRowGivesItsTargetRowOrItsJournalEntry)
{
    // The returned vector lives until the loop ends. That matters because FieldsOf keeps a
    // reference to the case's row and doesn't copy it.
    for (const VRowCase& c : Cases())
    {
        const VRmnkRowResult result = MapRmnkRow(FindRmnkStep(c.step), Settings(c.mode), FieldsOf(c.row));
        // Names the failing case, since all of them share the same lines of code. Rows without a
        // begin_km, such as points, kilometres, ways and directions, show NULL after the slash.
        const std::string label = c.step + " mode " + std::to_string(static_cast<int>(c.mode)) + " row " +
                                  WStringToUtf8(FieldsOf(c.row)("up_nom") + L"/" + FieldsOf(c.row)("begin_km"));
        EXPECT_EQ(result.action, c.action) << label;
        // Checked for every action, so a row that isn't inserted must also come back without
        // values. The texts are made in the classic locale: the source's urov "12,5" is expected
        // as "12.5", and a null field as "NULL".
        EXPECT_EQ(Texts(result.values), c.values) << label;
        // The journal text is added to the message in UTF-8 so that a mismatch shows what the rule
        // really wrote.
        if (c.action == VAction::JOURNALLED)
            EXPECT_EQ(result.entry, c.entry) << label << ": " << WStringToUtf8(result.entry.text);
    }
}

// Fixes the order of the checks by watching which of them reaches the period lookup. The order can
// be seen in the results too: a row of way 9, which has no period, is skipped even if its category
// is unreadable, because its fields are never read.
TEST(RmnkRowRuleTest, ThePeriodIsAskedAfterTheDirectionAndTheFilterAndBeforeTheFields)
{
    // Settings keeps this address in its period lookup, so the vector has to outlive the three
    // runs. All of them write to it, and it holds the lookups of the whole test.
    std::vector<std::wstring> asked;
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportWayCat");
    const VRow unknown = Section({{"up_nom", L"77"}});
    // Direction 10 is a known station, so in mode MAIN it gets past the direction check and is
    // stopped by the filter.
    const VRow station = Section({{"up_nom", L"10"}});
    // Way 4 gets a period from the fixture, unlike way 9, so the row goes on to its fields and is
    // refused there for its kilometre.
    const VRow badKm = Section({{"begin_km", L"x"}, {"put_nom", L"4"}});
    MapRmnkRow(step, Settings(VRmnkWayMode::MAIN, &asked), FieldsOf(unknown));
    MapRmnkRow(step, Settings(VRmnkWayMode::MAIN, &asked), FieldsOf(station));
    // Has to stand before the third call, which does ask for a period.
    EXPECT_TRUE(asked.empty());
    MapRmnkRow(step, Settings(VRmnkWayMode::MAIN, &asked), FieldsOf(badKm));
    // Comparing the whole list shows that the period was asked although begin_km is unreadable,
    // and that it was asked only once.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"90001 - 4 APR_WAYCAT"}));
}

// The comparison covers the order as well as the names, because the values of a mapped row are
// matched to these columns by position. A curve point has the way's id in front where the section
// and kilometre steps have a period id.
TEST(RmnkRowRuleTest, TheTargetColumnsFollowThePeriodAndTheDirection)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"RMNK_ImportDir", {"enu_dir_type_id", "code", "name"}},
        {"RMNK_ImportWay", {"adm_direction_id", "code"}},
        {"RMNK_ImportWayCat", {"apr_waycat_period_id", "start_km", "start_m", "end_km", "end_m", "enu_waycat_id"}},
        {"RMNK_ImportBoltslot",
         {"apr_boltslot_period_id", "start_km", "start_m", "end_km", "end_m", "enu_norma_diameter_id"}},
        {"RMNK_ImportCrossstie",
         {"apr_crosstie_period_id", "start_km", "start_m", "end_km", "end_m", "enu_crosstie_type_id"}},
        {"RMNK_ImportCrvPoints", {"adm_way_id", "km", "m", "izn", "riht", "shab", "ptype", "urov", "rowstamp", "bpd_id"}},
        {"RMNK_ImportKm", {"tpl_nst_km_period_id", "km", "start_m", "end_m", "len"}},
    };
    for (const auto& [step, columns] : cases)
        EXPECT_EQ(RmnkTargetColumns(FindRmnkStep(step)), columns) << step;
}

// The log text is a separate field of the result and may differ from the journal text. For an
// unreadable start metre the journal holds only the refusal, while the log goes on with the way,
// the direction and the kilometre.
TEST(RmnkRowRuleTest, ARefusedRowIsLoggedInTheWordsOfItsStep)
{
    // Step, source row and the exact text expected in the log. Both refusals of a point's type
    // read alike here, although their journal codes differ.
    const std::vector<std::tuple<std::string, VRow, std::wstring>> cases = {
        {"RMNK_ImportKm", Kilometre({{"begin_m", L"abc"}}),
         L"Ошибочный начальный метр: abc. Путь 1, направление 90001, километр №12. Данный километр не загружен."},
        {"RMNK_ImportKm", Kilometre({{"end_m", L"9x"}}),
         L"Ошибочный конечный метр: 9x. Путь 1, направление 90001, километр №12. Данный километр не загружен."},
        // The kilometre that is not read is not named.
        {"RMNK_ImportKm", Kilometre({{"km", L"x"}}),
         L"Ошибочный номер километра: x. Путь 1, направление 90001. Данный километр не загружен."},
        {"RMNK_ImportCrvPoints", Point({{"type", L"x"}}), L"Неверное значение типа: x"},
        {"RMNK_ImportCrvPoints", Point({{"type", L"2"}}), L"Неверное значение типа: 2"},
        // The others log their journal text.
        {"RMNK_ImportCrvPoints", Point({{"km", L"x"}}), L"Ошибочный километр: x Направление-путь: 90001 - 1"},
        {"RMNK_ImportKm", Kilometre({{"end_m", L"1"}}),
         L"Несуществующий километр 12 не загружен: длина 0 не допускается схемой БД"},
        {"RMNK_ImportCrossstie", Section({{"end_m", L"x"}}), L"Ошибочный конечный метр: x Направление-путь: 90001 - 1"},
    };
    for (const auto& [step, row, logged] : cases)
    {
        const VRmnkRowResult result = MapRmnkRow(FindRmnkStep(step), Settings(VRmnkWayMode::ALL), FieldsOf(row));
        // If the row weren't refused, the log text below would be compared all the same, so both
        // differences are reported at once.
        EXPECT_EQ(result.action, VAction::JOURNALLED) << step;
        EXPECT_EQ(result.logText, logged) << step << ": " << WStringToUtf8(result.entry.text);
    }
}
