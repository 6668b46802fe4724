/*
 * Checks the field values of new layout entries and the edits that insert, append and remove
 * areas, graphs and tools in a chart layout. The edit tests stack areas on a page with Stacked,
 * apply the edit and then look at both its answer and the changed lists. Insertions answer with
 * the position of the first new entry and removals with true, while a refused edit gives
 * std::nullopt or false. Positions and heights are percents of the page, counted from its top.
 */
#include "grlib/layout/layoutedits.h"

#include "grlib/drawing/colorlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Areas of the given heights, stacked from the top, named by their position.
VChartLayout Stacked(const std::vector<std::uint32_t>& sizes)
{
    VChartLayout layout;
    std::uint32_t pos = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        VAreaLayout area(L"Область " + std::to_wstring(i));
        area.relPos = pos;
        area.relSize = sizes[i];
        // An area begins where the one before it ends, so {30, 30, 40} gives the positions 0, 30
        // and 60. The sum may wrap after the last area of a huge pair, which is defined for
        // unsigned numbers and harmless, as no later area reads it.
        pos += sizes[i];
        layout.AddArea(area);
    }
    return layout;
}

std::vector<std::wstring> AreaNames(const VChartLayout& layout)
{
    std::vector<std::wstring> names;
    for (const VAreaLayout& area : layout.areas)
        names.push_back(area.name);
    return names;
}

} // namespace

TEST(LayoutEntriesTest, NewEntriesHoldTheValuesOfANewLayout)
{
    const VAxesLayout axes(L"Оси");
    EXPECT_EQ(axes.name, L"Оси");
    EXPECT_TRUE(axes.graphs.empty() && axes.tools.empty());
    EXPECT_TRUE(axes.showXLines && axes.showXCoord && axes.showYLines && axes.showYCoord && axes.showLocator);
    EXPECT_FALSE(axes.showXScale || axes.showYScale || axes.showYLegend || axes.relative);
    EXPECT_EQ(axes.legendY, L"");
    EXPECT_EQ(axes.scaleMethod, L"Предельные значения");
    EXPECT_EQ(axes.maxY, L"auto");
    EXPECT_EQ(axes.minY, L"auto");
    EXPECT_EQ(axes.scaleY, L"1");
    EXPECT_EQ(axes.availScaleY, L"0.1/100/0.1");
    EXPECT_EQ(VAxesLayout().name, L"");

    const VAreaLayout area(L"Уровень");
    EXPECT_EQ(area.name, L"Уровень");
    // The name of the area is not handed on to its axes, which stay equal to unnamed ones.
    // InsertNewArea differs: it names the axes as well.
    EXPECT_EQ(area.axes, VAxesLayout());
    EXPECT_EQ(area.relSize, 100u);
    EXPECT_EQ(area.relPos, 0u);
    EXPECT_TRUE(area.showFrame);
    EXPECT_FALSE(area.showName);

    const VGraphLayout graph(L"Рихтовка");
    EXPECT_EQ(graph.name, L"Рихтовка");
    EXPECT_EQ(graph.legend, L"$n [$f] $c");
    EXPECT_EQ(graph.GetColorsText(), L"0x3333ffff;0x008000ff;0x993366ff;0xffcc33ff;0x999900ff;0x3399ccff;"
                                     L"0xff00ffff;0x339933ff;0x33ffffff;0x000000ff");
    EXPECT_EQ(graph.GetColors().GetColors(), DefaultGraphColors().GetColors());
    EXPECT_EQ(graph.GetFillColors().GetColors(), std::vector<std::uint32_t>(10, 0xff0000ffu));
    // EXPECT_EQ compares doubles exactly, so the stored width must be the double nearest to 0.2. A
    // value kept as a float would fail.
    EXPECT_EQ(graph.width, 0.2);
    EXPECT_EQ(graph.type, L"LINE");
    EXPECT_EQ(graph.dataType, L"PARAMETER(WIDTH)");
    EXPECT_EQ(graph.clip, 12);
    EXPECT_FALSE(graph.showLabels);
    EXPECT_TRUE(graph.showLegend);
    EXPECT_TRUE(graph.trackMouse);
}

