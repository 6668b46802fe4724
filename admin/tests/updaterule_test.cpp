/*
 * Checks ApplyUpdateRule, which turns a frame state into items by id, each with an optional check
 * mark and an optional enabled flag. The first test fixes which ids carry which flag; the other
 * two run tables of states and compare the whole set of ids switched on, so an extra id fails a
 * case just as a missing one does.
 */
#include "admin/updaterule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The two sets share no id: 6 here and 26 below make the 32 items the first test expects. A new id
// goes into one of them and raises that count.
const std::set<int> CHECK_IDS = {2, 4, 11, 12, 13, 116};
const std::set<int> ENABLE_IDS = {16, 17, 23, 24, 25, 29, 37, 38, 39, 40, 43, 44, 53,
                                  54, 56, 57, 63, 66, 67, 72, 80, 86, 88, 123, 124, 129};

// The counts are positional: State(2, 0, 0, 1) is view 2 with one station file. Fields not set
// here keep the defaults of VFrameState.
VFrameState State(int view, std::size_t mainFiles = 0, std::size_t mainTrails = 0, std::size_t stationFiles = 0,
                  std::size_t stationTrails = 0, std::size_t waySections = 0)
{
    VFrameState s;
    s.view = view;
    s.mainFiles = mainFiles;
    s.mainTrails = mainTrails;
    s.stationFiles = stationFiles;
    s.stationTrails = stationTrails;
    s.waySections = waySections;
    return s;
}

std::set<int> Enabled(const VFrameState& state)
{
    std::set<int> on;
    // An item without an enabled flag is left out just like a disabled one, so only the first test
    // tells the two apart.
    for (const auto& [id, item] : ApplyUpdateRule(state))
        if (item.enabled.value_or(false))
            on.insert(id);
    return on;
}

} // namespace

TEST(UpdateRuleTest, CoversThirtyTwoIdsEachWithOneKindOfRule)
{
    const auto items = ApplyUpdateRule(State(0));
    ASSERT_EQ(items.size(), 32u);
    for (const auto& [id, item] : items)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(item.checked.has_value(), CHECK_IDS.count(id) == 1);
        EXPECT_EQ(item.enabled.has_value(), ENABLE_IDS.count(id) == 1);
    }
}

TEST(UpdateRuleTest, EnabledItemsBySelection)
{
    struct Case
    {
        const char* name;
        VFrameState state;
        std::set<int> enabled;
    };
    // Neighbouring cases show the limits on the count: from one main file to two, 16, 17, 24, 29,
    // 39, 43, 44, 67 and 129 drop out, and 56 is on for one main trip but not for three. Id 38 is
    // on in every view 2 case, but in view 0 only with exactly one way section.
    const Case cases[] = {
        {"before the first view", State(-1, 1, 1, 1, 1, 1), {}},
        {"view 1 is no view", State(1, 1, 1, 1, 1, 1), {}},
        {"main view, nothing selected", State(0), {}},
        {"main view, one way section", State(0, 0, 0, 0, 0, 1), {38}},
        {"main view, two way sections", State(0, 0, 0, 0, 0, 2), {}},
        {"main view, one file",
         State(0, 1),
         {16, 17, 23, 24, 25, 29, 37, 39, 43, 44, 53, 54, 67, 80, 86, 129}},
        {"main view, two files", State(0, 2), {23, 25, 37, 53, 54, 80, 86}},
        {"main view, station rows do not count", State(0, 0, 0, 1, 1), {}},
        {"main view, one trip", State(0, 0, 1), {56, 57, 66, 72, 88, 123, 124}},
        {"main view, three trips", State(0, 0, 3), {57, 66, 72, 88, 123, 124}},
        {"station view, nothing selected", State(2), {38}},
        {"station view, one file",
         State(2, 0, 0, 1),
         {16, 17, 23, 24, 25, 29, 37, 38, 39, 40, 43, 44, 53, 54, 63, 67, 80, 86, 129}},
        {"station view, two files", State(2, 0, 0, 2), {23, 25, 37, 38, 53, 54, 80, 86}},
        {"station view, main rows do not count", State(2, 1, 1), {38}},
        {"station view, one trip", State(2, 0, 0, 0, 1), {38, 56, 57}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.state), c.enabled) << c.name;
}

TEST(UpdateRuleTest, CheckMarks)
{
    struct Case
    {
        const char* name;
        VFrameState state;
        std::set<int> checked;
    };
    VFrameState mainLists = State(0);
    mainLists.trailListShown = true;
    mainLists.logShown = true;
    // Copied after the flags are set, so it differs from mainLists in the view alone: 2 gives way
    // to 4, 11 stays with the log, and 12 goes because view 2 looks at the station trip list
    // instead.
    VFrameState stationOfMainList = mainLists;
    stationOfMainList.view = 2;
    VFrameState stationList = State(2);
    stationList.stationTrailListShown = true;
    stationList.stationsWithoutParks = true;
    stationList.layout = 1;
    const Case cases[] = {
        {"before the first view", State(-1), {}},
        {"main view", State(0), {2}},
        {"main view with its trip list and the log", mainLists, {2, 11, 12}},
        {"station view with the main trip list only", stationOfMainList, {4, 11}},
        {"station view, its list, no parks, wide layout", stationList, {4, 12, 13, 116}},
    };
    for (const Case& c : cases)
    {
        std::set<int> checked;
        for (const auto& [id, item] : ApplyUpdateRule(c.state))
            if (item.checked.value_or(false))
                checked.insert(id);
        EXPECT_EQ(checked, c.checked) << c.name;
    }
}
