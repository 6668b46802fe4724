#include "calclib/fuzz/pictureanswerfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are answer streams, sound and damaged: every property holds for them, and together
// they take the body through every stage.
TEST(PictureAnswerFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakePictureAnswerSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPictureAnswer, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"picture", "missing", "refused", "cut off"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(PictureAnswerFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "pictureanswer";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzPictureAnswer, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
