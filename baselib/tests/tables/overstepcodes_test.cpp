#include "baselib/tables/overstepcodes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The name-to-code search the overstep model does: the first entry in code order wins.
std::int32_t CodeOfName(const std::wstring& name)
{
    for (const auto& [code, text] : OVERSTEP_SHORT_NAMES)
    {
        if (text == name)
            return code;
    }
    return 0;
}

std::size_t NameCount(const std::wstring& name)
{
    return static_cast<std::size_t>(std::count_if(OVERSTEP_SHORT_NAMES.begin(), OVERSTEP_SHORT_NAMES.end(),
                                                  [&](const auto& entry) { return entry.second == name; }));
}
}

TEST(OverstepShortNames, HoldAllTypesStartingWithTheEmptyName)
{
    ASSERT_EQ(OVERSTEP_SHORT_NAMES.size(), 203u);
    EXPECT_EQ(OVERSTEP_SHORT_NAMES.begin()->first, 0);
    EXPECT_EQ(OVERSTEP_SHORT_NAMES.begin()->second, L"");
    EXPECT_EQ(OVERSTEP_SHORT_NAMES.rbegin()->first, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11);
    EXPECT_EQ(OVERSTEP_SHORT_NAMES.count(12345), 0u);
}

TEST(OverstepShortNames, SampleRows)
{
    const std::pair<std::int32_t, std::wstring> rows[] = {
        {1, L"Уш"},
        {5, L"Пр.лв"},
        {35, L"резерв 35"},
        {72, L"Откл. заз.магн.лв"},
        {96, L"ШК>1546 стр."},
        {108, L"НПК"},
        {1079, L"Пу.л"},
        {10006, L"ПР"},
        {10015, L"Вн.изн.пр."},
        {10080, L"не заданы установленные скорости"},
        {20100, L"УДНг"},
        {16777221, L"Пр.лв."},
        {33554437, L"Пр.лв."},
        {50331654, L"Пр.пр."},
        {67108875, L"П"},
        {83886091, L"П"},
    };
    for (const auto& [code, name] : rows)
        EXPECT_EQ(OVERSTEP_SHORT_NAMES.at(code), name) << code;
}

TEST(OverstepShortNames, VariantValues)
{
    EXPECT_EQ(OVERSTEP_VARIANT_M | 5, 16777221);
    EXPECT_EQ(OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5, 50331653);
    EXPECT_EQ(OVERSTEP_VARIANT_GR | 11, 67108875);
    EXPECT_EQ(OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11, 83886091);
    EXPECT_EQ(83886091 & OVERSTEP_BASE_MASK, 11);
}

TEST(OverstepShortNames, LatinLettersWhereTheyWereWritten)
{
    const std::wstring& curve = OVERSTEP_SHORT_NAMES.at(10083);
    ASSERT_EQ(curve.size(), 7u);
    EXPECT_EQ(curve[0], L'\u0414');  // Cyrillic Д
    EXPECT_EQ(curve[4], L'A');       // Latin A
    EXPECT_EQ(curve[5], L'\u043D');  // Cyrillic н
    EXPECT_EQ(OVERSTEP_SHORT_NAMES.at(20001), L"Pde");
    EXPECT_EQ(CodeOfName(L"Доп.\u0410нп"), 0);  // the same name with a Cyrillic А
    EXPECT_EQ(CodeOfName(curve), 10083);
    // No other name mixes a Latin letter into Cyrillic text.
    for (const auto& [code, name] : OVERSTEP_SHORT_NAMES)
    {
        bool latin = std::any_of(name.begin(), name.end(), [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); });
        bool cyrillic = std::any_of(name.begin(), name.end(), [](wchar_t c) { return c >= 0x400 && c <= 0x4FF; });
        EXPECT_FALSE(latin && cyrillic && code != 10083) << code;
    }
}

TEST(OverstepShortNames, RepeatedNamesGiveTheSmallestCode)
{
    const std::pair<std::wstring, std::int32_t> lookups[] = {
        {L"НПК.л", 106}, {L"Пр ис", 88}, {L"Пу.л", 79}, {L"П", 11}, {L"Пр.лв.", 16777221}, {L"нет такого", 0},
    };
    for (const auto& [name, code] : lookups)
        EXPECT_EQ(CodeOfName(name), code) << code;
    EXPECT_EQ(NameCount(L"П"), 4u);
    EXPECT_EQ(NameCount(L"Пр.лв."), 3u);
    EXPECT_EQ(NameCount(L"Пр.пр."), 3u);
    for (const wchar_t* twice : {L"У", L"Р", L"Рнр", L"Пу.л", L"Пу.пр", L"Пр ис", L"НПК.л", L"НПК.пр", L"Пу.л*",
                                 L"Пу.пр*", L"НПК.л*", L"НПК.пр*"})
        EXPECT_EQ(NameCount(twice), 2u);
}

TEST(OverstepClassifierCodes, HoldFiftyThreeCodes)
{
    ASSERT_EQ(OVERSTEP_CLASSIFIER_CODES.size(), 53u);
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(40), L"090004015839");
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(1), L"090004012176");
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(1080), L"090004016143");
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11), L"090008003006");
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(OVERSTEP_VARIANT_IS | 6), L"090004016138");
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(101), L" 090004000316");
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.count(7), 0u);
    EXPECT_EQ(OVERSTEP_CLASSIFIER_CODES.at(77), OVERSTEP_CLASSIFIER_CODES.at(82));
}

TEST(OverstepClassifierCodes, TwelveDigitsEachAndOnlyKnownTypes)
{
    for (const auto& [code, text] : OVERSTEP_CLASSIFIER_CODES)
    {
        EXPECT_EQ(OVERSTEP_SHORT_NAMES.count(code), 1u) << code;
        std::wstring digits = code == 101 ? text.substr(1) : text;
        EXPECT_EQ(digits.size(), 12u) << code;
        EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            << code;
    }
}
