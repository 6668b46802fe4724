#include "baselib/tables/componentnames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::wstring INVALID = L"Некорректное значение";

} // namespace

TEST(ComponentNames, FasteningJointAndFishplate)
{
    struct VCase
    {
        std::wstring (*name)(std::int32_t);
        std::int32_t code;
        std::wstring text;
    };
    const VCase cases[] = {
        {GetFasteningTypeName, 1, L"K2"},
        {GetFasteningTypeName, 8, L"Пандрол-350"},
        {GetFasteningTypeName, 21, L"СБ-3"},
        {GetFasteningTypeName, 0, INVALID},
        {GetFasteningTypeName, 22, INVALID},
        {GetFasteningTypeName, -1, INVALID},
        {GetJointTypeName, -1, L"Не определено"},
        {GetJointTypeName, 0, L"Болтовой"},
        {GetJointTypeName, 1, L"Изолирующий"},
        {GetJointTypeName, 2, L"Сварной"},
        {GetJointTypeName, 3, INVALID},
        {GetFishplateTypeName, -1, L"Не определено"},
        {GetFishplateTypeName, 1, L"Шестидырная"},
        {GetFishplateTypeName, 2, L"Четырехдырная"},
        {GetFishplateTypeName, 0, INVALID},
        {GetFishplateTypeName, 3, INVALID},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(c.name(c.code), c.text) << c.code;
    // The fastening "K2" begins with a Latin K, as the source data spells it.
    EXPECT_EQ(GetFasteningTypeName(1)[0], L'\x4B');
}

TEST(ComponentNames, EverySleeperType)
{
    const std::wstring names[] = {
        L"ЖБ (до 96)", L"ЖБ", L"Дерев.", L"Дерев. сост.", L"Метал.", L"Брусья м/д", L"Брусья м/жб",
        L"Метал. поперечины", L"Брусья п. дерев.", L"Брусья п. дерев. клееные", L"Плиты и блоки жб для пути",
        L"Плиты безбал. мост. полотна", L"Плиты жб стрел.", L"Брусья п. жб", L"Шпалы жб пж.", L"Комб. решётка",
        L"ЖБ (до 2005)"};
    std::int32_t code = 1;
    for (const std::wstring& name : names)
    {
        EXPECT_EQ(GetSleeperTypeName(code), name) << code;
        ++code;
    }
    EXPECT_EQ(GetSleeperTypeName(0), INVALID);
    EXPECT_EQ(GetSleeperTypeName(18), INVALID);
}
