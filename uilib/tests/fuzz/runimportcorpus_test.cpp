/*
 * Replays the three run-import fuzz bodies, each over its own seeds, through one shared check. The
 * formats share a table of expected stages, one stage per seed; trolley and radioavionika runs add
 * an entry of their own to a copy of it, and car runs use it as it stands.
 */
#include "uilib/fuzz/runimportfuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using VStages = std::map<std::string, std::string>;

// The stage of each format's seeds.
const VStages COMMON = {
    {"run", "records"},
    {"crlf", "records"},
    {"doubled-separators", "records"},
    {"short-lines", "no record"},
    {"bad-numbers", "one record"},
    {"out-of-order", "records"},
    {"outside-the-section", "records"},
    {"huge-values", "records"},
    {"header-only", "no record"},
    {"empty", "no record"},
};

void CheckSeeds(VFuzzBody body, const std::vector<VFuzzSeed>& seeds, VStages expected)
{
    EXPECT_EQ(seeds.size(), expected.size());
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(body, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Returns from CheckSeeds before expected.at can throw for an unknown name.
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
        // Every cut of the seed keeps the properties.
        const std::size_t step = std::max<std::size_t>(7, seed.bytes.size() / 40);
        // A seed of 400 bytes is cut at 0, 10 and so on up to 390; one of 100 bytes at steps of 7,
        // up to 98. The whole seed is left out, as it was replayed above.
        for (std::size_t length = 0; length < seed.bytes.size(); length += step)
            EXPECT_EQ(ReplayFuzzInput(body, seed.bytes.substr(0, length)).failure, "") << seed.name << " " << length;
    }
}

} // namespace

TEST(RunImportFuzzCorpusTest, TrolleySeedsReachEveryStage)
{
    VStages expected = COMMON;
    expected["marks"] = "records";
    CheckSeeds(FuzzTrolleyRun, MakeTrolleyRunSeeds(), expected);
}

TEST(RunImportFuzzCorpusTest, RadioavionikaSeedsReachEveryStage)
{
    VStages expected = COMMON;
    expected["unnumbered"] = "no record";
    CheckSeeds(FuzzRadioavionikaRun, MakeRadioavionikaRunSeeds(), expected);
}

TEST(RunImportFuzzCorpusTest, CarSeedsReachEveryStage)
{
    CheckSeeds(FuzzCarRun, MakeCarRunSeeds(), COMMON);
}
