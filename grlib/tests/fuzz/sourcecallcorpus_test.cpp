/*
 * Replays source call texts through FuzzSourceCall from generated seeds, saved files and random
 * token mixes. Every replay must give an empty failure text. Beyond that, the seed test expects
 * one exact stage per seed, and the other two tests expect their inputs together to reach exactly
 * STAGES.
 */
#include "grlib/fuzz/sourcecallfuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path& FUZZ_FOLDER = GrlibFuzzFolder();

const std::set<std::string> STAGES = {"arguments", "name only", "no arguments", "refused"};
} // namespace

TEST(SourceCallFuzzCorpusTest, SeedsReachEveryStage)
{
    // The seed empty-brackets ends in no arguments, yet empty-argument and blank-argument end in
    // arguments. Likewise unclosed still gives arguments and close-only gives name only, while
    // close-before-open is refused.
    const std::map<std::string, std::string> expected = {
        {"default", "arguments"},
        {"no-brackets", "name only"},
        {"empty-brackets", "no arguments"},
        {"empty", "name only"},
        {"two-numbers", "arguments"},
        {"empty-argument", "arguments"},
        {"blank-argument", "arguments"},
        {"nested", "arguments"},
        {"query", "arguments"},
        {"unclosed", "arguments"},
        {"close-only", "name only"},
        {"tail-after-close", "arguments"},
        {"cyrillic", "arguments"},
        {"reversed", "refused"},
        {"close-before-open", "refused"},
    };
    const std::vector<VFuzzSeed> seeds = MakeSourceCallSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSourceCall, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
    }
}

TEST(SourceCallFuzzCorpusTest, SavedTextsReplay)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "sourcecall");
    ASSERT_FALSE(inputs.empty());
    // Gathers the stages of all files, since no single file is tied to a stage here.
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSourceCall, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, STAGES);
}

// Texts of the dictionary's pieces and saved texts with a piece put in or cut out: a fixed number
// from a fixed seed, each within the properties.
TEST(SourceCallFuzzCorpusTest, RandomTextsKeepTheProperties)
{
    const std::vector<std::string> tokens = ReadDictionaryTokens("sourcecall");
    const std::vector<VFuzzSeed> saved = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "sourcecall");
    ASSERT_GT(tokens.size(), 10u);
    // ReplayTokenTexts picks from both lists by index, which needs at least one entry in each.
    ASSERT_FALSE(saved.empty());
    // Of the default 2000 texts, 1000 are runs of 1 to 12 tokens, 500 insert a token into a saved
    // text and 500 cut 0 to 3 bytes.
    EXPECT_EQ(ReplayTokenTexts(FuzzSourceCall, saved, tokens, 31), STAGES);
}
