#include "calclib/fuzz/complexjointsfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are stored joint records and damaged blocks: every property holds for them, and together
// they take the body through every stage.
TEST(ComplexJointsFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeComplexJointsSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzComplexJoints, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"refused", "read", "written"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(ComplexJointsFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "complexjoints";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzComplexJoints, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
