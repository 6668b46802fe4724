#include "dblib/fuzz/sqlwordsfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are statements allowed and refused: every property holds for them, and together they
// take the body through every stage.
TEST(SqlWordsFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeSqlWordsSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSqlWords, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"string", "quoted name", "comment", "refused", "allowed"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(SqlWordsFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "dblib" / "fuzz" / "corpus" / "sqlwords";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzSqlWords, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
