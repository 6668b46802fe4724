/*
 * Replays the seeds of four table sources through their readers and compares the stage each seed
 * reaches with an expected table. CheckSeeds does this for one reader, with COMMON alone or with
 * the one entry that With adds to it. The last test crosses all readers with all seeds and looks
 * only at failures.
 */
#include "admin/fuzz/sourcetablesfuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using VStages = std::map<std::string, std::string>;

// The stage of the seeds every source has.
const VStages COMMON = {
    {"table", "records"},
    {"crlf", "records"},
    {"short-lines", "no record"},
    {"bad-numbers", "one record"},
    {"doubled-separators", "no record"},
    {"huge-values", "records"},
    {"no-line-feed-at-the-end", "one record"},
    {"header-only", "no record"},
    {"empty", "no record"},
};

void CheckSeeds(VFuzzBody body, const std::vector<VFuzzSeed>& seeds, const VStages& expected)
{
    // Equal sizes together with the lookup below catch a seed that was added or dropped without
    // its entry in the table.
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(body, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        // The set holds a single stage, so a seed that reaches a second one fails too.
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
        // Every cut of the seed keeps the properties.
        const std::size_t step = std::max<std::size_t>(5, seed.bytes.size() / 40);
        for (std::size_t length = 0; length < seed.bytes.size(); length += step)
            EXPECT_EQ(ReplayFuzzInput(body, seed.bytes.substr(0, length)).failure, "") << seed.name << " " << length;
    }
}

VStages With(const std::string& name, const std::string& stage)
{
    // Works on a copy, so COMMON stays the same for the other sources; a name already in it would
    // get the new stage instead of a second entry.
    VStages stages = COMMON;
    stages[name] = stage;
    return stages;
}

} // namespace

TEST(SourceTablesFuzzCorpusTest, TvemaSeedsReachEveryStage)
{
    CheckSeeds(FuzzTvemaTable, MakeTvemaTableSeeds(), COMMON);
}

TEST(SourceTablesFuzzCorpusTest, InfotransSeedsReachEveryStage)
{
    CheckSeeds(FuzzInfotransTable, MakeInfotransTableSeeds(), With("tabs", "records"));
}

TEST(SourceTablesFuzzCorpusTest, TrolleySeedsReachEveryStage)
{
    CheckSeeds(FuzzTrolleyTable, MakeTrolleyTableSeeds(), With("objects", "records"));
}

TEST(SourceTablesFuzzCorpusTest, InstituteSeedsReachEveryStage)
{
    CheckSeeds(FuzzInstituteTable, MakeInstituteTableSeeds(), With("tabs", "records"));
}

// A seed from one source given to another reader still keeps every property.
TEST(SourceTablesFuzzCorpusTest, EveryReaderKeepsItsPropertiesOnTheOtherSourcesSeeds)
{
    // The stages are not compared here, because the expected tables hold only for a reader's own
    // seeds.
    const std::vector<VFuzzBody> bodies = {FuzzTvemaTable, FuzzInfotransTable, FuzzTrolleyTable, FuzzInstituteTable};
    for (const auto& seeds : {MakeTvemaTableSeeds(), MakeInfotransTableSeeds(), MakeTrolleyTableSeeds(),
                              MakeInstituteTableSeeds()})
        for (const VFuzzSeed& seed : seeds)
            for (VFuzzBody body : bodies)
                EXPECT_EQ(ReplayFuzzInput(body, seed.bytes).failure, "") << seed.name;
}
