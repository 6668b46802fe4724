#include "live/fuzz/routemchfuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(RouteMchFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"program.MCH", {"read", "sections"}},
        {"lf.MCH", {"read", "sections"}},
        {"empty-route.MCH", {"read"}},
        {"refused-lines.MCH", {"read", "reported", "sections"}},
        {"short.MCH", {"read", "reported", "sections"}},
        {"not-a-route.MCH", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeRouteMchSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRouteMch, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_EQ(expected.count(seed.name), 1u) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// A free point shared by two lines of other coordinates holds the last; written back, both
// sections carry it and read the same.
TEST(RouteMchFuzzCorpusTest, ASharedFreePointWithTwoCoordinatesKeepsItsRoundTrip)
{
    const std::string bytes = "MARCHROUTE\r\n2\r\n"
                              "90001;1;0;0;12;5;13;601;0;<\xCF\xF0\xEE\xE8\xE7\xE2\xEE\xEB\xFC\xED\xE0\xFF "
                              "\xF2\xEE\xF7\xEA\xE0>;0;<\xD1\xF2\xF0\xE5\xEB\xEA\xE0/2>\r\n"
                              "90001;1;0;0;14;7;15;500;0;<\xCF\xF0\xEE\xE8\xE7\xE2\xEE\xEB\xFC\xED\xE0\xFF "
                              "\xF2\xEE\xF7\xEA\xE0>;0;<\xCA\xEE\xED\xE5\xF6 \xED\xE0\xEF\xF0.>\r\n";
    const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRouteMch, bytes);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.reached, (std::set<std::string>{"read", "sections"}));
}
