/*
 * Runs FuzzCurveComments over generated seeds, saved corpus files and random edits of both, and
 * fails on any input whose replay reports a failure. The seed test also pins the one stage each
 * seed ends in, while the edited run compares the union of reached stages with STAGES.
 */
#include "grlib/fuzz/curvecommentsfuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::set<std::string> STAGES = {"empty", "read"};
} // namespace

TEST(CurveCommentsFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::string> expected = {
        {"empty", "empty"},        {"line-ends-only", "empty"}, {"utf8-lines", "read"},
        {"cp1251-line", "read"},   {"crlf-with-bom", "read"},   {"long-line", "read"},
        {"nul-and-cr-inside", "read"},
    };
    const std::vector<VFuzzSeed> seeds = MakeCurveCommentsSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzCurveComments, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
    }
}

TEST(CurveCommentsFuzzCorpusTest, SavedAndEditedFilesKeepTheProperties)
{
    const std::vector<VFuzzSeed> saved = ReadFuzzInputs(GrlibFuzzFolder() / "corpus" / "curvecomments");
    ASSERT_FALSE(saved.empty());
    for (const VFuzzSeed& input : saved)
        EXPECT_EQ(ReplayFuzzInput(FuzzCurveComments, input.bytes).failure, "") << input.name;
    std::vector<VFuzzSeed> inputs = saved;
    const std::vector<VFuzzSeed> seeds = MakeCurveCommentsSeeds();
    // Inputs are picked by index from a fixed random seed, so reordering or adding entries changes
    // which texts the run makes.
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    // Makes 2000 edited texts instead of the default 1000; a stage left unreached fails just as an
    // unknown one does.
    EXPECT_EQ(ReplayEditedInputs(FuzzCurveComments, inputs, ReadDictionaryTokens("curvecomments"), 17, 2000), STAGES);
}
