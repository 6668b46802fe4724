#include "calclib/fuzz/historyfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are histories the library wrote, a comment and a cut history: every property holds
// for them, and together they take the body through every stage.
TEST(HistoryFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeHistorySeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzHistory, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"history read", "history extended", "history refused", "text read"}));
}

// Every saved input (damaged histories and faults found by fuzzing) goes through the body without
// a crash or an escaping exception, every property holds, and the process does not grow beyond
// what a small input may need.
TEST(HistoryFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "history";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzHistory, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
