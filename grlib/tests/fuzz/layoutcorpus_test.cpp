/*
 * Replays generated seeds, saved files and random edits of both through FuzzLayout. Seeds are
 * checked one by one against a table of stages. Saved files have no table, so they can be added
 * without a new row as long as together they still reach exactly STAGES.
 */
#include "grlib/fuzz/layoutfuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path& FUZZ_FOLDER = GrlibFuzzFolder();

// Compared as whole strings with what the fuzz body reports, so a renamed stage has to change in
// both places.
const std::set<std::string> STAGES = {"loaded", "loaded areas", "refused"};
} // namespace

TEST(LayoutFuzzCorpusTest, SeedsReachEveryStage)
{
    // The seed malformed shares the stage refused with the seeds of bad values, while root-only
    // and bare-root still count as loaded.
    const std::map<std::string, std::string> expected = {
        {"full", "loaded areas"},         {"root-only", "loaded"},      {"defaults", "loaded areas"},
        {"bare-root", "loaded"},          {"other-case", "loaded areas"}, {"bad-flag", "refused"},
        {"bad-scales", "refused"},        {"zero-scale", "refused"},    {"malformed", "refused"},
        {"external-entity", "loaded areas"},
    };
    const std::vector<VFuzzSeed> seeds = MakeLayoutSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzLayout, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
    }
}

TEST(LayoutFuzzCorpusTest, SavedFilesReplay)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "layout");
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzLayout, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, STAGES);
}

// The seeds and saved files with a dictionary token put in or a few bytes cut out: a fixed number
// from a fixed seed, each within the properties.
TEST(LayoutFuzzCorpusTest, MutatedFilesKeepTheProperties)
{
    const std::vector<std::string> tokens = ReadDictionaryTokens("layout");
    std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "layout");
    // The temporary vector lives until the loop ends, and the non-const reference lets each seed
    // be moved out instead of copied.
    for (VFuzzSeed& seed : MakeLayoutSeeds())
        inputs.push_back(std::move(seed));
    ASSERT_GT(tokens.size(), 20u);
    // Runs the default 1000 texts; 47 fixes their sequence, and another number may leave a rarely
    // hit stage unreached.
    EXPECT_EQ(ReplayEditedInputs(FuzzLayout, inputs, tokens, 47), STAGES);
}
