#include "live/fuzz/controlmessagefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

TEST(ControlMessageFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeControlMessageSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzControlMessage, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"refused", "xml read", "tree stop", "tree read"}));
}

TEST(ControlMessageFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "live/fuzz/corpus/controlmessage";
    std::size_t replayed = 0;
    for (const VFuzzSeed& input : ReadFuzzInputs(folder))
    {
        EXPECT_EQ(ReplayFuzzInput(FuzzControlMessage, input.bytes).failure, "") << input.name;
        ++replayed;
    }
    EXPECT_NE(replayed, 0u);
}
