#include "calclib/fuzz/discoveryanswerfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are datagrams and answers, sound and damaged: every property holds for them, and
// together they take the body through every stage.
TEST(DiscoveryAnswerFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeDiscoveryAnswerSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDiscoveryAnswer, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"match", "other", "malformed"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(DiscoveryAnswerFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "discoveryanswer";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzDiscoveryAnswer, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
