#include "calclib/fuzz/tripblocksfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are blocks the library wrote, an older recorder's values, a value cut short and a
// joint count the store cannot hold: every property holds, and together they reach every stage.
TEST(TripBlocksFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeTripBlocksSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzTripBlocks, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"values read", "values written", "values refused", "joints read",
                                              "joints written", "joints refused"}));
}

// Every saved input goes through the body without a crash or an escaping exception, every
// property holds, and the process does not grow beyond what a small input may need.
TEST(TripBlocksFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "tripblocks";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzTripBlocks, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
