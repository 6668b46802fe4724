#include "calclib/fuzz/datasetfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are short trips the library wrote: every property holds, the file opens and every
// code is loaded, refused with a reason and loaded again.
TEST(DataSetFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeDataSetSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDataSet, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"opened", "code loaded", "code refused", "reloaded"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(DataSetFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "dataset";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzDataSet, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
