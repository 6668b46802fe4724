/*
 * Compares what the Select functions give for a road, a distance, a route, a single section or all
 * routes with the expected statements, text, name, kind and entries. A table of cases feeds one
 * parameterized test, while separate tests cover section numbers beyond a route and the joining of
 * a route's entries in its statements. The cases and those tests share a two-way route, whose
 * entries are added against way order so that the order of the results is checked too.
 */
#include "uilib/trees/roadselection.h"
#include "uilib/tests/fixtures/waysectionentry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

std::vector<VWaySectionEntry> Entries(const VWaySelection& selection)
{
    std::vector<VWaySectionEntry> entries;
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
        entries.push_back(selection.At(i));
    return entries;
}

const VRoadValues ROAD{L"17", L"Тестовая железная дорога"};
const VDistanceValues DISTANCE{L"ПЧ", L"7", L"Первая дистанция"};

// Way 2 goes in before way 1, yet the cases expect way 1 at index 0 and way 2 at index 1.
VWaySelection TwoWayRoute()
{
    VWaySelection route;
    route.SetName(L"Маршрут");
    route.SetKind(1);
    route.Add(WaySectionEntry(L"90001", L"2", 20, 0, 22, 0));
    route.Add(WaySectionEntry(L"90001", L"1", 10, 1, 13, 950));
    return route;
}

struct VSelectionCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold just ASCII letters,
    // digits and underscores.
    const char* title;
    VTreeSelection selection;
    VSelectionStatements statements;
    std::wstring text;
    std::wstring name;
    // Expected to be -1 unless a whole route is selected; a route keeps the kind it was given, 1
    // or 0 here.
    std::int32_t kind;
    std::vector<VWaySectionEntry> entries;
};

std::vector<VSelectionCase> Cases()
{
    const auto way1 = WaySectionEntry(L"90001", L"1", 10, 1, 13, 950);
    const auto way2 = WaySectionEntry(L"90001", L"2", 20, 0, 22, 0);
    VWaySelection emptyRoute;
    emptyRoute.SetName(L"Пустой");
    emptyRoute.SetKind(0);
    // A distance section is looked up by its start, so way2, from 20 km 0 m, pairs with
    // VWayCoord(20, 0). The empty route has a name and a kind but must give the statements of a
    // default VWaySelection.
    return {
        {"road", SelectRoad(ROAD), RoadStatements(L"17"), L"Тестовая железная дорога", L"", -1, {}},
        {"distance_with_sections", SelectDistance(ROAD, DISTANCE, {way2, way1}), DistanceStatements(L"17", L"7"),
         L"Тестовая железная дорога ПЧ-7", L"", -1, {way1, way2}},
        {"distance_without_sections", SelectDistance(ROAD, DISTANCE, {}), DistanceStatements(L"17", L"7"),
         L"Тестовая железная дорога ПЧ-7", L"", -1, {}},
        {"distance_section", SelectRoadDistanceSection(ROAD, DISTANCE, way2),
         DistanceSectionStatements(L"90001", L"2", std::nullopt, VWayCoord(20, 0)),
         L"Тестовая железная дорога ПЧ-7 90001-2", L"", -1, {way2}},
        {"route", SelectRoute(TwoWayRoute()), RouteStatements(TwoWayRoute()), L"Маршрут", L"Маршрут", 1,
         {way1, way2}},
        {"route_without_entries", SelectRoute(emptyRoute), RouteStatements(VWaySelection()), L"Пустой", L"Пустой",
         0, {}},
        {"route_section", SelectRouteSection(TwoWayRoute(), 1), RouteSectionStatements(way2), L"Маршрут", L"", -1,
         {way2}},
        {"all_routes", SelectAllRoutes(), WholeDatabaseStatements(), L"", L"", -1, {}},
    };
}

class RoadSelectionTest : public ::testing::TestWithParam<VSelectionCase>
{
};

TEST_P(RoadSelectionTest, ItemGivesItsStatementsTextKindAndEntries)
{
    const auto& testCase = GetParam();
    EXPECT_EQ(testCase.selection.statements, testCase.statements);
    EXPECT_EQ(testCase.selection.text, testCase.text);
    EXPECT_EQ(testCase.selection.selection.GetName(), testCase.name);
    EXPECT_EQ(testCase.selection.selection.GetKind(), testCase.kind);
    EXPECT_EQ(Entries(testCase.selection.selection), testCase.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadSelectionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(RouteSelectionTest, SectionBeyondTheRouteThrows)
{
    // Sections count from 0: a route of two ends at 1, so 2 throws, and without sections 0 throws
    // already.
    EXPECT_THROW(SelectRouteSection(TwoWayRoute(), 2), std::out_of_range);
    EXPECT_THROW(SelectRouteSection(VWaySelection(), 0), std::out_of_range);
}

TEST(RouteSelectionTest, RouteStatementsUnionEveryEntryOnce)
{
    const auto selection = SelectRoute(TwoWayRoute());
    const auto count = [](const std::wstring& text, const std::wstring& word) {
        std::size_t found = 0;
        for (auto at = text.find(word); at != std::wstring::npos; at = text.find(word, at + 1))
            ++found;
        return found;
    };
    // Two entries need one joint between them; a second one would mean that an entry was repeated.
    EXPECT_EQ(count(selection.statements.ways, L"union "), 1u);
    EXPECT_EQ(count(selection.statements.tripFiles, L"t.date_trail))) or d.code = "), 1u);
}

} // namespace
