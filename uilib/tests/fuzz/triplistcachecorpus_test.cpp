/*
 * Replays FuzzTripListCache over its seeds, each with an exact set of stages, and over the saved
 * corpus files cut shorter step by step. A cut may land in a different stage from its file, so the
 * corpus test checks the failure text per replay and compares the stages once, over all of them.
 */
#include "uilib/fuzz/triplistcachefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "uilib/fuzz/corpus/triplistcache";
} // namespace

TEST(TripListCacheFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::set<std::string> empty = {"empty"};
    // Differs from empty by the rewritten stage: the list ends empty and the cache is written
    // anew.
    const std::set<std::string> rebuilt = {"empty", "rewritten"};
    const std::set<std::string> listed = {"listed"};
    const std::map<std::string, std::set<std::string>> expected = {
        {"two-records", listed},
        // The scan finds the two empty files again; they cannot be read.
        {"version-19", rebuilt},
        {"record-without-name", listed},
        {"count-beyond-its-records", listed},
        {"changed-file", {"listed", "rewritten"}},
        {"empty-store", empty},
        {"no-store", empty},
    };
    const std::vector<VFuzzSeed> seeds = MakeTripListCacheSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzTripListCache, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

TEST(TripListCacheFuzzCorpusTest, SavedFilesReplayAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    // Without saved files the loop would replay nothing.
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        // The file as saved, and cut short at every 29th byte: inside a key, a value, a count.
        for (std::size_t length = input.bytes.size();; length = length >= 29 ? length - 29 : 0)
        {
            const VFuzzOutcome outcome = ReplayFuzzInput(FuzzTripListCache, input.bytes.substr(0, length));
            EXPECT_EQ(outcome.failure, "") << input.name << " cut to " << length;
            reached.insert(outcome.reached.begin(), outcome.reached.end());
            // An input of 60 bytes is replayed at 60, 31, 2 and 0; the unsigned length can't
            // signal the end by going below zero.
            if (length == 0)
                break;
        }
    }
    EXPECT_EQ(reached, (std::set<std::string>{"empty", "listed", "rewritten"}));
}