TEST(LayoutEntriesTest, SetDefaultsKeepsTheNameAndTheLists)
{
    VAxesLayout axes(L"Оси");
    axes.graphs.emplace_back(L"ШК");
    axes.tools.push_back(VToolLayout{L"Метки"});
    // From here on the switches and texts get values other than their defaults, so a field that
    // SetDefaults forgets shows up in the comparison below.
    axes.showXLines = axes.showXCoord = axes.showYLines = axes.showYCoord = axes.showLocator = false;
    axes.showXScale = axes.showYScale = axes.showYLegend = axes.relative = true;
    axes.legendY = L"мм";
    axes.scaleMethod = L"Масштаб";
    axes.maxY = L"10";
    axes.minY = L"-10";
    axes.scaleY = L"2";
    axes.availScaleY = L"1;2";
    axes.SetDefaults();

    // Fresh axes with the same name and lists are the expected result: the reset restores the
    // settings but drops neither the graph nor the tool.
    VAxesLayout expected(L"Оси");
    expected.graphs.emplace_back(L"ШК");
    expected.tools.push_back(VToolLayout{L"Метки"});
    EXPECT_EQ(axes, expected);
}

TEST(LayoutEntriesTest, AddAreaAppends)
{
    VChartLayout layout;
    layout.AddArea(VAreaLayout(L"Первая"));
    layout.AddArea(VAreaLayout(L"Вторая"));
    EXPECT_EQ(AreaNames(layout), (std::vector<std::wstring>{L"Первая", L"Вторая"}));
}

TEST(LayoutEditsTest, ANewAreaStartsWhereTheAreaBeforeItEnds)
{
    VChartLayout layout = Stacked({30, 30, 40});
    // The argument is the position of the area to insert after, so 0 puts the new one at position
    // 1.
    ASSERT_EQ(InsertNewArea(layout, 0), 1u);
    EXPECT_EQ(AreaNames(layout), (std::vector<std::wstring>{L"Область 0", L"Область", L"Область 1", L"Область 2"}));
    EXPECT_EQ(layout.areas[1].relPos, 30u);
    // The height stays at the default 100 even though only 70 percent are left below position 30,
    // so the new area overlaps the later ones.
    EXPECT_EQ(layout.areas[1].relSize, 100u);
    EXPECT_EQ(layout.areas[1].axes.name, L"Область");
    // The later areas keep their places.
    EXPECT_EQ(layout.areas[2].relPos, 30u);
    EXPECT_EQ(layout.areas[3].relPos, 60u);

    // At the end it starts below the last area and may reach past the page.
    ASSERT_EQ(InsertNewArea(layout), 4u);
    // The last stacked area starts at 60 and is 40 high, hence 60 + 40 = 100.
    EXPECT_EQ(layout.areas[4].relPos, 100u);
    EXPECT_EQ(layout.areas[4].relSize, 100u);

    // With no area to follow, the new one goes to the top of the page instead of being refused.
    VChartLayout empty;
    ASSERT_EQ(InsertNewArea(empty), 0u);
    EXPECT_EQ(empty.areas[0].relPos, 0u);

    // The list now holds one area, at position 0, so there is no area 1 to insert after and the
    // list must stay as it was.
    EXPECT_EQ(InsertNewArea(empty, 1), std::nullopt);
    EXPECT_EQ(empty.areas.size(), 1u);
}

TEST(LayoutEditsTest, EmptyAreasShareTheHeightLeft)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> sizes;
        int count;
        std::vector<std::uint32_t> positions;
        std::uint32_t size;
    };
    // The height left is divided by the count and rounded down. For {25, 15} and seven areas that
    // is 60 / 7 = 8, so they start at 40, 48 and so on up to 88, and the last ends at 96 with 4
    // percent unused.
    const Case cases[] = {
        {"three below 40 %", {40}, 3, {40, 60, 80}, 20},
        {"seven below 40 %, cut to whole percents", {25, 15}, 7, {40, 48, 56, 64, 72, 80, 88}, 8},
        {"one on an empty page", {}, 1, {0}, 100},
        {"one for each percent left", {97}, 3, {97, 98, 99}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VChartLayout layout = Stacked(c.sizes);
        // The answer is the position of the first appended area, which equals the number of areas
        // there were before.
        ASSERT_EQ(AppendEmptyAreas(layout, c.count), c.sizes.size());
        ASSERT_EQ(layout.areas.size(), c.sizes.size() + c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i)
        {
            const VAreaLayout& area = layout.areas[c.sizes.size() + i];
            // The X scale and coordinate belong to the bottom area of the new group alone. As
            // showXCoord is on in new axes, the edit has to switch it off in the areas above.
            const bool last = i + 1 == c.positions.size();
            EXPECT_EQ(area.name, L"Область");
            EXPECT_EQ(area.relPos, c.positions[i]) << i;
            EXPECT_EQ(area.relSize, c.size) << i;
            EXPECT_TRUE(area.axes.showYScale) << i;
            EXPECT_EQ(area.axes.showXScale, last) << i;
            EXPECT_EQ(area.axes.showXCoord, last) << i;
        }
    }
}

