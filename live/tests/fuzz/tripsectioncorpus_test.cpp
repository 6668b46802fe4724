/*
 * Replays inputs through FuzzTripSection and checks the failure text and the stages each replay
 * reached. The first test feeds the generated seeds and compares their stages with a table; the
 * second takes the saved corpus and shortens every input step by step.
 */
#include "live/fuzz/tripsectionfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "live/fuzz/corpus/tripsection";

} // namespace

TEST(TripSectionFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::set<std::string> lists = {"tags", "gaps", "side tracks"};
    std::set<std::string> converted = lists;
    converted.insert("converted");
    std::set<std::string> recovered = lists;
    recovered.insert("recovered");
    // A converted or recovered seed passes the three list stages too, so its set has four names,
    // while the refused seed must reach none of the lists.
    const std::map<std::string, std::set<std::string>> expected = {
        {"ascending", converted},
        {"descending", converted},
        {"left-open", recovered},
        {"no-coordinates", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeTripSectionSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzTripSection, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Stops the test before at(), which throws for a name that has no entry in the table.
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// The saved inputs, whole and cut short at every 97th byte: buffers and records end anywhere.
TEST(TripSectionFuzzCorpusTest, SavedInputsAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    // A 200-byte input is replayed at 200, 103, 6 and 0 bytes. The length stays at 0 once it gets
    // there, so the break is what ends the loop.
    for (const VFuzzSeed& input : inputs)
        for (std::size_t length = input.bytes.size();; length = length >= 97 ? length - 97 : 0)
        {
            const VFuzzOutcome outcome = ReplayFuzzInput(FuzzTripSection, input.bytes.substr(0, length));
            EXPECT_EQ(outcome.failure, "") << input.name << " cut to " << length;
            // The stages are gathered over all inputs and cuts, because a single input need not
            // reach all three outcomes checked at the end.
            reached.insert(outcome.reached.begin(), outcome.reached.end());
            if (length == 0)
                break;
        }
    EXPECT_TRUE(reached.count("converted") && reached.count("recovered") && reached.count("refused"));
}
