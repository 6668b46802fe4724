#include "live/fuzz/pprchannelfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "live/fuzz/corpus/pprchannel";

} // namespace

TEST(PprChannelFuzzCorpusTest, SeedsReachEveryOutcome)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"two-answers", {"values", "values with trailing bytes"}},
        {"no-data", {"values", "no data"}},
        {"one-past-the-bound", {"refused"}},
        {"four-gib", {"refused"}},
        {"two-pieces", {"values"}},
        {"cut-off", {"cut off"}},
    };
    const std::vector<VFuzzSeed> seeds = MakePprChannelAnswerSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPprChannelAnswer, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// The saved inputs, whole and cut short at every byte: an answer may end anywhere.
TEST(PprChannelFuzzCorpusTest, SavedInputsAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    for (const VFuzzSeed& input : inputs)
        for (std::size_t length = 0; length <= input.bytes.size(); ++length)
            EXPECT_EQ(ReplayFuzzInput(FuzzPprChannelAnswer, input.bytes.substr(0, length)).failure, "")
                << input.name << " cut to " << length;
}
