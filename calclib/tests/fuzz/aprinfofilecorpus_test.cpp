#include "calclib/fuzz/aprinfofilefuzz.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The seeds are saved files of a full information and of one without lists and a file cut short:
// every property holds for them, and together they take the body through every stage.
TEST(AprinfoFileFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeAprinfoFileSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzAprinfoFile, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"lists read", "store read", "refused"}));
}
