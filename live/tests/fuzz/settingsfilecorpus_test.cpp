#include "live/fuzz/settingsfilefuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(SettingsFileFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"program.realtime", {"read", "saved"}},   {"by-hand.realtime", {"read", "saved"}},
        {"comment-section.realtime", {"read", "saved"}}, {"cp1251.realtime", {"read", "saved"}},    {"zero-byte.realtime", {"read", "saved"}},
        {"empty.realtime", {"read", "saved"}},     {"no-equals.realtime", {"refused"}},
        {"open-section.realtime", {"refused"}},    {"duplicate-key.realtime", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeSettingsFileSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzSettingsFile, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_EQ(expected.count(seed.name), 1u) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}
