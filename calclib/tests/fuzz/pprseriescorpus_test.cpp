#include "calclib/fuzz/pprseriesfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are answer streams, sound and damaged: every property holds for them, and together
// they take the body through every stage.
TEST(PprSeriesAnswerFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakePprSeriesAnswerSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPprSeriesAnswer, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"values", "empty", "refused", "cut off"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(PprSeriesAnswerFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "pprseries";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzPprSeriesAnswer, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
