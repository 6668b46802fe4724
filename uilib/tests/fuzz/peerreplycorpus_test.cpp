/*
 * Replays the peer-reply fuzz body over its seeds and over damaged inputs built in the test. For a
 * seed, the reached stages must equal the table's entry in full, so an extra stage fails as much
 * as a missing one. Damaged inputs have no table: each must leave the failure text empty, and
 * those led by L must also end refused.
 */
#include "uilib/fuzz/peerreplyfuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(PeerReplyFuzzCorpusTest, SeedsReachEveryStageAndKeepTheProperties)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"latest-root", {"offer", "installer"}},
        {"latest-nested", {"offer", "installer"}},
        {"latest-dot-name", {"offer"}},
        {"latest-other-case", {"refused"}},
        {"latest-empty-patch", {"refused"}},
        {"latest-not-xml", {"refused"}},
        {"reply-out", {"delivered"}},
        {"reply-error-and-out", {"delivered"}},
        {"reply-error", {"not delivered"}},
        {"reply-other", {"not delivered"}},
        {"reply-not-xml", {"not delivered"}},
        {"checksum-accepted", {"three fields"}},
        {"checksum-binary", {"other fields"}},
    };
    const std::vector<VFuzzSeed> seeds = MakePeerReplySeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPeerReply, seed.bytes);
        EXPECT_EQ(outcome.failure, "");
        // A seed missing from the table stops the test here, before expected.at could throw.
        ASSERT_TRUE(expected.count(seed.name));
        EXPECT_EQ(outcome.reached, expected.at(seed.name));
    }
}

// Damaged documents: an entity that would reach a file, a document cut short, bytes that are no
// UTF-8, an attribute beyond int.
TEST(PeerReplyFuzzCorpusTest, DamagedRepliesAreRefusedWithTheirReasons)
{
    const std::vector<std::string> inputs = {
        "L<!DOCTYPE s [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><software major=\"&e;\" minor=\"1\" patch=\"1\"/>",
        "L<software major=\"3\" minor=\"78\"",
        "L<software major=\"\xff\" minor=\"1\" patch=\"1\"/>",
        "L<software major=\"99999999999\" minor=\"1\" patch=\"1\"/>",
        "W<out>\xd0</out>",
        "W",
        "C",
        "",
    };
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzPeerReply, input);
        EXPECT_EQ(outcome.failure, "");
        // The four L inputs must reach the refused stage and no other. For the W and C inputs and
        // the empty one no stage is fixed, and the size check keeps the empty input away from
        // input[0].
        if (input.size() > 1 && input[0] == 'L')
        {
            EXPECT_EQ(outcome.reached, std::set<std::string>{"refused"});
        }
    }
}
}
