#include "calclib/fuzz/curveblocksfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are a key/value list, binary blocks of every version and damaged blocks of both forms:
// every property holds for them, and together they take the body through every stage.
TEST(CurveBlocksFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeCurveBlockSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzCurveBlocks, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"key/value read", "binary read", "binary problems", "refused"}));
}

// Every saved input goes through the body without a crash or an escaping exception, every
// property holds, and the process does not grow beyond what a small input may need.
TEST(CurveBlocksFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "curveblocks";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzCurveBlocks, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
