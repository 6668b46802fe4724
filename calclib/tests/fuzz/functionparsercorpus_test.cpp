#include "calclib/fuzz/functionparserfuzz.h"

#include "calclib/processing/functionparser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path FUZZ_FOLDER = std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz";

// The quoted tokens of the target's dictionary.
std::vector<std::string> DictionaryTokens()
{
    std::ifstream in(FUZZ_FOLDER / "dictionaries" / "functionparser.dict");
    std::vector<std::string> tokens;
    for (std::string line; std::getline(in, line);)
    {
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            tokens.push_back(line.substr(1, line.size() - 2));
    }
    return tokens;
}

} // namespace

// The seeds keep every property: the call of each function of the language is calculated, and the
// others take the formula past the nesting limit and to each kind of refusal.
TEST(FunctionParserFuzzCorpusTest, SeedsCallEveryFunctionAndReachEveryStage)
{
    std::set<std::string> called;
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeFunctionParserSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzFunctionParser, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
        const bool call = seed.name.starts_with("call-");
        if (call)
            called.insert(seed.bytes.substr(0, seed.bytes.find('(')));
        const bool calculated = call || seed.name == "parameter" || seed.name == "nested-to-the-limit";
        EXPECT_EQ(outcome.reached, std::set<std::string>{calculated ? "calculated" : "refused"}) << seed.bytes;
    }
    EXPECT_EQ(reached, (std::set<std::string>{"calculated", "refused"}));
    EXPECT_EQ(called.size(), VFunctionParser::GetSignatures().size());
    EXPECT_TRUE(called.count("GEO_SUM3") && called.count("BAND_PASS_GAUSS") && called.count("SPEED"));
}

// The saved formulas (the documented cases among them) keep every property, and together are
// both calculated and refused.
TEST(FunctionParserFuzzCorpusTest, SavedFormulasReplay)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "functionparser");
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzFunctionParser, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"calculated", "refused"}));
}

// Random formulas of the dictionary's names, brackets and numbers, and saved formulas with a
// token put in or a piece cut out: a fixed number from a fixed seed, each within the properties.
TEST(FunctionParserFuzzCorpusTest, RandomFormulasKeepTheProperties)
{
    const std::vector<std::string> tokens = DictionaryTokens();
    const std::vector<VFuzzSeed> saved = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "functionparser");
    ASSERT_GT(tokens.size(), 50u);
    ASSERT_FALSE(saved.empty());
    std::mt19937 random(29);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::set<std::string> reached;
    for (int n = 0; n < 400; ++n)
    {
        std::string formula;
        if (n % 2 == 0)
        {
            for (std::size_t k = 1 + pick(24); k > 0; --k)
                formula += tokens[pick(tokens.size())];
        }
        else
        {
            formula = saved[pick(saved.size())].bytes;
            const std::size_t at = pick(formula.size() + 1);
            if (n % 4 == 1)
                formula.insert(at, tokens[pick(tokens.size())]);
            else
                formula.erase(at, pick(8));
        }
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzFunctionParser, formula);
        EXPECT_EQ(outcome.failure, "") << formula;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"calculated", "refused"}));
}
