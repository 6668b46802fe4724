#include "dblib/fuzz/backupinfofuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The seeds are headers whole, cut and of other files: every property holds for them, and
// together they take the body through every stage.
TEST(BackupInfoFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeBackupInfoSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzBackupInfo, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"empty", "not a backup", "number", "text"}));
}

// Every saved input goes through the body without a crash or an escaping exception, and every
// property holds.
TEST(BackupInfoFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "dblib" / "fuzz" / "corpus" / "backupinfo";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzBackupInfo, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}
