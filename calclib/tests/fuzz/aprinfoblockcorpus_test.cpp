#include "calclib/fuzz/aprinfoblockfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are blocks of both layouts written by the test builder, whole and damaged: every
// property holds and each stage is reached.
TEST(AprinfoBlockFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeAprinfoBlockSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzAprinfoBlock, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"layout 1 read", "layout 2 read", "refused"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(AprinfoBlockFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "aprinfoblock";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzAprinfoBlock, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
