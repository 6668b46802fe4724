#include "calclib/fuzz/aprinfostorefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are a container's block, the same block cut short, a store without lists and one whose
// counts claim more records than it holds: every property holds for them, and together they take
// the body through every stage.
TEST(AprinfoStoreFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeAprinfoStoreSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzAprinfoStore, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"lists read", "store read", "refused"}));
}

// Every saved input goes through the body without a crash or an escaping exception, every
// property holds, and the process does not grow beyond what a small input may need.
TEST(AprinfoStoreFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "aprinfostore";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzAprinfoStore, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
