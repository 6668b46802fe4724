#include "calclib/fuzz/jpeg12topngfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are camera pictures, sound and damaged: every property holds for them, and together
// they take the body through every stage.
TEST(Jpeg12ToPngFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeJpeg12ToPngSeeds())
    {
        EXPECT_FALSE(seed.bytes.empty()) << seed.name;
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzJpeg12ToPng, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"refused", "converted"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(Jpeg12ToPngFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "jpeg12topng";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzJpeg12ToPng, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
