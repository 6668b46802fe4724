#include "grlib/fuzz/reporttemplatefuzz.h"

#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
const std::filesystem::path& FUZZ_FOLDER = GrlibFuzzFolder();

const std::set<std::string> STAGES = {"refused", "built", "build refused", "transformed", "transform refused"};
// A built document that is not a usable stylesheet for itself.
const std::set<std::string> NOT_A_FORM = {"built", "transform refused"};
} // namespace

TEST(ReportTemplateFuzzCorpusTest, SeedsReachEveryStage)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"parameters", NOT_A_FORM},
        {"stylesheet", NOT_A_FORM},
        {"form", {"built", "transformed"}},
        {"form-reading-outside", NOT_A_FORM},
        {"service", NOT_A_FORM},
        {"service-root", {"build refused"}},
        {"query", {"build refused"}},
        {"no-sql", {"build refused"}},
        {"chart", {"build refused"}},
        {"marked", NOT_A_FORM},
        {"entities", NOT_A_FORM},
        {"bad-order", {"refused"}},
        {"parameter-root", {"build refused"}},
        {"bad-subst", {"build refused"}},
        {"not-a-template", {"refused"}},
        {"malformed", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeReportTemplateSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzReportTemplate, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

TEST(ReportTemplateFuzzCorpusTest, SavedFilesReplay)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"external-entity.xml", NOT_A_FORM},
        {"entity-bomb.xml", {"refused"}},
        {"empty-names.xml", NOT_A_FORM},
        // Marks of its own in the template: the report keeps only the builder's.
        {"template-marks.xml", NOT_A_FORM},
        // A declared encoding that cannot convert the text stops the parser inside the root.
        {"unconvertible-encoding-stops-inside-the-root.xml", {"refused"}},
    };
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "reporttemplate");
    EXPECT_EQ(inputs.size(), expected.size());
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzReportTemplate, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        ASSERT_TRUE(expected.count(input.name)) << input.name;
        EXPECT_EQ(outcome.reached, expected.at(input.name)) << input.name;
    }
}

// The seeds and saved files with a dictionary token put in or a few bytes cut out: a fixed number
// from a fixed seed, each within the properties.
TEST(ReportTemplateFuzzCorpusTest, MutatedTemplatesKeepTheProperties)
{
    const std::vector<std::string> tokens = ReadDictionaryTokens("reporttemplate");
    std::vector<VFuzzSeed> inputs = ReadFuzzInputs(FUZZ_FOLDER / "corpus" / "reporttemplate");
    for (VFuzzSeed& seed : MakeReportTemplateSeeds())
        inputs.push_back(std::move(seed));
    ASSERT_GT(tokens.size(), 20u);
    EXPECT_EQ(ReplayEditedInputs(FuzzReportTemplate, inputs, tokens, 71), STAGES);
}
