#include "keeper/editors/stationtemplates.h"

#include "keeper/editors/stationhandlers.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/editors/handlercheck.h"
#include "keeper/tests/editors/templatecheck.h"

#include <gtest/gtest.h>

namespace
{

// The keys are ids of the fixture: station "123", its parks "Парк А" and "Парк Б", way "1" of
// "Парк А" and its first binding.
const std::vector<VTemplateCase> STATION_CASES = {
    {L"Парки", 0, {L"1001"}, {L"Имя", L"Тип"}},
    {L"Станционные пути", 0, {L"6001"}, {L"Код", L"Тип"}},
    {L"Объекты ст. путей", 0, {L"8001"}, {L"Имя", L"Тип", L"Длина"}},
    {L"Привязки объектов ст. путей",
     0,
     {L"6001"},
     {L"Км", L"М", L"Объект", L"Отображать как", L"Сторона", L"Высота апр. (см)"}},
    {L"Нестандартные пикеты", 0, {L"6002"}, {L"Километр", L"Пикет", L"Длина"}},
    {L"Функции привязки", 0, {L"6001"}, {L"Функция привязки"}},
};

class StationTemplatesTest : public ::testing::TestWithParam<VTemplateCase>
{
};

} // namespace

TEST_P(StationTemplatesTest, RunOnTheSchema)
{
    const std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    CheckGridTemplates(*database, StationGridTemplates(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grids, StationTemplatesTest, ::testing::ValuesIn(STATION_CASES));

TEST(StationTemplatesTableTest, EveryGridIsChecked)
{
    EXPECT_EQ(UncheckedGridTemplates(StationGridTemplates(), STATION_CASES), std::vector<std::wstring>());
}

TEST(StationTemplatesTableTest, EveryHandlerChildHasTemplatesAndItsKeys)
{
    CheckSelectionHandlers(StationSelectionHandlers(), StationGridTemplates());
}
