/*
 * Replays each acceleration table seed and compares the set of stages it reaches with a fixed
 * table, then replays prefixes of it, which may reach other stages but must not fail.
 */
#include "admin/fuzz/accelerationtablefuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

TEST(AccelerationTableFuzzCorpusTest, SeedsReachEveryStageAndTheirCutsKeepTheProperties)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"table", {"rows"}},
        {"crlf-tabs", {"rows"}},
        {"short-lines", {"no row"}},
        {"bad-numbers", {"rows", "bad lines"}},
        {"empty-fields", {"rows"}},
        {"more-fields", {"rows"}},
        {"huge-values", {"rows", "bad lines"}},
        {"header-only", {"no row"}},
        {"empty", {"no row"}},
    };
    const auto seeds = MakeAccelerationTableSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzAccelerationTable, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Stops at a seed the table lacks, before at() would throw for it.
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
        // A seed of 1000 bytes is cut every 25 bytes, one of 100 bytes every 7; the empty seed
        // gets no cut.
        const std::size_t step = std::max<std::size_t>(7, seed.bytes.size() / 40);
        for (std::size_t length = 0; length < seed.bytes.size(); length += step)
            EXPECT_EQ(ReplayFuzzInput(FuzzAccelerationTable, seed.bytes.substr(0, length)).failure, "")
                << seed.name << " " << length;
    }
}
