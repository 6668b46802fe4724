#include "grlib/fuzz/layoutfuzz.h"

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
    std::ifstream in(FUZZ_FOLDER / "dictionaries" / "layout.dict");
    std::vector<std::string> tokens;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            tokens.push_back(line.substr(1, line.size() - 2));
    return tokens;
}

const std::set<std::string> STAGES = {"loaded", "loaded areas", "refused"};
} // namespace

TEST(LayoutFuzzCorpusTest, SeedsReachEveryStage)
{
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
    const std::vector<std::string> tokens = DictionaryTokens();
    std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "layout");
    for (VFuzzSeed& seed : MakeLayoutSeeds())
        inputs.push_back(std::move(seed));
    ASSERT_GT(tokens.size(), 20u);
    std::mt19937 random(47);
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
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzLayout, text);
        EXPECT_EQ(outcome.failure, "") << text;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, STAGES);
}
