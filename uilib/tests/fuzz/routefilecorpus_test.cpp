/*
 * Replays FuzzRouteFile over its seeds and over documents at or past the limits. The seeds must
 * reach exactly the stages in their table. The second test pairs each document with one stage and
 * asks that it be among those reached, which leaves room for others, such as loaded beside
 * sections.
 */
#include "uilib/fuzz/routefilefuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(RouteFileFuzzCorpusTest, SeedsReachEveryStageAndKeepTheProperties)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"empty-route", {"loaded"}},
        {"sections", {"loaded", "sections"}},
        {"skipped-children", {"loaded", "sections"}},
        {"escaped", {"loaded", "sections"}},
        {"bad-km", {"bad number"}},
        {"bad-metres", {"bad number"}},
        {"not-xml", {"refused"}},
        {"doctype", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeRouteFileSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRouteFile, seed.bytes);
        EXPECT_EQ(outcome.failure, "");
        ASSERT_TRUE(expected.count(seed.name));
        EXPECT_EQ(outcome.reached, expected.at(seed.name));
    }
}

// Hostile documents: entities that expand without end or reach a file, a deep nesting, bytes that
// are no UTF-8, a file beyond the bound, numbers beyond every range.
TEST(RouteFileFuzzCorpusTest, HostileDocumentsAreRefusedOrLoadBounded)
{
    // Each section is opened inside the one before and none is closed.
    std::string deep = "<route>";
    for (int i = 0; i < 5000; ++i)
        deep += "<section>";
    // Three uses of d, 10,000 characters each, make a name of 30,000. The spaces alone are
    // 2,097,152 bytes. 2147483648 is one above the largest 32-bit int and a bad number, while both
    // ends of that range load in the last document, as does 3.4e38, just under the largest float.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"<!DOCTYPE route [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<route name=\"&d;&d;&d;\"/>",
         "refused"},
        {"<route name=\"R\" xmlns:x=\"http://example.com/x\"><section way=\"&ext;\"/></route>", "refused"},
        {deep, "refused"},
        {"<route name=\"\xff\xfe\"/>", "refused"},
        {"<route>" + std::string(2 * 1024 * 1024, ' ') + "</route>", "refused"},
        {"<route><section start_km=\"2147483648\"/></route>", "bad number"},
        {"<route><section end_m=\"1e400\"/></route>", "bad number"},
        {"<route><section start_km=\"-2147483648\" end_km=\"2147483647\" start_m=\"-0\" end_m=\"3.4e38\"/></route>",
         "sections"},
    };
    for (const auto& [input, stage] : inputs)
    {
        SCOPED_TRACE(input.substr(0, 60));
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRouteFile, input);
        EXPECT_EQ(outcome.failure, "");
        // A set's count is 0 or 1, so this asks for presence and not for the whole set.
        EXPECT_EQ(outcome.reached.count(stage), 1u);
    }
}

} // namespace
