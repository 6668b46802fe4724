/*
 * Compares what the selection functions return for each level, from the whole database down to a
 * distance section, with the expected statements, text, kind and way entries. Cases() pairs a
 * finished selection with its expected result, and one parameterised test checks every pair the
 * same way. Section() and Entry() build the input values and the entries that should come out of
 * them. A separate test fixes which direction types count as station directions and how each
 * condition reads as text.
 */
#include "uilib/trees/directionselection.h"

#include <gtest/gtest.h>

namespace
{

// The period is the same for all sections; Entry() does not read it, so it plays no part in the
// expected entries.
VWaySectionValues Section(const std::wstring& way, std::int32_t startKm, float startM, std::int32_t endKm, float endM)
{
    VWaySectionValues values;
    values.wayCode = way;
    values.section.start = VWayCoord(startKm, startM);
    values.section.end = VWayCoord(endKm, endM);
    values.periodStart = L"01.01.2000";
    values.periodEnd = L"31.12.9999";
    return values;
}

// Fields not set here keep their defaults, and the test checks two of those on the entries
// themselves.
VWaySectionEntry Entry(const std::wstring& dir, const VWaySectionValues& values)
{
    VWaySectionEntry entry;
    entry.dirCode = dir;
    entry.wayCode = values.wayCode;
    entry.section = values.section;
    return entry;
}

std::vector<VWaySectionEntry> Entries(const VWaySelection& selection)
{
    std::vector<VWaySectionEntry> entries;
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
        entries.push_back(selection.At(i));
    return entries;
}

// The last value is the direction's type. It comes back unchanged as the kind of the selection,
// even where the condition falls back: types 3 and -1 select as main ways but keep the kinds 3 and
// -1.
const VDirectionValues MAIN_DIRECTION{L"90001", L"Тестовое направление", 0};
const VDirectionValues TYPE_2{L"77", L"Станция", 2};
const VDirectionValues TYPE_3{L"78", L"Парк", 3};
const VDirectionValues NEGATIVE{L"79", L"Прочие", -1};

struct VSelectionCase
{
    const char* title;
    VTreeSelection selection;
    VSelectionStatements statements;
    std::wstring text;
    std::int32_t kind;
    std::vector<VWaySectionEntry> entries;
};

std::vector<VSelectionCase> Cases()
{
    // The three ways go in as way2, way1Late, way1 and must come out by way code first, then by
    // start: way 1 from km 12, way 1 from km 20, way 2 from km 3. Sorting by start alone would put
    // way 2 first.
    const auto way1 = Section(L"1", 12, 100, 15, 0);
    const auto way1Late = Section(L"1", 20, 0, 25, 0);
    const auto way2 = Section(L"2", 3, 0, 9, 0);
    // The text rounds to whole metres, 250.6 to 251 and 0.4 to 0, while the statements and the
    // entry keep the exact 250.6.
    const auto rounded = Section(L"1", 12, 250.6f, 15, 0.4f);
    return {
        {"root", SelectWholeDatabase(), WholeDatabaseStatements(), L"Вся БД", -1, {}},
        {"main_ways", SelectDirectionType(0), DirectionTypeStatements(VDirectionCondition::MainWays), L"Главные пути",
         0, {}},
        {"station_ways", SelectDirectionType(1), DirectionTypeStatements(VDirectionCondition::StationGroup),
         L"Станционные пути", 1, {}},
        {"main_direction_sorted_entries", SelectDirection(MAIN_DIRECTION, {way2, way1Late, way1}),
         DirectionStatements(L"90001", VDirectionCondition::MainWays), L"90001", 0,
         {Entry(L"90001", way1), Entry(L"90001", way1Late), Entry(L"90001", way2)}},
        {"direction_of_type_2", SelectDirection(TYPE_2, {way1}),
         DirectionStatements(L"77", VDirectionCondition::StationDirection), L"77", 2, {Entry(L"77", way1)}},
        {"direction_of_type_3_selects_as_main", SelectDirection(TYPE_3, {}),
         DirectionStatements(L"78", VDirectionCondition::MainWays), L"78", 3, {}},
        {"direction_of_negative_type", SelectDirection(NEGATIVE, {}),
         DirectionStatements(L"79", VDirectionCondition::MainWays), L"79", -1, {}},
        {"way_section_whole_metres", SelectWaySection(MAIN_DIRECTION, rounded),
         WaySectionStatements(L"90001", L"1", VDirectionCondition::MainWays, VWayCoord(12, 250.6f)),
         L"90001-1 12 км 251 м - 15 км 0 м", 0, {Entry(L"90001", rounded)}},
        {"way_section_of_station_direction", SelectWaySection(TYPE_2, way2),
         WaySectionStatements(L"77", L"2", VDirectionCondition::StationDirection, VWayCoord(3, 0)),
         L"77-2 3 км 0 м - 9 км 0 м", 2, {Entry(L"77", way2)}},
        {"distance_section", SelectDistanceSection(TYPE_3, way1),
         DistanceSectionStatements(L"78", L"1", VDirectionCondition::MainWays, VWayCoord(12, 100)),
         L"78-1 12 км 100 м - 15 км 0 м", 3, {Entry(L"78", way1)}},
    };
}

class DirectionSelectionTest : public ::testing::TestWithParam<VSelectionCase>
{
};

TEST_P(DirectionSelectionTest, ItemGivesItsStatementsTextKindAndEntries)
{
    const auto& testCase = GetParam();
    EXPECT_EQ(testCase.selection.statements, testCase.statements);
    EXPECT_EQ(testCase.selection.text, testCase.text);
    EXPECT_EQ(testCase.selection.selection.GetKind(), testCase.kind);
    EXPECT_EQ(Entries(testCase.selection.selection), testCase.entries);
    EXPECT_EQ(testCase.selection.selection.GetName(), L"");
    // Does nothing for the cases without entries; the comparison above has already shown that they
    // are empty.
    for (const auto& entry : Entries(testCase.selection.selection))
    {
        EXPECT_EQ(entry.section.size, 20u);
        EXPECT_FALSE(entry.useRepairProject);
    }
}

// The titles become part of the test names, so they must be unique and hold nothing but ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DirectionSelectionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.title); });

// Only types 1 and 2 take the station condition of a direction.
TEST(DirectionConditionTest, OnlyTypesOneAndTwoAreStationDirections)
{
    // Values on both sides of the pair 1 and 2, so that neither "above zero" nor "2 or more" would
    // pass for the rule.
    const std::vector<std::pair<std::int32_t, VDirectionCondition>> cases = {
        {-1, VDirectionCondition::MainWays},        {0, VDirectionCondition::MainWays},
        {1, VDirectionCondition::StationDirection}, {2, VDirectionCondition::StationDirection},
        {3, VDirectionCondition::MainWays},         {7, VDirectionCondition::MainWays}};
    for (const auto& [type, condition] : cases)
        EXPECT_EQ(DirectionConditionOf(type), condition) << type;
    // Compared to the last character: the brackets and the blank at the end differ between the
    // conditions and are part of the text.
    EXPECT_EQ(DirectionConditionText(VDirectionCondition::StationDirection), L"d.enu_dir_type_id > 0 ");
    EXPECT_EQ(DirectionConditionText(VDirectionCondition::StationGroup), L"(d.enu_dir_type_id > 0) ");
    EXPECT_EQ(DirectionConditionText(VDirectionCondition::MainWays), L"(d.enu_dir_type_id < 0 or d.enu_dir_type_id = 0) ");
}

} // namespace
