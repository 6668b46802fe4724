#include "calclib/fuzz/overstepanalysisfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are a corrected list, two fixed records and three damaged blocks: every property holds
// for them, and together they take the body through every stage.
TEST(OverstepAnalysisFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeOverstepAnalysisSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzOverstepAnalysis, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"key/value read", "records read", "refused", "corrected"}));
}

// Every saved input goes through the body without a crash or an escaping exception, every
// property holds, and the process does not grow beyond what a small input may need.
TEST(OverstepAnalysisFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "overstepanalysis";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzOverstepAnalysis, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
