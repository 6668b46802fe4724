#include "keeper/frame/commandtable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const VKeeperCommand WORKS = [](VKeeperMainFrame&, wxCommandEvent&) {};
const VKeeperMenu SUB = VKeeperMenu::PAGES;

// The shown rows as (id, separator before) pairs.
std::vector<std::pair<int, bool>> Shown(const std::vector<VKeeperCommandRow>& rows, VKeeperMenu menu)
{
    std::vector<std::pair<int, bool>> shown;
    for (const VKeeperShownRow& row : ShownKeeperRows(rows, menu))
        shown.emplace_back(row.row->id, row.separatorBefore);
    return shown;
}

} // namespace

// Only rows with a handler are shown; a separator of a row left out moves on to the next shown
// row, and a separator with nothing before or after it is left out; a submenu is shown only when
// it shows an item.
TEST(KeeperCommandTableTest, OnlyWorkingItemsAreShownAndSeparatorsNeverStandAlone)
{
    const VKeeperMenu F = VKeeperMenu::FILE;
    struct Case
    {
        const char* name;
        std::vector<VKeeperCommandRow> rows;
        std::vector<std::pair<int, bool>> expected;
    };
    const Case cases[] = {
        {"all working", {{F, 1, L"a", false, false, WORKS}, {F, 2, L"b", true, false, WORKS}}, {{1, false}, {2, true}}},
        {"the first has a separator", {{F, 1, L"a", true, false, WORKS}, {F, 2, L"b", false, false, WORKS}},
         {{1, false}, {2, false}}},
        {"the separator of a row left out moves on",
         {{F, 1, L"a", false, false, WORKS}, {F, 2, L"b", true, false, {}}, {F, 3, L"c", false, false, WORKS}},
         {{1, false}, {3, true}}},
        {"a group left out leaves one separator",
         {{F, 1, L"a", false, false, WORKS},
          {F, 2, L"b", true, false, {}},
          {F, 3, L"c", true, false, WORKS}},
         {{1, false}, {3, true}}},
        {"nothing after the separator", {{F, 1, L"a", false, false, WORKS}, {F, 2, L"b", true, false, {}}}, {{1, false}}},
        {"nothing works", {{F, 1, L"a", false, false, {}}, {F, 2, L"b", true, false, {}}}, {}},
        {"an empty submenu is left out",
         {{F, 1, L"a", false, false, WORKS},
          {F, 11, L"sub", true, false, {}, &SUB},
          {SUB, 12, L"x", false, false, {}}},
         {{1, false}}},
        {"a submenu with an item is shown",
         {{F, 1, L"a", false, false, WORKS},
          {F, 11, L"sub", true, false, {}, &SUB},
          {SUB, 12, L"x", false, false, WORKS}},
         {{1, false}, {11, true}}},
        {"rows of another menu are not shown", {{SUB, 12, L"x", false, false, WORKS}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.rows, F), c.expected);
    }
}

// The menus of the bar in their order.
TEST(KeeperCommandTableTest, TheBarHasItsFiveMenusInOrder)
{
    std::vector<std::wstring> titles;
    for (const VKeeperMenuTitle& title : KeeperMenuTitles())
        titles.push_back(title.title);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Файл", L"Вид", L"Инструменты", L"Настройки", L"Справка"}));
}

// Every command of the frame has its one row; the forty page items are one row of the submenu
// (their identifiers come from the page table of the editors).
TEST(KeeperCommandTableTest, EveryCommandHasOneRow)
{
    std::multiset<int> ids;
    int pageRows = 0;
    for (const VKeeperCommandRow& row : KeeperCommandRows())
    {
        if (row.pageItems)
        {
            ++pageRows;
            EXPECT_EQ(row.menu, VKeeperMenu::PAGES);
            EXPECT_TRUE(row.check);
            continue;
        }
        ids.insert(row.id);
    }
    EXPECT_EQ(pageRows, 1);
    std::multiset<int> expected = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 54, 55, 56, 57, 60, 61, 62, 63, 66, 67, 68,
                                   69, 70, 71, 72, 74, 76, 77, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92};
    EXPECT_EQ(ids, expected);
}

// The menus as the frame builds them now: the items whose commands work, in menu order.
TEST(KeeperCommandTableTest, TheMenusShowTheWorkingCommands)
{
    struct Case
    {
        VKeeperMenu menu;
        std::vector<std::pair<int, bool>> expected;
    };
    const Case cases[] = {
        {VKeeperMenu::FILE,
         {{2, false}, {0, false}, {1, false}, {3, false}, {62, true}, {72, false}, {6, true}, {7, false}, {76, true},
          {77, false}, {4, true}}},
        {VKeeperMenu::VIEW, {{8, false}, {9, false}, {11, true}, {54, true}}},
        {VKeeperMenu::PAGES, {{12, false}, {13, false}, {0, true}}},
        {VKeeperMenu::TOOLS,
         {{63, false}, {55, true}, {56, false}, {57, true}, {82, false}, {91, false}, {67, true}, {66, false}, {83, false},
          {90, true}, {68, false}, {69, false}, {70, true}, {71, true},
          {60, true}, {61, false}, {84, true}, {85, false}, {86, false}, {87, true}, {88, false}, {89, false}}},
        {VKeeperMenu::SETTINGS, {{74, false}}},
        {VKeeperMenu::HELP, {{92, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.menu));
        EXPECT_EQ(Shown(KeeperCommandRows(), c.menu), c.expected);
    }
}
