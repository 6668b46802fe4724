#include "calclib/fuzz/profilemarksfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are records of both forms and damaged blocks: every property holds for them, and
// together they take the body through every stage.
TEST(ProfileMarksFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeProfileMarkSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzProfileMarks, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"refused", "read empty", "marks read", "written"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(ProfileMarksFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "profilemarks";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzProfileMarks, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
