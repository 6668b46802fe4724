#include "baselib/tables/overstepcodes.h"
#include "baselib/tables/overstepgroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct VGroupCase
{
    const char* name;
    const std::unordered_set<std::int32_t>* group;
    std::size_t size;
};

const VGroupCase GROUPS[] = {
    {"MAIN_CATEGORY_CODES", &MAIN_CATEGORY_CODES, 46},
    {"CURVE_CATEGORY_CODES", &CURVE_CATEGORY_CODES, 7},
    {"EXTRA_CATEGORY_CODES", &EXTRA_CATEGORY_CODES, 8},
    {"COUNTED_CODES_436", &COUNTED_CODES_436, 52},
    {"COUNTED_CODES", &COUNTED_CODES, 31},
    {"STATISTIC_CODES", &STATISTIC_CODES, 39},
    {"MEAN_STATISTIC_CODES", &MEAN_STATISTIC_CODES, 19},
    {"SPREAD_STATISTIC_CODES", &SPREAD_STATISTIC_CODES, 19},
    {"SUMMARY_CANTING_CODES", &SUMMARY_CANTING_CODES, 4},
    {"SUMMARY_NPK_CODES", &SUMMARY_NPK_CODES, 4},
    {"DISTORTION_CODES", &DISTORTION_CODES, 4},
    {"LEVEL_CODES", &LEVEL_CODES, 2},
    {"GAUGE_CODES", &GAUGE_CODES, 2},
    {"PIT_CODES", &PIT_CODES, 8},
    {"LEFT_PIT_CODES", &LEFT_PIT_CODES, 4},
    {"RIGHT_PIT_CODES", &RIGHT_PIT_CODES, 4},
    {"FLAGGED_PIT_CODES", &FLAGGED_PIT_CODES, 4},
    {"RICH_CODES", &RICH_CODES, 5},
    {"WEAR_CODES", &WEAR_CODES, 1},
    {"DEGREE2_SUM_CODES", &DEGREE2_SUM_CODES, 10},
    {"RESTRICTING_CODES", &RESTRICTING_CODES, 33},
    {"DEGREE3_SUM_CODES", &DEGREE3_SUM_CODES, 8},
    {"DEGREE3_SECOND_SUM_CODES", &DEGREE3_SECOND_SUM_CODES, 2},
};

bool Contains(const std::unordered_set<std::int32_t>& group, std::int32_t code)
{
    return group.count(code) != 0;
}
}

TEST(OverstepGroups, SizesAndEveryMemberIsAKnownType)
{
    for (const VGroupCase& item : GROUPS)
    {
        EXPECT_EQ(item.group->size(), item.size) << item.name;
        for (std::int32_t code : *item.group)
            EXPECT_EQ(OVERSTEP_SHORT_NAMES.count(code), 1u) << item.name << " " << code;
    }
}

TEST(OverstepGroups, SampleMembers)
{
    EXPECT_TRUE(Contains(MAIN_CATEGORY_CODES, 96));
    EXPECT_TRUE(Contains(MAIN_CATEGORY_CODES, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11));
    EXPECT_FALSE(Contains(MAIN_CATEGORY_CODES, 4));
    EXPECT_TRUE(Contains(CURVE_CATEGORY_CODES, 10083));
    EXPECT_TRUE(Contains(EXTRA_CATEGORY_CODES, 20101));
    EXPECT_TRUE(Contains(COUNTED_CODES_436, 10012));
    EXPECT_FALSE(Contains(COUNTED_CODES_436, 7));
    EXPECT_TRUE(Contains(COUNTED_CODES, 19));
    EXPECT_FALSE(Contains(COUNTED_CODES, 4));
    EXPECT_TRUE(Contains(STATISTIC_CODES, 10038));
    EXPECT_TRUE(Contains(FLAGGED_PIT_CODES, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6));
    EXPECT_FALSE(Contains(FLAGGED_PIT_CODES, OVERSTEP_VARIANT_M | 6));
    EXPECT_TRUE(Contains(RICH_CODES, 92));
    EXPECT_TRUE(Contains(DEGREE2_SUM_CODES, 0));
}

TEST(OverstepGroups, StatisticsSplitIntoMeansAndSpreads)
{
    for (std::int32_t code : STATISTIC_CODES)
    {
        const std::wstring& name = OVERSTEP_SHORT_NAMES.at(code);
        if (code == 10038)
        {
            EXPECT_FALSE(Contains(MEAN_STATISTIC_CODES, code) || Contains(SPREAD_STATISTIC_CODES, code));
            continue;
        }
        EXPECT_EQ(Contains(MEAN_STATISTIC_CODES, code), name.rfind(L"МО", 0) == 0) << code;
        EXPECT_EQ(Contains(SPREAD_STATISTIC_CODES, code), name.rfind(L"СКО", 0) == 0) << code;
    }
}

TEST(OverstepGroups, PitsAreLeftAndRight)
{
    for (std::int32_t code : PIT_CODES)
    {
        std::int32_t base = code & OVERSTEP_BASE_MASK;
        EXPECT_EQ(Contains(LEFT_PIT_CODES, code), base == 5) << code;
        EXPECT_EQ(Contains(RIGHT_PIT_CODES, code), base == 6) << code;
    }
}

TEST(OverstepGroups, SpecialSpeedMarksAreTheSpecialCategoriesInOrder)
{
    std::vector<std::uint16_t> categories;
    for (const auto& [category, mark] : SPECIAL_SPEED_CATEGORY_MARKS)
    {
        categories.push_back(category);
        EXPECT_NE(std::wstring(mark), L"") << category;
    }
    EXPECT_EQ(categories, (std::vector<std::uint16_t>{4, 5, 6, 7, 8, 9, 13}));
    EXPECT_EQ(std::wstring(SPECIAL_SPEED_CATEGORY_MARKS.front().second), L"трвл");
    EXPECT_EQ(std::wstring(SPECIAL_SPEED_CATEGORY_MARKS.back().second), L"эксп.");
}

TEST(OverstepGroups, PitVariantsAreTheFlaggedPits)
{
    for (std::int32_t code : {OVERSTEP_VARIANT_IS | 5, OVERSTEP_VARIANT_IS | 6, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5,
                              OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6})
        EXPECT_TRUE(Contains(FLAGGED_PIT_CODES, code)) << code;
    EXPECT_FALSE(Contains(FLAGGED_PIT_CODES, OVERSTEP_VARIANT_M | 5));
}
