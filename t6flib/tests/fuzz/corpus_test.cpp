#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/keytreefuzz.h"
#include "t6flib/fuzz/multidatafuzz.h"
#include "t6flib/fuzz/tripfilefuzz.h"
#include "t6flib/fuzz/tripfilesavefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// A fuzz target as the ordinary tests run it: its body, its seed generator, the stages its seeds
// reach together, and the folders of the regression inputs it replays under t6flib/fuzz/corpus/.
struct VFuzzTarget
{
    std::string name;
    VFuzzBody body;
    VFuzzSeedMaker seeds;
    std::set<std::string> stages;
    std::vector<std::string> folders;
};

void PrintTo(const VFuzzTarget& target, std::ostream* out)
{
    *out << target.name;
}

class FuzzCorpusTest : public ::testing::TestWithParam<VFuzzTarget>
{
};

} // namespace

// The seeds are inputs the library wrote: every property holds for them, and together they take
// the body through every stage, so the fuzzer starts from inputs that reach deep.
TEST_P(FuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : GetParam().seeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(GetParam().body, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, GetParam().stages);
}

// Every saved input (a fault found by fuzzing, or a damaged file of a known kind) goes through the
// body without a crash or an escaping exception, and every property holds; the save target
// replays the trip file inputs too. Inputs that still
// break the code wait in t6flib/fuzz/pending/ and move here when their fix lands.
TEST_P(FuzzCorpusTest, RegressionInputsReplay)
{
    std::size_t replayed = 0;
    for (const std::string& name : GetParam().folders)
    {
        const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "t6flib" / "fuzz" / "corpus" / name;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const VFuzzSeed& input : ReadFuzzInputs(folder))
        {
            EXPECT_EQ(ReplayFuzzInput(GetParam().body, input.bytes).failure, "") << name << "/" << input.name;
            ++replayed;
        }
    }
    EXPECT_NE(replayed, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzCorpusTest,
    ::testing::Values(VFuzzTarget{"tripfile", FuzzTripFile, MakeTripFileSeeds,
                                  {"opened", "listed", "block read", "packed block read", "store read",
                                   "picture read", "store loaded"},
                                  {"tripfile"}},
                      VFuzzTarget{"tripfilesave", FuzzTripFileSave, MakeTripFileSeeds, {"opened", "saved"},
                                  {"tripfile", "tripfilesave"}},
                      VFuzzTarget{"multidata", FuzzMultiData, MakeMultiDataSeeds,
                                  {"file read", "block round trip", "file round trip"},
                                  {"multidata"}},
                      VFuzzTarget{"keytreejson", FuzzKeyTreeJson, MakeKeyTreeJsonSeeds, {"parsed", "refused"},
                                  {"keytreejson"}},
                      VFuzzTarget{"keytreexml", FuzzKeyTreeXml, MakeKeyTreeXmlSeeds, {"parsed", "refused"},
                                  {"keytreexml"}},
                      VFuzzTarget{"keytreeini", FuzzKeyTreeIni, MakeKeyTreeIniSeeds, {"parsed", "refused"},
                                  {"keytreeini"}}),
    [](const ::testing::TestParamInfo<VFuzzTarget>& info) { return info.param.name; });
