// The route menu and keys by the depth of the route tree's selected item, without windows.

#include "report/commandtable.h"
#include "report/routemenu.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <string>
#include <vector>

// The rows are joined into one string, so a single comparison covers identifiers, texts, order and
// the places of the separators.
TEST(RouteMenuTest, TheMenuListsTheEightCommandsInTwoGroupsAfterImportAndExport)
{
    // A row with identifier 0 is a separator and is written without its text.
    std::wstring shown;
    for (const VReportCommandRow& row : ShownRows(VReportMenu::ROUTE))
        shown += row.id == 0 ? std::wstring(L"-;") : std::to_wstring(row.id) + L" " + row.text + L";";
    EXPECT_EQ(shown, L"22 Импортировать маршрут;23 Экспортировать маршрут;-;24 Создать маршрут;25 Переименовать "
                     L"маршрут;26 Удалить маршрут;-;27 Создать участок;28 Редактировать участок;29 Удалить участок;");
}

// Depth 1 adds renaming and deleting a route and creating a section. Depth 2 drops 24 to 26 and
// adds 28 and 29. Depth 3 falls back to the set of depth 0.
TEST(RouteMenuTest, TheEnabledItemsFollowTheDepthOfTheSelectedItem)
{
    struct Case
    {
        int depth;
        std::vector<int> enabled;
    };
    // An empty area of the tree leaves import, export and a new route.
    const Case cases[] = {
        {0, {22, 23, 24}},
        {1, {22, 23, 24, 25, 26, 27}},
        {2, {22, 23, 27, 28, 29}},
        {3, {22, 23, 24}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        std::vector<int> enabled;
        // The range is wider than the commands 22 to 29, so an identifier outside them that came
        // out enabled would fail the case. The ascending loop fixes the order of the expected
        // lists.
        for (int id = 20; id <= 31; ++id)
            if (RouteMenuItemEnabled(id, c.depth))
                enabled.push_back(id);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(RouteMenuTest, InsertF2AndDeleteRunTheirCommandByDepthAndOtherKeysNone)
{
    struct Case
    {
        int key;
        int depth;
        // Zero and no value differ: F2 at depth 0 gives 0, a known key with nothing to run, while
        // F3 gives nullopt.
        std::optional<int> command;
    };
    const Case cases[] = {
        {WXK_INSERT, 0, 24}, {WXK_INSERT, 1, 24}, {WXK_INSERT, 2, 27},
        {WXK_F2, 0, 0},      {WXK_F2, 1, 25},     {WXK_F2, 2, 28},
        {WXK_DELETE, 0, 0},  {WXK_DELETE, 1, 26}, {WXK_DELETE, 2, 29},
        {WXK_F3, 1, std::nullopt}, {'A', 2, std::nullopt}, {WXK_RETURN, 0, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + " at depth " + std::to_string(c.depth));
        EXPECT_EQ(RouteKeyCommand(c.key, c.depth), c.command);
    }
}
