#include "grlib/fuzz/dbchartnodefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path FUZZ_FOLDER = std::filesystem::path(SLEDIX_SOURCE_DIR) / "grlib" / "fuzz";

// The quoted tokens of the target's dictionary, escapes left as they are.
std::vector<std::string> DictionaryTokens()
{
    std::ifstream in(FUZZ_FOLDER / "dictionaries" / "dbchartnode.dict");
    std::vector<std::string> tokens;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            tokens.push_back(line.substr(1, line.size() - 2));
    return tokens;
}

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
    const std::vector<std::string> tokens = DictionaryTokens();
    std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "dbchartnode");
    for (VFuzzSeed& seed : MakeDBChartNodeSeeds())
        inputs.push_back(std::move(seed));
    ASSERT_GT(tokens.size(), 20u);
    std::mt19937 random(71);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::set<std::string> reached;
    for (int n = 0; n < 1000; ++n)
    {
        std::string text = inputs[pick(inputs.size())].bytes;
        for (int k = 0; k < 3; ++k)
        {
            const std::size_t at = pick(text.size() + 1);
            if (pick(2) == 0)
                text.insert(at, tokens[pick(tokens.size())]);
            else
                text.erase(at, pick(4));
        }
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDBChartNode, text);
        EXPECT_EQ(outcome.failure, "") << text;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, STAGES);
}
