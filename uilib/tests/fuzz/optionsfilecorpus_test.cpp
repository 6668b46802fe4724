/*
 * Replays the options-file fuzz body as plain tests, over seeds made in memory and over inputs
 * read from the corpus folder. The seed test pins the exact stages of each seed. The corpus test
 * asks of each replay just an empty failure text and gathers the stages of the whole run, which
 * must add up to STAGES.
 */
#include "uilib/fuzz/optionsfilefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "uilib/fuzz/corpus/optionsfile";

// Compared as a whole set, so a corpus that stops reaching a stage fails, and so does one that
// reaches a new stage.
const std::set<std::string> STAGES = {"damaged", "foreign", "bad value", "imported", "round trip"};
} // namespace

TEST(OptionsFileFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::set<std::string> taken = {"imported", "round trip"};
    const std::map<std::string, std::set<std::string>> expected = {
        {"options", taken},
        {"options-in-cp1251", taken},
        {"options-with-bom", taken},
        {"unknown-keys-and-lf", taken},
        {"value-with-carriage-returns", taken},
        {"empty", {"damaged"}},
        {"foreign", {"foreign"}},
        {"step-out-of-range", {"bad value"}},
        {"choice-outside", {"bad value"}},
        {"cut-after-a-comment", {"damaged"}},
        {"garbage", {"damaged"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeOptionsFileSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzOptionsFile, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Ends the test for a seed the table does not name, since expected.at would throw.
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

TEST(OptionsFileFuzzCorpusTest, SavedFilesReplayAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        // The file as saved, and cut short at every third byte: lines end inside a key, a value or
        // a multi-byte character.
        for (std::size_t length = input.bytes.size();; length = length >= 3 ? length - 3 : 0)
        {
            const VFuzzOutcome outcome = ReplayFuzzInput(FuzzOptionsFile, input.bytes.substr(0, length));
            EXPECT_EQ(outcome.failure, "") << input.name << " cut to " << length;
            reached.insert(outcome.reached.begin(), outcome.reached.end());
            // The length is unsigned, so the loop stops here and not below zero: 7 bytes are
            // replayed at 7, 4, 1 and 0, the empty input included.
            if (length == 0)
                break;
        }
    }
    EXPECT_EQ(reached, STAGES);
}
