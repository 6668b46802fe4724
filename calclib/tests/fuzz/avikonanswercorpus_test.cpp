#include "calclib/fuzz/avikonanswerfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are datagrams and answers, sound and damaged: every property holds for them, and
// together they take the body through every stage.
TEST(AvikonAnswerFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeAvikonAnswerSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzAvikonAnswer, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"cut off", "refused", "picture", "accepted"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(AvikonAnswerFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "avikonanswer";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzAvikonAnswer, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
