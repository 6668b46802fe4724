/*
 * Checks FuzzDBChartNode against generated seeds, files saved in the corpus folder, and random
 * edits of the two. The first two tests tie each input by name to the single stage it must reach,
 * so a new seed or saved file needs a row in its table. The edited run has no table and is held to
 * an empty failure text for each input and to the full set of stages.
 */
#include "grlib/fuzz/dbchartnodefuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// The function builds its path on first call, so binding to it here does not depend on the order
// in which source files initialise their globals.
const std::filesystem::path& FUZZ_FOLDER = GrlibFuzzFolder();

const std::set<std::string> STAGES = {"not xml", "read", "read graphs", "refused"};
} // namespace

TEST(DBChartNodeFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::string> expected = {
        {"full", "read graphs"}, {"defaults", "read"},     {"other-case", "read graphs"}, {"huge", "refused"},
        {"negative", "refused"}, {"not-a-number", "refused"}, {"not-finite", "refused"},    {"malformed", "not xml"},
    };
    const std::vector<VFuzzSeed> seeds = MakeDBChartNodeSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDBChartNode, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Ends the test here for an unlisted name, since expected.at below would throw on it.
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
    }
}

TEST(DBChartNodeFuzzCorpusTest, SavedFilesReplay)
{
    const std::map<std::string, std::string> expected = {
        {"external-entity.xml", "not xml"},
        {"size-beyond-double.xml", "refused"},
        {"size-hexadecimal.xml", "refused"},
        {"sizes-at-the-bounds.xml", "read graphs"},
    };
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "dbchartnode");
    EXPECT_EQ(inputs.size(), expected.size());
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDBChartNode, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        ASSERT_TRUE(expected.count(input.name)) << input.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(input.name)}) << input.name;
    }
}

// The seeds and saved files with a dictionary token put in or a few bytes cut out: a fixed number
// from a fixed seed, each within the properties.
TEST(DBChartNodeFuzzCorpusTest, MutatedNodesKeepTheProperties)
{
    const std::vector<std::string> tokens = ReadDictionaryTokens("dbchartnode");
    std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "dbchartnode");
    for (VFuzzSeed& seed : MakeDBChartNodeSeeds())
        inputs.push_back(std::move(seed));
    // A dictionary that cannot be opened yields no tokens and no error, so its absence shows up
    // here.
    ASSERT_GT(tokens.size(), 20u);
    EXPECT_EQ(ReplayEditedInputs(FuzzDBChartNode, inputs, tokens, 71), STAGES);
}
