#include "live/fuzz/sectiontailfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "live/fuzz/corpus/sectiontail";

} // namespace

TEST(SectionTailFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"overlapping", {"joined"}},
        {"on-disk", {"nothing beyond"}},
        {"cut", {"refused"}},
        {"held-and-tail", {"held", "joined"}},
        {"held-cut", {"held", "joined"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeSectionTailSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSectionTail, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// The saved inputs, whole and cut short at every 97th byte.
TEST(SectionTailFuzzCorpusTest, SavedInputsAndTheirCutsKeepTheProperties)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
        for (std::size_t length = input.bytes.size();; length = length >= 97 ? length - 97 : 0)
        {
            const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSectionTail, input.bytes.substr(0, length));
            EXPECT_EQ(outcome.failure, "") << input.name << " cut to " << length;
            reached.insert(outcome.reached.begin(), outcome.reached.end());
            if (length == 0)
                break;
        }
    EXPECT_TRUE(reached.count("joined") && reached.count("refused") && reached.count("held"));
}
