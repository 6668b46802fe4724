#include "calclib/fuzz/pprprofilefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are answers, sound and damaged: every property holds for them, and
// together they take the body through every stage.
TEST(PprProfileAnswerFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakePprProfileAnswerSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPprProfileAnswer, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"zero size", "refused", "cut off", "written"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(PprProfileAnswerFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "pprprofileanswer";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzPprProfileAnswer, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