TEST(LayoutEditsTest, NoEmptyAreasWithoutHeightLeftOrWithoutACount)
{
    const std::uint32_t big = std::numeric_limits<std::uint32_t>::max();
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> sizes;
        int count;
    };
    // These are refused either because the last area ends at 100 or beyond, because the share
    // rounds down to nothing, as 1 / 2 does for {99}, or because the count is not positive.
    const Case cases[] = {
        {"page full", {60, 40}, 3},
        {"past the page", {60, 60}, 1},
        // A file may hold any size: the end of the last area must not wrap to a small number.
        {"huge sizes", {big, big}, 1},
        {"more areas than percents left", {99}, 2},
        {"a count in the billions", {40}, 2000000000},
        {"zero", {40}, 0},
        {"negative", {40}, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VChartLayout layout = Stacked(c.sizes);
        // The copy proves that a refusal changes nothing at all, not even by leaving some areas
        // already appended.
        const VChartLayout before = layout;
        EXPECT_EQ(AppendEmptyAreas(layout, c.count), std::nullopt);
        EXPECT_EQ(layout, before);
    }
}

TEST(LayoutEditsTest, RemovalsMoveTheLaterEntriesUpAndIgnorePositionsOutsideTheLists)
{
    VChartLayout layout = Stacked({30, 30, 40});
    ASSERT_EQ(AppendNewGraph(layout, 1), 0u);
    ASSERT_EQ(AppendNewGraph(layout, 1), 1u);
    // Renaming the first graph makes the two distinguishable, so that the later check can tell
    // which one was removed.
    layout.areas[1].axes.graphs[0].name = L"Уровень";
    layout.areas[1].axes.tools = {VToolLayout{L"Метки 1"}, VToolLayout{L"Метки 2"}};
    EXPECT_EQ(layout.areas[1].axes.graphs[1].name, L"График");
    EXPECT_EQ(AppendNewGraph(layout, 3), std::nullopt);

    // The last argument chooses the list: true for graphs, false for tools. Both lists hold two
    // entries here, so position 2 is just past the end of either.
    EXPECT_FALSE(RemoveAxesEntry(layout, 1, 2, true));
    EXPECT_FALSE(RemoveAxesEntry(layout, 1, 2, false));
    EXPECT_FALSE(RemoveAxesEntry(layout, 3, 0, true));
    // Graphs and tools are counted separately, so removing tool 0 leaves both graphs in place.
    EXPECT_TRUE(RemoveAxesEntry(layout, 1, 0, false));
    ASSERT_EQ(layout.areas[1].axes.tools.size(), 1u);
    EXPECT_EQ(layout.areas[1].axes.tools[0].name, L"Метки 2");
    EXPECT_EQ(layout.areas[1].axes.graphs.size(), 2u);
    EXPECT_TRUE(RemoveAxesEntry(layout, 1, 0, true));
    ASSERT_EQ(layout.areas[1].axes.graphs.size(), 1u);
    EXPECT_EQ(layout.areas[1].axes.graphs[0].name, L"График");

    EXPECT_FALSE(RemoveArea(layout, 3));
    EXPECT_TRUE(RemoveArea(layout, 0));
    EXPECT_EQ(AreaNames(layout), (std::vector<std::wstring>{L"Область 1", L"Область 2"}));
    // The area that was at position 1 is now at 0 and has brought its one remaining graph along.
    EXPECT_EQ(layout.areas[0].axes.graphs.size(), 1u);
}
