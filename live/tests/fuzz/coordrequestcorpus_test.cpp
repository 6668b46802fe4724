#include "live/fuzz/coordrequestfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "live/fuzz/corpus/coordrequest";

} // namespace

TEST(CoordRequestFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"ride-three-kinds", {"computed", "ended"}},
        {"no-ride-three-kinds", {"no data", "ended"}},
        {"pair-only", {"no data", "ended"}},
        {"now-and-offsets", {"computed", "ended"}},
        {"now-before-a-ride", {"now", "no data", "ended"}},
        {"foreign-signature", {"computed", "dropped"}},
        {"cut-inside-a-body", {"cut"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeCoordRequestSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzCoordRequestStream, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// The saved inputs, whole and cut short at every byte: a request may end anywhere.
TEST(CoordRequestFuzzCorpusTest, SavedInputsAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    for (const VFuzzSeed& input : inputs)
        for (std::size_t length = 0; length <= input.bytes.size(); ++length)
            EXPECT_EQ(ReplayFuzzInput(FuzzCoordRequestStream, input.bytes.substr(0, length)).failure, "")
                << input.name << " cut to " << length;
}
