#include "baselib/signal/changetracker.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ChangeTracker, ReportsEachChangeOfTheLastTwoValues)
{
    // The first value only starts the tracker; a return to an earlier value is a change again.
    VChangeTracker<int> tracker;
    const std::vector<int> values{3, 3, 4, 4, 4, 3, 5};
    const std::vector<bool> changes{false, false, true, false, false, true, true};
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(tracker.Put(values[i]), changes[i]) << i;
}
