#include "baselib/tables/inspectionchoices.h"

#include <gtest/gtest.h>

#include <set>

TEST(InspectionChoices, ListSizesAndUniqueCodes)
{
    const std::pair<const VChoiceList*, std::size_t> lists[] = {
        {&SPLASH_CHOICES, 3},         {&FASTENING_CHOICES, 21}, {&JOINT_BAR_DEFECT_CHOICES, 4},
        {&SLEEPER_CHOICES, 17},       {&DEFECT_PRESENCE_CHOICES, 2}, {&JOINT_KIND_CHOICES, 4},
        {&BALLAST_CHOICES, 3},        {&BOLT_CHOICES, 5},       {&JOINT_BAR_KIND_CHOICES, 3},
        {&TURNED_SLEEPER_CHOICES, 2},
    };
    for (const auto& [list, size] : lists)
    {
        EXPECT_EQ(list->size(), size);
        std::set<std::int32_t> codes;
        for (const VChoice& choice : *list)
        {
            EXPECT_TRUE(codes.insert(choice.code).second) << choice.code;
            EXPECT_NE(choice.code, CHOICE_NONE);
            EXPECT_FALSE(choice.text.empty());
        }
    }
}

TEST(InspectionChoices, OrderAndCodesAsOffered)
{
    ASSERT_EQ(JOINT_KIND_CHOICES.size(), 4u);
    EXPECT_EQ(JOINT_KIND_CHOICES[0].code, -1);
    EXPECT_EQ(JOINT_KIND_CHOICES[0].text, L"Не определено");
    EXPECT_EQ(JOINT_KIND_CHOICES[2].code, 0);
    EXPECT_EQ(*FindChoiceText(JOINT_KIND_CHOICES, 0), L"Болтовой");
    EXPECT_EQ(*FindChoiceText(JOINT_KIND_CHOICES, 1), L"Изолирующий");
    EXPECT_EQ(FindChoiceText(JOINT_KIND_CHOICES, CHOICE_NONE), nullptr);
    EXPECT_EQ(*FindChoiceText(SPLASH_CHOICES, -1), L"Длина выплеска равна или более 10 м");
    EXPECT_EQ(FindChoiceText(SPLASH_CHOICES, 2), nullptr);
    EXPECT_EQ(SLEEPER_CHOICES.back().code, 17);
    EXPECT_EQ(SLEEPER_CHOICES.back().text, L"ЖБ (до 2005)");
    EXPECT_EQ(*FindChoiceText(SLEEPER_CHOICES, 16), L"Комб. решётка");
    EXPECT_EQ(*FindChoiceText(FASTENING_CHOICES, 8), L"Пандрол-350");
    EXPECT_EQ(FASTENING_CHOICES.back().text, L"СБ-3");
    EXPECT_EQ(JOINT_BAR_KIND_CHOICES[2].text, L"Четырехдырная");
}

TEST(InspectionChoices, LookAlikeCharactersKept)
{
    EXPECT_EQ(FASTENING_CHOICES[0].text, std::wstring(L"K") + L"2");
    EXPECT_EQ(FASTENING_CHOICES[0].text[0], L'\x4B');  // Latin K
    EXPECT_EQ(FASTENING_CHOICES[14].text[0], L'\x41A');  // Cyrillic К of "КБ"
    EXPECT_EQ(BOLT_CHOICES[3].text.substr(0, 2), L"6\u2013");
    EXPECT_EQ(BOLT_CHOICES[4].text.substr(0, 4), L"4-х ");
}

TEST(InspectionChoices, PropertiesAndInitialValues)
{
    ASSERT_EQ(JOINT_CHOICE_PROPERTIES.size(), 12u);
    std::size_t presence = 0;
    for (const VChoiceProperty& property : JOINT_CHOICE_PROPERTIES)
    {
        ASSERT_NE(property.choices, nullptr);
        if (property.choices == &DEFECT_PRESENCE_CHOICES)
            ++presence;
        std::int32_t initial = GetInitialChoiceValue(property);
        if (property.startsOnFirst)
            EXPECT_EQ(initial, property.choices->front().code) << property.name;
        else
            EXPECT_EQ(initial, CHOICE_NONE) << property.name;
    }
    EXPECT_EQ(presence, 3u);
    auto find = [](const std::wstring& name) {
        for (const VChoiceProperty& property : JOINT_CHOICE_PROPERTIES)
        {
            if (property.name == name)
                return property;
        }
        throw std::out_of_range("no property");
    };
    EXPECT_EQ(GetInitialChoiceValue(find(L"lost_bolts")), 1);
    EXPECT_EQ(GetInitialChoiceValue(find(L"insuff_excess_ballast")), 1);
    EXPECT_EQ(GetInitialChoiceValue(find(L"ballast_splash")), 0);
    EXPECT_EQ(GetInitialChoiceValue(find(L"gap_type")), CHOICE_NONE);
    EXPECT_EQ(find(L"overlay_type").label, L"Тип накладки");
    EXPECT_EQ(find(L"insuff_excess_ballast").label, L"Недостаточное/избыточное к-во балласта");
}
