#include "admin/fuzz/referencepointsfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path CORPUS =
    std::filesystem::path(SLEDIX_SOURCE_DIR) / "admin" / "fuzz" / "corpus" / "referencepoints";

} // namespace

// The seeds keep every property: the files with a coordinate that is not a number are refused,
// the others read.
TEST(ReferencePointsFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::set<std::string> refused = {"decimal-comma.csv", "text-coordinate.csv", "out-of-range.csv"};
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeReferencePointSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzReferencePoints, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{refused.count(seed.name) != 0 ? "refused" : "read"})
            << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"read", "refused"}));
}

// The saved files keep every property, and together are both read and refused.
TEST(ReferencePointsFuzzCorpusTest, SavedFilesReplay)
{
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(inputs.empty());
    std::set<std::string> reached;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzReferencePoints, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"read", "refused"}));
}

// Lines of random fields and saved files with bytes changed: a fixed number from a fixed seed,
// each within the properties.
TEST(ReferencePointsFuzzCorpusTest, RandomFilesKeepTheProperties)
{
    const std::vector<VFuzzSeed> saved = ReadFuzzInputs(CORPUS);
    ASSERT_FALSE(saved.empty());
    const std::string pieces[] = {"0", "1", "-2.5", "1e3", "+", "-", ".", "e", ";", ";", ";", ";", " ",
                                  "\r", "\n", "\n", "x", "\xca", "nan", "inf", "1e999"};
    std::mt19937 random(47);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::set<std::string> reached;
    for (int n = 0; n < 400; ++n)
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
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzReferencePoints, text);
        EXPECT_EQ(outcome.failure, "") << text;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"read", "refused"}));
}
