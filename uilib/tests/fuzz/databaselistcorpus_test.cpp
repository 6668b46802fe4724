/*
 * Replays database list inputs through FuzzDatabaseList and checks two things: that no replay
 * reports a failure, and which stages it reached. The first test pins the stages of every
 * generated seed; the second uses the saved corpus and shortened copies of it.
 */
#include "uilib/fuzz/databaselistfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "uilib/fuzz/corpus/databaselist";

const std::set<std::string> STAGES = {"empty", "whole", "damaged", "nothing to open", "removed"};
} // namespace

TEST(DatabaseListFuzzCorpusTest, SeedsReachEveryStage)
{
    // Shared by the seeds that are read undamaged and go as far as removal.
    const std::set<std::string> removed = {"whole", "removed"};
    const std::map<std::string, std::set<std::string>> expected = {
        {"list", removed},
        {"list-in-cp1251", removed},
        {"list-with-bom", removed},
        {"list-with-a-gap", removed},
        {"short-lines", removed},
        {"escapes-and-spaces", removed},
        {"in-a-group", removed},
        {"empty", {"empty", "whole", "nothing to open"}},
        {"three-fields", {"damaged", "nothing to open"}},
        {"seven-fields", {"damaged", "removed"}},
        {"garbage", {"damaged", "nothing to open"}},
        {"damaged-active", {"damaged", "removed"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeDatabaseListSeeds();
    // Together with the name lookup below, this also notices a seed that has vanished from the
    // generator.
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDatabaseList, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Ends the test for an unknown name, since at() on the next line would throw.
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

TEST(DatabaseListFuzzCorpusTest, SavedFilesReplayAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        // The file as saved, and cut short at every fifth byte: lines end inside a key, a value or
        // a multi-byte character.
        for (std::size_t length = input.bytes.size();; length = length >= 5 ? length - 5 : 0)
        {
            const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDatabaseList, input.bytes.substr(0, length));
            EXPECT_EQ(outcome.failure, "") << input.name << " cut to " << length;
            reached.insert(outcome.reached.begin(), outcome.reached.end());
            if (length == 0)
                break;
        }
    }
    // Compares the union over all inputs for equality, so a stage no longer reached and a stage
    // missing from STAGES both fail.
    EXPECT_EQ(reached, STAGES);
}
