#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/multidatafuzz.h"
#include "t6flib/fuzz/tripfilefuzz.h"
#include "t6flib/fuzz/tripfilesavefuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A fuzz target as the ordinary tests run it: its body, its seed generator, the stages its seeds
// reach together, and the folders of the regression inputs it replays under t6flib/fuzz/corpus/.
struct VFuzzTarget
{
    std::string name;
    VFuzzOutcome (*body)(const std::uint8_t*, std::size_t);
    std::vector<VFuzzSeed> (*seeds)();
    std::set<std::string> stages;
    std::vector<std::string> folders;
};

void PrintTo(const VFuzzTarget& target, std::ostream* out)
{
    *out << target.name;
}

// What an input of a few kilobytes may make the process take, as the fuzzer's allocation limit.
constexpr std::uint64_t MEMORY_LIMIT = 256ull << 20;

// The peak virtual size of the process: an allocation shows in it even when none of its pages
// is ever touched, as with a buffer sized by a claim that the data does not fill.
std::uint64_t PeakVirtualSize()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// The body's outcome; memory beyond the limit is a failure too.
VFuzzOutcome RunBody(const VFuzzTarget& target, const std::string& bytes)
{
    const std::uint64_t before = PeakVirtualSize();
    VFuzzOutcome outcome = target.body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::uint64_t grown = PeakVirtualSize() - before;
    if (outcome.failure.empty() && grown > MEMORY_LIMIT)
        outcome.failure = "the process grew by " + std::to_string(grown >> 20) + " MiB";
    return outcome;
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
        const VFuzzOutcome outcome = RunBody(GetParam(), seed.bytes);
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
        for (const auto& item : std::filesystem::directory_iterator(folder))
        {
            if (!item.is_regular_file())
                continue;
            std::ifstream in(item.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(RunBody(GetParam(), bytes).failure, "") << name << "/" << item.path().filename().string();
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
                                  {"multidata"}}),
    [](const ::testing::TestParamInfo<VFuzzTarget>& info) { return info.param.name; });
