/*
 * Replays FuzzRaGaps over its seeds and over documents built by hand. Each seed must reach the
 * exact stages of its table entry; the hand-made documents are held to an empty failure text
 * alone, so this test does not say which stage they end in.
 */
#include "uilib/fuzz/ragapsfuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(RaGapsFuzzCorpusTest, SeedsReachEveryStageAndKeepTheProperties)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"way", {"all added"}},
        {"system", {"all added"}},
        {"system-after-120", {"all added", "picture"}},
        {"failing-checks", {"some skipped"}},
        {"picture", {"all added", "picture"}},
        {"bad-start", {"refused"}},
        {"other-root", {"refused"}},
        {"no-records", {"refused"}},
        {"not-xml", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeRaGapsSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRaGaps, seed.bytes);
        EXPECT_EQ(outcome.failure, "");
        // Checked first, as expected.at throws for a name the table lacks.
        ASSERT_TRUE(expected.count(seed.name));
        EXPECT_EQ(outcome.reached, expected.at(seed.name));
    }
}

// Hostile documents: an entity that would reach a file, a picture that is no JPEG, one that
// claims a huge frame, bytes that are no UTF-8, an empty input.
TEST(RaGapsFuzzCorpusTest, HostileDocumentsKeepTheProperties)
{
    // The element is left open, so each input can add an attribute or a child before closing it.
    const std::string record = "<zazor left=\"1\" km=\"101\" m=\"25\" val=\"1\"";
    // The leading zero byte comes from a string built with a count, because a literal that starts
    // with it would convert to an empty string.
    const std::vector<std::string> inputs = {
        std::string(1, '\0') + "<!DOCTYPE Proezd [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Proezd>" + record +
            " temp=\"&e;\"/></Proezd>",
        std::string(1, '\0') + "<Proezd>" + record + "><f pic=\"////\"/></zazor></Proezd>",
        std::string(1, '\0') + "<Proezd>" + record + "><f pic=\"/9j/wAARCAD/AP8DASIA\"/></zazor></Proezd>",
        std::string(1, '\0') + "<Proezd>" + record + " temp=\"\xff\"/></Proezd>",
        "\x05<proezd>" + record + "/>" + record + " m=\"25.25\"/></proezd>",
        "",
    };
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        EXPECT_EQ(ReplayFuzzInput(FuzzRaGaps, input).failure, "");
    }
}
}
