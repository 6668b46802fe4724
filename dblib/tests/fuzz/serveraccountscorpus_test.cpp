#include "dblib/fuzz/serveraccountsfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are lists whole, cut and damaged: every property holds for them, and together they
// take the body through every stage.
TEST(ServerAccountsFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeServerAccountsSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzServerAccounts, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"accounts", "administrator", "no account", "refused"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(ServerAccountsFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "dblib" / "fuzz" / "corpus" / "serveraccounts";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzServerAccounts, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
