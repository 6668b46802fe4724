/*
 * Checks the select and edit templates of the top grids against the test database, one test for
 * each row of a table of pages. The row gives the grid, the key values to run it with and the
 * captions expected. A separate test compares the two tables, so a template cannot be added
 * without a row here that runs it.
 */
#include "keeper/editors/periodtemplates.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/editors/templatecheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The fixture way "1" of direction "90001".
const std::vector<std::wstring> WAY = {L"1001"};
// The captions shared by most pages. They are not the full column list: the bolt hole grid, for
// one, also keeps an id in column 2, which is hidden.
const std::vector<std::wstring> PERIOD_CAPTIONS = {L"Дата начала", L"Дата конца"};

// Pages whose top grid is not a plain list of periods spell out their own captions. Objects of one
// file are initialised from top to bottom, so the two constants used here have to stay above the
// table.
const std::vector<VTemplateCase> PERIOD_CASES = {
    {L"Участки дистанций", 0, WAY, PERIOD_CAPTIONS},
    {L"Участки ПЧУ", 0, WAY, PERIOD_CAPTIONS},
    {L"Участки ПД", 0, WAY, PERIOD_CAPTIONS},
    {L"Участки ПДБ", 0, WAY, PERIOD_CAPTIONS},
    {L"Участки станций", 0, WAY, PERIOD_CAPTIONS},
    {L"Скорости по приказу", 0, WAY, PERIOD_CAPTIONS},
    {L"Временные ограничения", 0, WAY, PERIOD_CAPTIONS},
    {L"Планируемые скорости", 0, WAY, {L"Вариант", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)"}},
    {L"Ширина колеи в прямых", 0, WAY, PERIOD_CAPTIONS},
    {L"Возвышение в прямых", 0, WAY, PERIOD_CAPTIONS},
    {L"Категория", 0, WAY, PERIOD_CAPTIONS},
    {L"Класс пути", 0, WAY, PERIOD_CAPTIONS},
    {L"Нестандартные километры", 0, WAY, PERIOD_CAPTIONS},
    {L"Опорные отметки профиля", 0, WAY, PERIOD_CAPTIONS},
    {L"Контрольные участки", 0, WAY, PERIOD_CAPTIONS},
    {L"Тип шпал", 0, WAY, PERIOD_CAPTIONS},
    {L"Переезды", 0, WAY, PERIOD_CAPTIONS},
    {L"Тип рельсов", 0, WAY, PERIOD_CAPTIONS},
    {L"Тип скреплений", 0, WAY, PERIOD_CAPTIONS},
    {L"Бесстыковые пути", 0, WAY, PERIOD_CAPTIONS},
    {L"Ремонты", 0, WAY, {L"Тип", L"Начало работ", L"Окончание работ", L"Категория до", L"Категория после", L"Скорость до", L"Рук. уклон", L"ПМС", L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)"}},
    {L"Класс линии", 0, WAY, {L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)", L"Класс", L"Специализация"}},
    {L"Участки мостов", 0, WAY, PERIOD_CAPTIONS},
    {L"Участки туннелей", 0, WAY, PERIOD_CAPTIONS},
    {L"Диаметр отверстий в рельсах", 0, WAY, PERIOD_CAPTIONS},
    {L"Рихтовочная нить", 0, WAY, PERIOD_CAPTIONS},
    {L"Грузонапряженность", 0, WAY, PERIOD_CAPTIONS},
    {L"Стрелки", 0, WAY, PERIOD_CAPTIONS},
    {L"Глухие пересечения", 0, WAY, PERIOD_CAPTIONS},
    {L"Уравнительные приборы", 0, WAY, PERIOD_CAPTIONS},
    {L"Изолирующие стыки", 0, WAY, PERIOD_CAPTIONS},
    {L"Скорости по приказу (скоростные поезда)", 0, WAY, {L"Дата начала", L"Дата конца", L"Тип поезда"}},
    {L"RFID метки", 0, WAY, PERIOD_CAPTIONS},
    {L"Объекты на профиле", 0, WAY, PERIOD_CAPTIONS},
    {L"Земляное полотно", 0, WAY, PERIOD_CAPTIONS},
    {L"ГНСС", 0, WAY, PERIOD_CAPTIONS},
    {L"Кривые ТОРВ-6", 0, WAY, PERIOD_CAPTIONS},
    {L"Кривые ОИ", 0, WAY, PERIOD_CAPTIONS},
    {L"Точки излома кривых (план)", 0, WAY, {L"Координата (км)", L"Координата (м)", L"Износ", L"Радиус", L"ШК"}},
    {L"Точки излома кривых (уровень)", 0, WAY, {L"Координата (км)", L"Координата (м)", L"Уровень"}},
};

// Adds nothing to the base; it gives the suite its name and the type of its parameter.
class PeriodTemplatesTest : public ::testing::TestWithParam<VTemplateCase>
{
};

} // namespace

TEST_P(PeriodTemplatesTest, RunsOnTheSchema)
{
    // The whole template table is passed, and the parameter picks the one entry to check by page
    // and index.
    CheckGridTemplates(*VAprinfoTestDatabase::Get().Connect(), PeriodGridTemplates(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grids, PeriodTemplatesTest, ::testing::ValuesIn(PERIOD_CASES));

TEST(PeriodTemplatesTableTest, HoldsTheTopGridOfEveryPageAndNothingUnchecked)
{
    // The number guards against a page dropped from both tables at once, which the comparison
    // after it could not notice. A new page means raising it, along with the same count in the
    // handler tests.
    EXPECT_EQ(PeriodGridTemplates().size(), 40u);
    EXPECT_EQ(UncheckedGridTemplates(PeriodGridTemplates(), PERIOD_CASES), std::vector<std::wstring>{});
}
