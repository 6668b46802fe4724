/*
 * Runs the update rule over a table of frame states and checks all six menu items after each, both
 * the value that is set and the one that must stay empty.
 */
#include "report/updaterule.h"

#include <gtest/gtest.h>

TEST(ReportUpdateRuleTest, EachItemFollowsItsOwnCondition)
{
    struct Case
    {
        // Filled in field order: notebook, log, directions without trips, template selected,
        // template ticked. With all five false, item 34 is still checked, being the opposite of
        // 33.
        VReportFrameState state;
        bool main, station, log, noTrails, build, buildChecked;
    };
    const Case cases[] = {
        {{false, false, false, false, false}, false, true, false, false, false, false},
        {{true, false, false, false, false}, true, false, false, false, false, false},
        {{true, true, false, false, false}, true, false, true, false, false, false},
        {{false, false, true, false, false}, false, true, false, true, false, false},
        // A group item selected is a selection; a tick without a selection still builds.
        {{true, false, false, true, false}, true, false, false, false, true, false},
        {{true, false, false, false, true}, true, false, false, false, false, true},
        {{true, true, true, true, true}, true, false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        const std::map<int, VReportItemUpdate> items = ApplyReportUpdateRule(c.state);
        // An item added to the rule fails here until the table covers it.
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items.at(33).checked, c.main);
        EXPECT_EQ(items.at(34).checked, c.station);
        EXPECT_EQ(items.at(16).checked, c.log);
        EXPECT_EQ(items.at(17).checked, c.noTrails);
        EXPECT_EQ(items.at(14).enabled, c.build);
        EXPECT_EQ(items.at(15).enabled, c.buildChecked);
        // Check items must leave the enabled state unset, and build items the check mark.
        for (int id : {33, 34, 16, 17})
            EXPECT_FALSE(items.at(id).enabled.has_value()) << id;
        for (int id : {14, 15})
            EXPECT_FALSE(items.at(id).checked.has_value()) << id;
    }
}
