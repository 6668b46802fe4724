#include "calclib/assembly/compositesplit.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <stdexcept>
#include <vector>

// The contiguous ranges with the least work on the busiest thread: each part of its own carries
// its extra work, the composite's own range (the last, never empty) its own.
TEST(SplitChildren, TheBusiestThreadHasTheLeastWork)
{
    struct VCase
    {
        const char* what;
        std::vector<double> work;
        std::size_t parts;
        double partWork;
        double ownWork;
        std::vector<std::size_t> starts;
    };
    const std::vector<VCase> cases{
        {"one child each", {8.5, 7.5, 7.5}, 3, 1, 4, {0, 1, 2}},
        // The gauge and pit children together, the level and one alignment, the other alignment
        // with the composite's own work: 12, 17 and 11.5.
        {"the geometry of one instruction", {2, 1, 1, 3.5, 3.5, 8.5, 7.5, 7.5}, 3, 1, 4, {0, 5, 7}},
        {"two threads of equal work", {4, 4}, 2, 0, 0, {0, 1}},
        {"a part costs more than it takes", {1, 1}, 3, 10, 0, {0}},
        {"a single child stays", {5}, 3, 0, 0, {0}},
        {"one thread", {3, 3, 3}, 1, 0, 0, {0}},
        {"no child", {}, 3, 0, 0, {0}},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(SplitChildren(c.work, c.parts, c.partWork, c.ownWork), c.starts) << c.what;
}

// A replaying child offers the recorded oversteps of each call in turn, throws a recorded
// failure in its place, hands nothing on where it only follows the calls, and says so when a
// call comes that its part never made.
TEST(ReplayingChild, EachCallReplaysItsEvent)
{
    const auto overstep = boost::make_shared<VBasicOverstep>();
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("child failed"));
    VChildReplay replay;
    const boost::shared_ptr<VReplayingChild> handing = replay.Add(2, true);
    const boost::shared_ptr<VReplayingChild> following = replay.Add(0, false);
    replay.Receive({{2, {{overstep, overstep}, nullptr}}, {0, {{overstep}, nullptr}}, {1, {{overstep}, nullptr}},
                    {2, {{}, failure}}, {0, {{}, failure}}, {2, {{overstep}, nullptr}}});

    handing->Put(nullptr);
    EXPECT_TRUE(handing->Ready());
    int offered = 0;
    for (; !handing->Empty(); handing->Pop())
        ++offered;
    EXPECT_EQ(offered, 2);
    EXPECT_THROW(handing->Flush(), std::runtime_error);
    EXPECT_TRUE(handing->Empty());
    handing->End();
    EXPECT_FALSE(handing->Empty());

    following->Put(nullptr);
    EXPECT_TRUE(following->Empty());
    EXPECT_THROW(following->Put(nullptr), std::runtime_error);
    EXPECT_THROW(following->Put(nullptr), std::logic_error);
}
