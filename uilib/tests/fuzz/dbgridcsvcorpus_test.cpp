#include "uilib/fuzz/dbgridcsvfuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

TEST(DBGridCsvFuzzCorpusTest, SeedsReachEveryStageAndKeepTheProperties)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"plain", {"read", "rows"}},     {"quoted", {"read", "rows"}}, {"comma", {"read", "rows"}},
        {"single", {"read", "rows"}},    {"blank-lines", {"read", "rows"}}, {"header", {"refused"}},
        {"row", {"refused"}},            {"open-quote", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeDBGridCsvSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzDBGridCsv, seed.bytes);
        EXPECT_EQ(outcome.failure, "");
        ASSERT_TRUE(expected.count(seed.name));
        EXPECT_EQ(outcome.reached, expected.at(seed.name));
    }
}

// Cells that end in a lone CR, a quoted cell of a CR before CR LF, quotes inside plain cells,
// text after a closing quote, bytes that are no UTF-8 and a header only.
TEST(DBGridCsvFuzzCorpusTest, OddCellsKeepTheProperties)
{
    const std::vector<std::string> inputs = {
        std::string("\x01") + "C0;C1\n1\r;a\r\n",
        std::string("\x01") + "C0;C1\n;\"\r\r\n\"",
        std::string("\x01") + "C0;C1\n1;a\"b\"\n",
        std::string("\x01") + "C0;C1\n\"a\"b;\"\"\"\"\n",
        std::string("\x01") + "C0;C1\n\xff\xfe;\xc3\n",
        std::string("\x03") + "C0;C1;C2;C3",
        std::string("\x01") + "C0;C1\n;" + std::string(1 << 20, '"'),
    };
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input.substr(0, 40));
        EXPECT_EQ(ReplayFuzzInput(FuzzDBGridCsv, input).failure, "");
    }
}

} // namespace
