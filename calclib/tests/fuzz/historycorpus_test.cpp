#include "calclib/fuzz/historyfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

VFuzzOutcome RunHistoryBody(const std::string& bytes)
{
    return FuzzHistory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

// The seeds are histories the library wrote, a comment and a cut history: every property holds
// for them, and together they take the body through every stage.
TEST(HistoryFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeHistorySeeds())
    {
        const VFuzzOutcome outcome = RunHistoryBody(seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"history read", "history extended", "history refused", "text read"}));
}

// Every saved input (damaged histories and faults found by fuzzing) goes through the body without
// a crash or an escaping exception, and every property holds.
TEST(HistoryFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "history";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::size_t count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder))
    {
        if (!item.is_regular_file())
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(RunHistoryBody(bytes).failure, "") << item.path().filename();
        ++count;
    }
    EXPECT_GT(count, 0u);
}
