/*
 * Pins the fixed table that pairs a graph type's internal name with the title shown to the user.
 * Two parallel lists spell out the expected rows, and the tests check them as whole lists, row by
 * row in both directions, and against texts that must not be found. The last test ties the table
 * to the layout code by looking up the type of a default-constructed graph.
 */
#include "uilib/charts/graphtyperegistry.h"

#include "baselib/text/strlib.h"
#include "grlib/layout/chartlayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// The rows in the order of the setup's type choice.
const std::vector<std::wstring> typeNames = {
    L"CONSTANT", L"RANGE", L"LINE",        L"SPLINE",  L"POINT",     L"POINT_LINE", L"PICTURES",  L"BARCHART",
    L"SQUARE",   L"STICK", L"POINT_STICK", L"XMARK",   L"XLINE",     L"XTEXT",      L"SECTION",   L"PROF_OBJECTS",
    L"SLOPE",    L"KM",    L"BRIDGES",     L"TUNNELS", L"CROSSINGS", L"BUTTSTRAP",  L"LONG_RAILS"};
// Paired with typeNames by index, so a new type needs an entry at the same position in both lists.
// Index 5, for example, joins POINT_LINE with "Точки соединенные линиями".
const std::vector<std::wstring> typeTitles = {L"Константа",
                                              L"Диапазон",
                                              L"Линия",
                                              L"Сплайн",
                                              L"Точки",
                                              L"Точки соединенные линиями",
                                              L"Изображения",
                                              L"Гистограмма",
                                              L"Прямоугольная область",
                                              L"Вертикальные линии",
                                              L"Вертикальные линии с точками",
                                              L"Метки",
                                              L"Границы",
                                              L"Текст на оси X",
                                              L"Участки",
                                              L"Объекты на профиле",
                                              L"Уклоны",
                                              L"Значки километров",
                                              L"Мосты",
                                              L"Тоннели",
                                              L"Переезды",
                                              L"Накладки",
                                              L"Плети бесстыкового пути"};

} // namespace

TEST(GraphTypeRegistryTest, OffersItsTypesInTheOrderOfTheChoice)
{
    // Comparing the vectors whole checks the order as well as the contents; a type added to the
    // registry fails here until it is listed above.
    EXPECT_EQ(typeNames, VGraphTypeRegistry::GetNames());
    EXPECT_EQ(typeTitles, VGraphTypeRegistry::GetTitles());
    // Each row is found from either side, and no title stands for two types.
    ASSERT_EQ(typeNames.size(), typeTitles.size());
    // Looks up both directions for a row, so a title attached to the wrong name is reported with
    // the text that was looked up.
    for (std::size_t i = 0; i < typeNames.size(); ++i)
    {
        EXPECT_EQ(typeTitles[i], VGraphTypeRegistry::GetTitle(typeNames[i])) << WStringToUtf8(typeNames[i]);
        EXPECT_EQ(typeNames[i], VGraphTypeRegistry::GetName(typeTitles[i])) << WStringToUtf8(typeTitles[i]);
    }
    // A set drops repeated titles, so equal sizes mean they are all different. With a repeated
    // title, GetName could not tell which type was meant.
    EXPECT_EQ(typeTitles.size(), std::set<std::wstring>(typeTitles.begin(), typeTitles.end()).size());
}

// A text that is not in the table yields an empty string in either direction, and lookups are
// exact.
TEST(GraphTypeRegistryTest, TextsOutsideTheTableHaveNoCounterpart)
{
    // The first two rows are real types, which shows that the empty results below are not what the
    // function returns for everything. The others vary the case, add a trailing blank or cut a
    // name short: "POINT_" begins two real names and still matches neither.
    const struct
    {
        const wchar_t *name;
        const wchar_t *title;
    } byName[] = {
        {L"KM", L"Значки километров"},
        {L"LONG_RAILS", L"Плети бесстыкового пути"},
        // Types the chart builder knows but the setup does not offer.
        {L"SIDEWAYS", L""},
        {L"OP_MARKS", L""},
        {L"line", L""},
        {L"LINE ", L""},
        {L"POINT_", L""},
        {L"", L""},
    };
    for (const auto &entry : byName)
        EXPECT_EQ(entry.title, VGraphTypeRegistry::GetTitle(entry.name)) << WStringToUtf8(entry.name);

    // The same rules for titles. "соединённые" with ё is a different text from the table's
    // spelling with е, and "LINE" is a name, so it is not accepted as a title.
    const struct
    {
        const wchar_t *title;
        const wchar_t *name;
    } byTitle[] = {
        {L"Точки соединенные линиями", L"POINT_LINE"}, {L"", L""},     {L"линия", L""}, {L"Линия ", L""},
        {L"Точки соединённые линиями", L""},           {L"LINE", L""},
    };
    // The looked-up title is printed on failure, since the expected value is empty in most rows
    // and would not identify the case.
    for (const auto &entry : byTitle)
        EXPECT_EQ(entry.name, VGraphTypeRegistry::GetName(entry.title)) << WStringToUtf8(entry.title);
}

TEST(GraphTypeRegistryTest, ANewGraphHasATypeTheSetupOffers)
{
    // The title "Линия" belongs to LINE, so that must be the default type. A default outside the
    // table would give an empty title here, and the setup would have no row for a new graph.
    EXPECT_EQ(L"Линия", VGraphTypeRegistry::GetTitle(VGraphLayout().type));
}
