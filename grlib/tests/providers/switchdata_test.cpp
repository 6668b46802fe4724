/*
 * Fills two providers with the same hand-made switches and checks that both order and flag them
 * alike. One places a switch at a single point, the other as a section with a start and a length.
 * No trip or database is needed, as the switches are handed over one by one with AddSwitch.
 */
#include "grlib/providers/switchdata.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A switch without marks, so every coordinate is the a-priori one.
VSituationSwitch Switch(double o, std::int32_t side = 1, std::int32_t dir = 1, const std::wstring& crossMark = L"1/9")
{
    // The offsets differ so that a test can tell which coordinate was taken: for o = 100 the point
    // is 120, and the section runs from 97 to 130, a length of 33.
    VSituationSwitch item;
    item.isThere = 1;
    item.side = side;
    item.dir = dir;
    item.o = o;
    item.x = o + 20;
    item.pointEnd = o - 3;
    item.frogEnd = o + 30;
    item.base = o - 3;
    item.end = o + 30;
    item.num = L"№" + std::to_wstring(static_cast<int>(o));
    item.cross_mark = crossMark;
    return item;
}

std::vector<double> Xs(const VDataProvider& provider)
{
    std::vector<double> xs;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
        xs.push_back(provider.GetX(i));
    return xs;
}

TEST(SwitchData, SwitchesAddedInEitherOrderEndAscending)
{
    // The switches are sorted whatever the order of adding, so index 0 is the one at 100 in both
    // rounds.
    for (const auto& order : {std::vector<double>{300, 200, 100}, std::vector<double>{100, 200, 300}})
    {
        VSwitchData frogs;
        VSwitchSectionsData zones;
        for (const double o : order)
        {
            frogs.AddSwitch(Switch(o));
            zones.AddSwitch(Switch(o));
        }
        EXPECT_EQ(Xs(frogs), (std::vector<double>{120, 220, 320})) << order.front();
        EXPECT_EQ(Xs(zones), (std::vector<double>{97, 197, 297})) << order.front();
        EXPECT_EQ(zones.GetSizeX(0), 33);
        EXPECT_EQ(frogs.GetLabel(0), L"№100");
        EXPECT_EQ(frogs.GetY(2), 0);
        EXPECT_EQ(frogs.GetMinX(), 120);
        EXPECT_EQ(frogs.GetMaxX(), 320);
    }
}

TEST(SwitchData, FlagsHoldSideDirectionAndTheCrossMark)
{
    // Side and direction give 1 to 4, counted from (-1, -1) to (1, 1), and 0 when either is 0. The
    // cross mark adds its bit independently of them, and only if the text matches in full: a
    // trailing blank loses it.
    const struct
    {
        std::int32_t side;
        std::int32_t dir;
        const wchar_t* crossMark;
        std::uint64_t flags;
    } cases[] = {
        {-1, 1, L"1/11п", 2 + (std::uint64_t(1) << 32)},
        {-1, -1, L"1/9", 1},
        {-1, 1, L"1/9", 2},
        {1, -1, L"1/9", 3},
        {1, 1, L"1/9", 4},
        {0, 1, L"1/9", 0},
        {1, 0, L"1/9", 0},
        {1, 1, L"1/18п", 4 + SWITCH_CROSS_FLAG},
        {1, 1, L"1/22п", 4 + SWITCH_CROSS_FLAG},
        {0, 0, L"1/22п", SWITCH_CROSS_FLAG},
        {1, 1, L"1/11", 4},
        {1, 1, L"1/11п ", 4},
    };
    for (const auto& item : cases)
    {
        VSwitchData frogs;
        VSwitchSectionsData zones;
        frogs.AddSwitch(Switch(100, item.side, item.dir, item.crossMark));
        zones.AddSwitch(Switch(100, item.side, item.dir, item.crossMark));
        EXPECT_EQ(frogs.GetFlags(0), item.flags) << item.side << " " << item.dir;
        EXPECT_EQ(zones.GetFlags(0), item.flags) << item.side << " " << item.dir;
    }
}

TEST(SwitchData, ClearEmptiesTheListAndAnEmptyOneAnswersNoExtent)
{
    VSwitchData frogs;
    // An empty list answers 0 for its bounds but throws for an item.
    EXPECT_EQ(frogs.GetMinX(), 0);
    EXPECT_EQ(frogs.GetMaxX(), 0);
    EXPECT_THROW(frogs.GetX(0), std::out_of_range);
    frogs.AddSwitch(Switch(100));
    frogs.AddSwitch(Switch(200));
    frogs.Clear();
    EXPECT_EQ(frogs.GetCount(), 0u);
    EXPECT_THROW(frogs.GetLabel(0), std::out_of_range);
    // The cleared provider takes switches again, with nothing left of the earlier two: 50 + 20 =
    // 70.
    frogs.AddSwitch(Switch(50));
    EXPECT_EQ(Xs(frogs), (std::vector<double>{70}));
}

} // namespace
