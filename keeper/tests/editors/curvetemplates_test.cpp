/*
 * Checks the templates of the curve pages against the schema and against the handlers that load
 * them. The parameterized test runs each grid's templates with sample keys, and a table test
 * reports grids without a case. A further test walks the selection handlers and makes sure that
 * the grids they load are exactly those of the templates, with enough keys for the placeholders.
 */
#include "keeper/editors/curvehandlers.h"
#include "keeper/editors/curvetemplates.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/editors/templatecheck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// The period's id, its start date and the way's id, as the period handlers hand them over.
const std::vector<std::wstring> PERIOD = {L"1001", L"2000-01-01", L"1001"};
// The curve's id, as the curve handler hands it over.
const std::vector<std::wstring> CURVE = {L"1001"};

// Both lower grids of L"Кривые ОИ" take the period's three keys, while grid 2 of L"Кривые ТОРВ-6"
// takes the single key of a curve.
const std::vector<VTemplateCase> CURVE_CASES = {
    {L"Кривые ТОРВ-6", 1, PERIOD, {L"Ориентация", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)", L"Начало возв. (км)", L"Начало возв. (м)", L"Конец возв. (км)", L"Конец возв. (м)"}},
    {L"Кривые ТОРВ-6", 2, CURVE, {L"Радиус (м)", L"Уровень", L"Износ", L"Ширина колеи", L"Начало (км)", L"Начало (м)", L"Длина (м)", L"Начало возв. (км)", L"Начало возв. (м)", L"Длина возв. (м)"}},
    {L"Кривые ОИ", 1, PERIOD, {L"Отвод", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)", L"Дл. 1-й пер.", L"Дл. 2-й пер.", L"Радиус", L"Износ", L"Ширина колеи"}},
    {L"Кривые ОИ", 2, PERIOD, {L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)", L"Дл. 1-й пер.", L"Дл. 2-й пер.", L"Уровень"}},
};

class CurveTemplatesTest : public ::testing::TestWithParam<VTemplateCase>
{
};

std::wstring Name(const VKeeperGridRef& grid)
{
    // Gives texts such as L"Кривые ОИ #2", used both in traces and as the key for counting loads.
    return std::wstring(grid.owner) + L" #" + std::to_wstring(grid.index);
}

} // namespace

TEST_P(CurveTemplatesTest, RunsOnTheSchema)
{
    CheckGridTemplates(*VAprinfoTestDatabase::Get().Connect(), CurveGridTemplates(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grids, CurveTemplatesTest, ::testing::ValuesIn(CURVE_CASES));

TEST(CurveTemplatesTableTest, NothingGoesUnchecked)
{
    EXPECT_EQ(UncheckedGridTemplates(CurveGridTemplates(), CURVE_CASES), std::vector<std::wstring>{});
}

// Every child of the handlers has templates, and every grid of the templates is loaded by one
// handler only, with as many keys as its templates use.
TEST(CurveHandlersTableTest, ChildrenAreTheGridsOfTheTemplates)
{
    // A multiset keeps duplicates, so a grid loaded by two handlers appears twice and fails the
    // comparison at the end.
    std::multiset<std::wstring> loaded;
    for (const VKeeperSelectionHandler& handler : CurveSelectionHandlers())
        for (const VKeeperChild& child : handler.children)
        {
            SCOPED_TRACE(WStringToUtf8(Name(child.grid)));
            loaded.insert(Name(child.grid));
            const VGridTemplates* templates = FindGridTemplates(CurveGridTemplates(), child.grid.owner, child.grid.index);
            // Has to stop the test on failure, as the pointer is dereferenced next.
            ASSERT_NE(templates, nullptr);
            for (const wchar_t* text : {templates->select, templates->insert, templates->update, templates->remove})
                for (std::size_t key = handler.keys.size(); key < handler.keys.size() + 3; ++key)
                    EXPECT_EQ(std::wstring(text).find(L"$KEY_#" + std::to_wstring(key)), std::wstring::npos) << text;
        }
    const std::multiset<std::wstring> expected = {L"Кривые ТОРВ-6 #1", L"Кривые ТОРВ-6 #2", L"Кривые ОИ #1",
                                                  L"Кривые ОИ #2"};
    EXPECT_EQ(loaded, expected);
}
