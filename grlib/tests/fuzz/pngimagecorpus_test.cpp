#include "grlib/fuzz/pngimagefuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path& FUZZ_FOLDER = GrlibFuzzFolder();

const std::set<std::string> STAGES = {"decoded", "not png", "too large", "damaged"};
} // namespace

TEST(PngImageFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::string> expected = {
        {"opaque", "decoded"},
        {"translucent", "decoded"},
        {"one-pixel", "decoded"},
        {"widest", "decoded"},
        {"empty", "not png"},
        {"jpeg", "not png"},
        {"header-not-first", "not png"},
        {"no-width", "not png"},
        {"too-wide", "too large"},
        {"too-many-pixels", "too large"},
        {"claims-40-gb", "too large"},
        {"largest-claim", "damaged"},
        {"cut-in-pixels", "damaged"},
        {"damaged-pixels", "damaged"},
    };
    const std::vector<VFuzzSeed> seeds = MakePngImageSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPngImage, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(seed.name)}) << seed.name;
    }
}

// Images of the colour types and layouts cairo does not write, made apart, and inputs the fuzzer
// found.
TEST(PngImageFuzzCorpusTest, SavedFilesReplay)
{
    const std::map<std::string, std::string> expected = {
        {"chunk-longer-than-file.png", "damaged"},
        {"grey-1-bit.png", "decoded"},
        {"grey-alpha-16-bit.png", "decoded"},
        {"interlaced-rgb.png", "decoded"},
        {"palette-index-beyond.png", "decoded"},
        {"palette-with-transparency.png", "decoded"},
    };
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "pngimage");
    EXPECT_EQ(inputs.size(), expected.size());
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPngImage, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        ASSERT_TRUE(expected.count(input.name)) << input.name;
        EXPECT_EQ(outcome.reached, std::set<std::string>{expected.at(input.name)}) << input.name;
    }
}

// The seeds and saved images with a dictionary token put in or a few bytes cut out: a fixed number
// from a fixed seed, each within the properties. An edit breaks the checksum of the chunk it hits,
// so edited images reach every refusal but hardly ever decode.
TEST(PngImageFuzzCorpusTest, EditedImagesKeepTheProperties)
{
    const std::vector<std::string> tokens = ReadDictionaryTokens("pngimage");
    std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "pngimage");
    for (VFuzzSeed& seed : MakePngImageSeeds())
        inputs.push_back(std::move(seed));
    ASSERT_GT(tokens.size(), 20u);
    EXPECT_EQ(ReplayEditedInputs(FuzzPngImage, inputs, tokens, 43),
              (std::set<std::string>{"damaged", "not png", "too large"}));
}
