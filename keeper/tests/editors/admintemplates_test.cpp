/*
 * Checks the SQL templates of the admin grids against a real schema. The table of templates is
 * joined from two sources, and each row of a second table names one grid by caption and index,
 * with sample keys and the column titles it has to show. The parameterized test runs one row at a
 * time over a connection from the shared database fixture. A last test compares the two tables, so
 * that a grid added to the templates without a case is reported.
 */
#include "keeper/editors/admintemplates.h"

#include "keeper/frame/rootgridqueries.h"

#include "keeper/tests/editors/templatecheck.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"

#include <gtest/gtest.h>

namespace
{

// Keys are matched by position: the first value stands for $KEY_#0, the second, a date, for
// $KEY_#1, the third for $KEY_#2. Changing the order would put the date where an id is expected.
const std::vector<std::wstring> PAGE_KEYS = {L"1001", L"2000-01-01", L"1001"};

// The grids of the admin perspective: the frame's two roots, then the family's.
const std::vector<VGridTemplates> TEMPLATES = [] {
    // The root queries are copied first so that the family's can be appended. The two
    // AdminGridTemplates() calls below form one iterator range, so they have to return the same
    // container.
    std::vector<VGridTemplates> table = RootGridQueries();
    table.insert(table.end(), AdminGridTemplates().begin(), AdminGridTemplates().end());
    return table;
}();

const std::vector<VTemplateCase> CASES = {
    {L"Дороги", 0, {}, {L"Код", L"Название"}, false},
    {L"Направления", 0, {}, {L"Код", L"Название", L"Тип"}, false},
    {L"НОД", 0, {L"17"}, {L"Код", L"Название"}},
    {L"Станции", 0, {L"17"}, {L"Код", L"Название", L"Тип", L"НОД"}},
    {L"Дистанции", 0, {L"1001"}, {L"Код", L"Название", L"Тип"}},
    {L"ПЧУ", 0, {L"1001"}, {L"Код", L"Руководитель"}},
    {L"ПД", 0, {L"1001"}, {L"Код", L"Руководитель"}},
    {L"ПДБ", 0, {L"1001"}, {L"Код", L"Руководитель"}},
    {L"Главные пути", 0, {L"90001"}, {L"Код"}},
    {L"Участки дистанций", 1, PAGE_KEYS,
     {L"Дорога", L"Дистанция", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)"}},
    {L"Участки ПЧУ", 1, PAGE_KEYS,
     {L"Дорога", L"Дистанция", L"Подразделение", L"Начало(км)", L"Начало(м)", L"Конец(км)", L"Конец(м)"}},
    {L"Участки ПД", 1, PAGE_KEYS,
     {L"Дорога", L"Дистанция", L"Подразделение", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)"}},
    {L"Участки ПДБ", 1, PAGE_KEYS,
     {L"Дорога", L"Дистанция", L"Подразделение", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)"}},
    {L"Участки станций", 1, PAGE_KEYS,
     {L"Дорога", L"Отделение", L"Станция", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)", L"Ось (км)",
      L"Ось (м)", L"Отображать как", L"Сторона"}},
    {L"Нестандартные километры", 1, PAGE_KEYS, {L"Километр", L"Начальный метр", L"Конечный метр", L"Длина (м)"}},
    {L"Стрелки", 1, PAGE_KEYS,
     {L"Км", L"М", L"Марка крестовины", L"Сторона", L"Направление", L"Номер", L"Отображать как"}},
    {L"Глухие пересечения", 1, PAGE_KEYS, {L"Км", L"М", L"Марка крестовины", L"Номер", L"Отображать как"}},
};

class AdminTemplatesTest : public ::testing::TestWithParam<VTemplateCase>
{
};

TEST_P(AdminTemplatesTest, RunAgainstTheSchema)
{
    auto database = VAprinfoTestDatabase::Get().Connect();
    CheckGridTemplates(*database, TEMPLATES, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grids, AdminTemplatesTest, ::testing::ValuesIn(CASES));

TEST(AdminTemplatesTableTest, EveryGridHasACase)
{
    // The empty list stands first, so a failure prints the grids that lack a case.
    EXPECT_EQ(std::vector<std::wstring>{}, UncheckedGridTemplates(TEMPLATES, CASES));
}

} // namespace
