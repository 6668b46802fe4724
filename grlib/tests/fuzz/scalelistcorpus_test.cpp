/*
 * Replays scale list texts through FuzzScaleList: generated seeds, saved files, and texts made at
 * random by ReplayTokenTexts. That helper builds half of its texts from dictionary tokens alone
 * and the rest from saved files, so it needs both. The generated seeds take no part in the random
 * run; they serve the table test.
 */
#include "grlib/fuzz/scalelistfuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path& FUZZ_FOLDER = GrlibFuzzFolder();

const std::set<std::string> STAGES = {"built", "empty", "not a number", "refused"};
} // namespace

TEST(ScaleListFuzzCorpusTest, SeedsReachEveryStage)
{
    // Each stage has at least one row here, which is what makes the seeds cover STAGES. Unusable
    // texts end differently: two-pieces as empty, trailing-separator as not a number, zero-step as
    // refused.
    const std::map<std::string, std::string> expected = {
        {"standard-series", "built"},
        {"list", "built"},
        {"list-with-commas", "built"},
        {"range", "built"},
        {"range-of-the-layouts", "built"},
        {"range-at-the-bound", "built"},
        {"two-pieces", "empty"},
        {"trailing-separator", "not a number"},
        {"not-a-number", "not a number"},
        {"zero-step", "refused"},
        {"negative-step", "refused"},
        {"step-lost-in-rounding", "refused"},
        {"too-long-a-range", "refused"},
        {"zero-scale", "refused"},
        {"not-a-finite-scale", "refused"},
    };
    const std::vector<VFuzzSeed> seeds = MakeScaleListSeeds();
    // Equal counts together with the name check below leave no row without a seed, provided the
    // seed names are distinct.
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzScaleList, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
    }
}

TEST(ScaleListFuzzCorpusTest, SavedTextsReplay)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "scalelist");
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzScaleList, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    // An exact comparison: one missing stage or one unknown stage fails, so removing a saved file
    // can break this test.
    EXPECT_EQ(reached, STAGES);
}

// Texts of the dictionary's pieces and saved texts with a piece put in or cut out: a fixed number
// from a fixed seed, each within the properties.
TEST(ScaleListFuzzCorpusTest, RandomTextsKeepTheProperties)
{
    const std::vector<std::string> tokens = ReadDictionaryTokens("scalelist");
    const std::vector<VFuzzSeed> saved = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "scalelist");
    ASSERT_GT(tokens.size(), 10u);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(ReplayTokenTexts(FuzzScaleList, saved, tokens, 31), STAGES);
}
