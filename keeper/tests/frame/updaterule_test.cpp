/*
 * Runs ApplyKeeperUpdateRule on hand-built frame states, with no window or database. One test
 * compares chosen items' enabled and checked values state by state; the other compares the whole
 * set of item ids the rule returns. The first looks only at the ids a case lists, so an added or
 * dropped id is caught by the second.
 */
#include "keeper/frame/updaterule.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

// What a case expects of one item; an unset member is left alone by the rule.
struct VExpected
{
    // Empty is an expectation too: an empty optional equals only another empty one, so {false, {}}
    // demands a disabled item whose check mark the rule did not set.
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

VKeeperFrameState State(bool started, bool changed, int perspective, std::set<std::wstring> panes = {},
                        std::set<int> pages = {})
{
    VKeeperFrameState state;
    state.transactionStarted = started;
    state.changed = changed;
    state.perspective = perspective;
    state.shownPanes = std::move(panes);
    state.openPages = std::move(pages);
    return state;
}

} // namespace

TEST(KeeperUpdateRuleTest, EachItemFollowsWhatItDependsOn)
{
    struct Case
    {
        const char* name;
        VKeeperFrameState state;
        std::map<int, VExpected> expected;
    };
    // Items 57 and 82 depend on the perspective alone here: enabled at 0, disabled at 1 and at -1.
    const Case cases[] = {
        {"no transaction", State(false, false, 0), {{6, {false, {}}}, {7, {false, {}}}}},
        {"a started transaction without changes", State(true, false, 0), {{6, {false, {}}}, {7, {false, {}}}}},
        {"a started transaction with changes", State(true, true, 0), {{6, {true, {}}}, {7, {true, {}}}}},
        // A flag left over from an ended transaction enables nothing.
        {"changes of an ended transaction", State(false, true, 0), {{6, {false, {}}}, {7, {false, {}}}}},
        {"main-ways panes",
         State(false, false, 0, {L"Главные пути", L"Журнал"}),
         {{8, {{}, true}}, {9, {{}, false}}, {54, {{}, true}}, {57, {true, {}}}, {82, {true, {}}}}},
        {"station-ways panes",
         State(false, false, 1, {L"Станционные пути"}),
         {{8, {{}, false}}, {9, {{}, true}}, {54, {{}, false}}, {57, {false, {}}}, {82, {false, {}}}}},
        {"while the frame is built", State(false, false, -1), {{57, {false, {}}}, {82, {false, {}}}}},
        {"open pages",
         State(false, false, 0, {}, {15, 34}),
         {{14, {{}, false}}, {15, {{}, true}}, {34, {{}, true}}, {53, {{}, false}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::map<int, VKeeperItemUpdate> items = ApplyKeeperUpdateRule(c.state);
        for (const auto& [id, expected] : c.expected)
        {
            SCOPED_TRACE(id);
            // Stops the test before at() would throw for an id the rule did not return; the later
            // cases are then not run.
            ASSERT_EQ(items.count(id), 1u);
            EXPECT_EQ(items.at(id).enabled, expected.enabled);
            EXPECT_EQ(items.at(id).checked, expected.checked);
        }
    }
}

// The items the rule covers and no others: the rest keep what the frame gives them (the submenu
// 11 follows the layout switch).
TEST(KeeperUpdateRuleTest, TheRuleCoversItsItemsOnly)
{
    std::set<int> ids;
    for (const auto& [id, update] : ApplyKeeperUpdateRule(VKeeperFrameState{}))
        ids.insert(id);
    // These seven ids and the pages 14 to 53, both ends included, make 47.
    std::set<int> expected = {6, 7, 8, 9, 54, 57, 82};
    for (int page = 14; page <= 53; ++page)
        expected.insert(page);
    EXPECT_EQ(ids, expected);
}
