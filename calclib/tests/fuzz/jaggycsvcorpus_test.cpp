#include "calclib/fuzz/jaggycsvfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "jaggycsv";

} // namespace

// The seeds keep every property: the records are read, the files with a field that is not a
// number refused.
TEST(JaggyCsvFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::set<std::string> refused = {"not-a-number.csv", "decimal-comma.csv"};
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeJaggyCsvSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzJaggyCsv, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{refused.count(seed.name) != 0 ? "refused" : "read"})
            << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"read", "refused"}));
}

// The saved files keep every property, and together are both read and refused.
TEST(JaggyCsvFuzzCorpusTest, SavedFilesReplay)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzJaggyCsv, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"read", "refused"}));
}

// Lines of random fields (numbers, signs, blanks, separators, text) and saved files with bytes
// changed: a fixed number from a fixed seed, each within the properties.
TEST(JaggyCsvFuzzCorpusTest, RandomFilesKeepTheProperties)
{
    const std::vector<VFuzzSeed> saved = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(saved.empty());
    const std::string pieces[] = {"0", "1", "0.1", "0.25", "0.6", "-", "+", ".", "e", ";", ";", ";", " ",
                                  "\r", "\n", "\n", "x", "\xca", "nan", "1e308"};
    std::mt19937 random(31);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::set<std::string> reached;
    for (int n = 0; n < 300; ++n)
    {
        std::string text;
        if (n % 2 == 0)
        {
            for (std::size_t k = 1 + pick(80); k > 0; --k)
                text += pieces[pick(std::size(pieces))];
        }
        else
        {
            text = saved[pick(saved.size())].bytes;
            if (!text.empty())
                text[pick(text.size())] = static_cast<char>(pick(256));
        }
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzJaggyCsv, text);
        EXPECT_EQ(outcome.failure, "") << text;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"read", "refused"}));
}
