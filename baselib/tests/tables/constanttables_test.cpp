#include "baselib/tables/closetoupper.h"
#include "baselib/tables/kindsets.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/tables/speedcategories.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/split.hpp>

TEST(SpeedCategories, Members)
{
    EXPECT_EQ(SPEED_CATEGORIES_ALL.size(), 14u);
    EXPECT_EQ(*SPEED_CATEGORIES_ALL.rbegin(), 13);
    EXPECT_EQ(SPEED_CATEGORIES_NO_EMPTY.size(), 13u);
    EXPECT_EQ(SPEED_CATEGORIES_NO_EMPTY.count(2), 0u);
    EXPECT_EQ(SPEED_CATEGORIES_SPECIAL, (std::set<std::uint16_t>{4, 5, 6, 7, 8, 9, 10, 13}));
    EXPECT_EQ(SPEED_CATEGORIES_PASSENGER_SPECIAL, (std::set<std::uint16_t>{0, 4, 5, 6, 7, 8, 9, 10, 13}));
    EXPECT_EQ(SPEED_CATEGORIES_FREIGHT, (std::set<std::uint16_t>{1, 11, 12}));
}

TEST(KindSets, Members)
{
    EXPECT_EQ(KM_EXCLUSION_GROUPS, (std::unordered_set<std::int32_t>{1, 2, 7}));
    EXPECT_EQ(PLAN_ELEMENT_KINDS_A, (std::set<std::int32_t>{3, 6, 7}));
    EXPECT_EQ(PLAN_ELEMENT_KINDS_B, (std::set<std::int32_t>{4, 5}));
    EXPECT_EQ(SIDEWAY_SECTION_KINDS, (std::set<std::int32_t>{1, 2}));
}

TEST(CloseToUpper, RowsAsWritten)
{
    ASSERT_EQ(CLOSE_TO_UPPER_WINDOWS.size(), 4u);
    const VCloseToUpperRow& second = CLOSE_TO_UPPER_WINDOWS[1];
    EXPECT_EQ(*second.richLong.lower, 33);
    EXPECT_EQ(*second.richShort.upper, 25);
    EXPECT_EQ(*second.pit.lower, 19);
    EXPECT_EQ(*second.distortion.upper, 16);
    EXPECT_EQ(*second.level.lower, 19);
    EXPECT_EQ(*second.freightSpeeds.upper, 90);
    EXPECT_EQ(*second.passengerSpeeds.upper, 120);
    const VCloseToUpperRow& last = CLOSE_TO_UPPER_WINDOWS[3];
    EXPECT_EQ(*last.freightSpeeds.lower, 16);
    EXPECT_EQ(*last.passengerSpeeds.lower, 15);
    EXPECT_EQ(*last.level.upper, 30);
    EXPECT_FALSE(CLOSE_TO_UPPER_WINDOWS[0].freightSpeeds.lower || CLOSE_TO_UPPER_WINDOWS[0].freightSpeeds.upper);
}

TEST(CloseToUpper, RangeBounds)
{
    VOptionalRange<int> closed{61, 90};
    EXPECT_TRUE(closed.Holds(61));
    EXPECT_TRUE(closed.Holds(90));
    EXPECT_FALSE(closed.Holds(60));
    EXPECT_FALSE(closed.Holds(91));
    VOptionalRange<int> fromBelow{61, std::nullopt};
    EXPECT_TRUE(fromBelow.Holds(1000));
    EXPECT_FALSE(fromBelow.Holds(60));
    // A band with neither bound carries no speed, not even the "no speed" mark -1.
    VOptionalRange<int> none;
    EXPECT_FALSE(none.Holds(-1));
    EXPECT_FALSE(none.Holds(70));
}

TEST(CloseToUpper, RowChoiceBySpeeds)
{
    struct Case
    {
        std::int32_t passenger;
        std::int32_t freight;
        int row;  // -1: none
    };
    const Case cases[] = {
        {130, -1, 0},  {100, 70, 1}, {-1, 70, 1},  {-1, 50, 2}, {50, 80, 1},
        {-1, 20, 3},   {15, -1, 3},  {-1, 15, -1}, {-1, -1, -1}, {150, 100, -1},
    };
    for (const Case& item : cases)
    {
        const VCloseToUpperRow* row = FindCloseToUpperRow(item.passenger, item.freight);
        int index = row == nullptr ? -1 : static_cast<int>(row - CLOSE_TO_UPPER_WINDOWS.data());
        EXPECT_EQ(index, item.row) << item.passenger << " " << item.freight;
    }
}

