#include "dblib/fuzz/sqlscriptfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are the schema's scripts and short scripts split and refused: every property holds for
// them, and together they take the body through every stage.
TEST(SqlScriptFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeSqlScriptSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSqlScript, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"not utf-8", "refused", "empty", "split", "set term"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(SqlScriptFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "dblib" / "fuzz" / "corpus" / "sqlscript";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzSqlScript, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
