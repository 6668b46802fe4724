#include "calclib/fuzz/tripcopyfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are station trips the library wrote: every property holds, and both are copied and
// compared.
TEST(TripCopyFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeTripCopySeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzTripCopy, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"opened", "copied", "compared"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(TripCopyFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "tripcopy";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzTripCopy, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
