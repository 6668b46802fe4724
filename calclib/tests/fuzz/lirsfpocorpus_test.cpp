#include "calclib/fuzz/lirsfpofuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are records of every field, a file cut short and four counts that give no records:
// every property holds for them, and together they take the body through every stage.
TEST(LirsFpoFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeLirsFpoSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzLirsFpo, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"store read", "store read in part", "records written", "header alone"}));
}

// Every saved input goes through the body without a crash or an escaping exception, every
// property holds, and the process does not grow beyond what a small input may need.
TEST(LirsFpoFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "lirsfpo";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzLirsFpo, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
