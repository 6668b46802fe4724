#include "keeper/editors/speedtemplates.h"

#include "keeper/editors/speedhandlers.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/editors/handlercheck.h"
#include "keeper/tests/editors/templatecheck.h"

#include <gtest/gtest.h>

namespace
{

const std::vector<std::wstring> COORDINATES = {L"Начало (км)", L"Начало (м)", L"Конец (км)", L"Конец (м)"};

std::vector<std::wstring> Section(std::vector<std::wstring> more)
{
    std::vector<std::wstring> captions = COORDINATES;
    captions.insert(captions.end(), more.begin(), more.end());
    return captions;
}

// The keys are ids of the fixture: the periods of way "1", repair project 5002 and its train row.
const std::vector<VTemplateCase> SPEED_CASES = {
    {L"Скорости по приказу", 1, {L"1001", L"2000-01-01", L"1001"}, Section({L"Пасс", L"Груз", L"Прж"})},
    {L"Временные ограничения", 1, {L"1001", L"2024-01-01", L"1001"}, Section({L"Пасс", L"Груз", L"Прж", L"Причина"})},
    {L"Скорости по приказу (скоростные поезда)",
     1,
     {L"1001", L"2000-01-01", L"1001"},
     Section({L"Скорость (км/ч)"})},
    {L"Планируемые скорости", 1, {L"1", L"Вариант"}, Section({L"Пасс", L"Груз"})},
    {L"Ремонты", 1, {L"5002", L"2023-07-01", L"5001", L"10", L"14"}, Section({L"Ск. пасс.", L"Ск. груз."})},
    {L"Ремонты", 2, {L"5002", L"2023-07-01", L"5001", L"10", L"14"}, {L"Тип поезда"}},
    {L"Ремонты", 3, {L"5001", L"10", L"14"}, Section({L"Скорость"})},
    {L"Ремонты", 4, {L"5001", L"2024-04-01", L"5001", L"11", L"12"},
     {L"Км", L"2-й степени", L"3-й степени", L"4-й степени", L"Оценка"}},
    {L"Ремонты", 5, {L"5002", L"2023-07-01", L"5001", L"10", L"14"},
     Section({L"Радиус (м)", L"Возвышение (мм)", L"Норма ШК (мм)", L"1-я переходная (м)", L"2-я переходная (м)",
              L"Ориентация", L"Номер кривой", L"Число радиусов"})},
    {L"Ремонты", 6, {L"5001", L"2024-04-01", L"5001", L"11", L"12"}, Section({L"Нить"})},
    {L"Ремонты", 7, {L"5001", L"2024-04-01", L"5001", L"11", L"12"},
     {L"Координата (км)", L"Координата (м)", L"Профиль (см)"}},
    {L"Ремонты", 8, {L"5001", L"2024-04-01", L"5001", L"11", L"12"},
     {L"Координата (км)", L"Координата (м)", L"Профиль (см)"}},
};

class SpeedTemplatesTest : public ::testing::TestWithParam<VTemplateCase>
{
};

} // namespace

TEST_P(SpeedTemplatesTest, RunOnTheSchema)
{
    const std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    CheckGridTemplates(*database, SpeedGridTemplates(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grids, SpeedTemplatesTest, ::testing::ValuesIn(SPEED_CASES));

TEST(SpeedTemplatesTableTest, EveryGridIsChecked)
{
    EXPECT_EQ(UncheckedGridTemplates(SpeedGridTemplates(), SPEED_CASES), std::vector<std::wstring>());
}

TEST(SpeedTemplatesTableTest, EveryHandlerChildHasTemplatesAndItsKeys)
{
    CheckSelectionHandlers(SpeedSelectionHandlers(), SpeedGridTemplates());
}
