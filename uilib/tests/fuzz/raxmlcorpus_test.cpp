/*
 * Replays FuzzRaXml over its seeds, whose reached stages must match a table, and over documents
 * from which no record may be added. In both tests the failure text must stay empty, and the
 * stages show how far the input got. Seeds that add records also report skipped ones, so their
 * three stages are expected together.
 */
#include "uilib/fuzz/raxmlfuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(RaXmlFuzzCorpusTest, SeedsReachEveryStageAndKeepTheProperties)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"beacons-way", {"records", "added", "skipped"}},
        {"beacons-system", {"records", "added", "skipped"}},
        {"beacons-after-120", {"records", "added", "skipped"}},
        {"beacons-bad-start", {"refused"}},
        {"sleepers-way", {"records", "added", "skipped"}},
        {"sleepers-system", {"records", "added", "skipped"}},
        {"sleepers-bad-start", {"refused"}},
        {"empty", {"refused"}},
        {"other-root", {"refused"}},
        {"not-xml", {"refused"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeRaXmlSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRaXml, seed.bytes);
        EXPECT_EQ(outcome.failure, "");
        ASSERT_TRUE(expected.count(seed.name));
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// Hostile documents: an entity that would reach a file, one that expands without end, a deep
// nesting, bytes that are no UTF-8, numbers beyond every range.
TEST(RaXmlFuzzCorpusTest, HostileDocumentsAreRefusedOrSkipped)
{
    // 5000 elements are opened and none is closed, so the text is deeply nested and also ends too
    // early.
    std::string deep = "B0<Proezd>";
    for (int i = 0; i < 5000; ++i)
        deep += "<r>";
    // In the second input the entity d stands for 10,000 characters: a has 10, and b, c and d each
    // repeat the one before ten times.
    const std::vector<std::string> inputs = {
        "B0<!DOCTYPE Proezd [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Proezd><r km=\"&e;\" m=\"1\"/></Proezd>",
        "S0<!DOCTYPE Proezd [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<Proezd><s km=\"&d;\" m=\"1\" sm=\"0\"/></Proezd>",
        deep,
        "S0<Proezd><s km=\"\xff\" m=\"1\" sm=\"0\"/></Proezd>",
        "B1<Proezd><r syskoor=\"1e300\" thread=\"0\" Val=\"1\"/><r syskoor=\"-5\" thread=\"0\" Val=\"1\"/></Proezd>",
        "B0<Proezd><r km=\"99999999999\" m=\"1\" thread=\"0\" Val=\"1\"/><r km=\"12\" m=\"1e400\"/></Proezd>",
        "B2",
        "X0<Proezd/>",
        "",
    };
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input.substr(0, 60));
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzRaXml, input);
        EXPECT_EQ(outcome.failure, "");
        // Refused and skipped both pass: the check is that no record was added, whatever other
        // stages were reached.
        EXPECT_EQ(outcome.reached.count("added"), 0u);
    }
}

} // namespace