TEST(CloseToUpper, FlagWithinTheWindowOfTheKind)
{
    // Row 2 (passenger 100): pit window 19 to 20, bounds included.
    EXPECT_TRUE(IsCloseToUpper(VCloseToUpperKind::Pit, 19, 5, 100, -1));
    EXPECT_TRUE(IsCloseToUpper(VCloseToUpperKind::Pit, 20, 5, 100, -1));
    EXPECT_FALSE(IsCloseToUpper(VCloseToUpperKind::Pit, 18.9, 5, 100, -1));
    EXPECT_FALSE(IsCloseToUpper(VCloseToUpperKind::Pit, 20.1, 5, 100, -1));
    // Freight only at 70 km/h reaches row 2 now that row 1 carries no freight speeds.
    EXPECT_TRUE(IsCloseToUpper(VCloseToUpperKind::Level, 19.5, 5, -1, 70));
    EXPECT_FALSE(IsCloseToUpper(VCloseToUpperKind::Level, 15.5, 5, -1, 70));
    EXPECT_TRUE(IsCloseToUpper(VCloseToUpperKind::Distortion, 15, 5, -1, 70));
    // Alignment: length 20 takes the short window (24 to 25), 20.5 the long one (33 to 35).
    EXPECT_TRUE(IsCloseToUpper(VCloseToUpperKind::Rich, 24, 20, 100, -1));
    EXPECT_FALSE(IsCloseToUpper(VCloseToUpperKind::Rich, 34, 20, 100, -1));
    EXPECT_TRUE(IsCloseToUpper(VCloseToUpperKind::Rich, 34, 20.5, 100, -1));
    EXPECT_FALSE(IsCloseToUpper(VCloseToUpperKind::Rich, 24, 20.5, 100, -1));
    // No row for the speeds: no flag.
    EXPECT_FALSE(IsCloseToUpper(VCloseToUpperKind::Pit, 19, 5, -1, -1));
}

TEST(SharedTexts, WayMarkerTypes)
{
    EXPECT_EQ(WAY_MARKER_TYPE_NAMES.size(), 9u);
    EXPECT_EQ(GetWayMarkerTypeName(1), L"Км");
    EXPECT_EQ(GetWayMarkerTypeName(5), L"RFID");
    EXPECT_EQ(GetWayMarkerTypeName(8), L"ГНСС");
    EXPECT_EQ(GetWayMarkerTypeName(0), L"");
    EXPECT_EQ(GetWayMarkerTypeName(9), L"");
    EXPECT_EQ(WAY_MARKER_TYPE_NAMES.size(), 9u);
}

TEST(SharedTexts, CurveTexts)
{
    ASSERT_EQ(CURVE_COMMENT_CHOICES.size(), 7u);
    EXPECT_EQ(CURVE_COMMENT_CHOICES[1], L"Не обеспечиваются требования по Анп");
    EXPECT_EQ(CURVE_COMMENT_CHOICES.back(), L"Другое");
    ASSERT_EQ(CURVE_STATUS_TEXTS.size(), 5u);
    EXPECT_EQ(GetCurveStatusText(3), L"Не соответствует установленной скорости");
    EXPECT_EQ(GetCurveStatusText(4), L"Неизвестный статус модели");
    EXPECT_EQ(GetCurveStatusText(7), L"Не оценивалась");
    EXPECT_EQ(GetCurveStatusText(-1), L"Не оценивалась");
}

TEST(SharedTexts, KeysAndMarks)
{
    EXPECT_EQ(JOINT_KEY_DIFFELASTICITY, L"diffelasticity");
    EXPECT_EQ(JOINT_KEY_NAKLTYPE, L"nakltype");
    EXPECT_EQ(KEY_TREE_RECORD_COUNT, L"<recCount>");
    EXPECT_EQ(IMAGE_MIME_JPEG, L"image/jpeg");
    EXPECT_EQ(OPERATION_CANCELED_TEXT, L"__OPERATION_CANCELED__");
    EXPECT_EQ(CONTROL_SECTION_TYPE_ERROR, L"неверный тип контрольной секции");
    EXPECT_EQ(RANGE_TEXT_DEFAULT, L"0.1/100/0.1");
}

TEST(SharedTexts, ChartScalesSplitIntoAscendingNumbers)
{
    std::vector<std::wstring> parts;
    boost::algorithm::split(parts, CHART_SCALES_X, [](wchar_t c) { return c == L';'; });
    ASSERT_EQ(parts.size(), 69u);
    EXPECT_EQ(parts.front(), L"1");
    EXPECT_EQ(parts[23], L"30");
    EXPECT_EQ(parts.back(), L"10000");
    for (std::size_t i = 1; i < parts.size(); ++i)
        EXPECT_LT(std::stoi(parts[i - 1]), std::stoi(parts[i])) << i;
}

TEST(SharedTexts, AwmaWindowPoints)
{
    EXPECT_EQ(AWMA_WINDOW_POINTS, (std::vector<double>{0, 50, 30, 40, 60, 20, 500, 10}));
}
