/*
 * Checks UDPDiscover and its parser ParseDiscoveryAnswer against a VDiscoveryResponder that sends
 * scripted datagrams from different loopback addresses. The sender's address is the result of the
 * search, so giving each datagram its own address shows which one was accepted. A search ends at
 * the first matching answer or when its wait runs out, and then the result is empty. The tests
 * cover the query sent, the choice among answers, the timing, the warnings logged and, without a
 * socket, the parsing.
 */
#include "calclib/imagesource/udpdiscover.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/testpeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VDatagram = VDiscoveryResponder::VAnswerDatagram;

// 42 bytes with no spare members, well below the 128-byte limit tested below.
const std::string LEFT_ANSWER = R"({"type":"answer","service":"scanlet_left"})";

// The service looked for is fixed here, so a case varies only the datagrams and the wait.
std::string Discover(const VDiscoveryResponder& responder, std::chrono::milliseconds wait)
{
    return UDPDiscover(L"query", L"scanlet_left", responder.GetPort(), wait, "127.0.0.1");
}

TEST(UdpDiscover, SendsTheCompactQuery)
{
    VDiscoveryResponder responder({});
    EXPECT_EQ(Discover(responder, 200ms), "");
    const std::vector<std::string> queries = responder.Queries();
    // Stops the test before queries[0] is read if nothing was received.
    ASSERT_EQ(queries.size(), 1u);
    // The query asks for "any" service, not the wanted one, so the choice has to be made from the
    // answers.
    EXPECT_EQ(queries[0], R"({"type":"query","service":"any","version":""})");
    EXPECT_EQ(queries[0].size(), 45u);
}

// Which sender's answer is taken among the datagrams that arrive in order.
TEST(UdpDiscover, TakesTheFirstMatchingAnswer)
{
    struct Case
    {
        const char* name;
        // Each datagram is its text, the address it is sent from and its delay; 0 ms and 50 ms fix
        // the order of arrival.
        std::vector<VDatagram> answers;
        // The address of the accepted sender, or empty when no datagram matches.
        std::string result;
    };
    // Answers of 128 and 129 bytes, padded by a member the reader ignores.
    const std::string longAnswer = R"({"type":"answer","service":"scanlet_left","pad":")" + std::string(77, 'x') + R"("})";
    // The text around the padding takes 49 + 2 bytes, so 77 characters make 128 bytes and 78 make
    // 129.
    const std::string tooLong = R"({"type":"answer","service":"scanlet_left","pad":")" + std::string(78, 'x') + R"("})";
    const Case cases[] = {
        {"another service, then the wanted one",
         {{R"({"type":"answer","service":"scanlet_right"})", "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}},
         "127.0.0.3"},
        {"two matching answers", {{LEFT_ANSWER, "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}}, "127.0.0.2"},
        {"not JSON, then the wanted one", {{"not json {", "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}},
         "127.0.0.3"},
        {"a JSON array, then the wanted one", {{R"(["answer"])", "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}},
         "127.0.0.3"},
        {"a query, not an answer", {{R"({"type":"query","service":"scanlet_left"})", "127.0.0.2", 0ms}}, ""},
        {"128 bytes", {{longAnswer, "127.0.0.2", 0ms}}, "127.0.0.2"},
        // Any host may send one: it does not end the listening.
        {"129 bytes, then the wanted one", {{tooLong, "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}},
         "127.0.0.3"},
        // The shorter answer's bytes alone: the longer one's tail would make it another service.
        {"a shorter answer after a longer one",
         {{R"({"type":"answer","service":"scanlet_right_and_more"})", "127.0.0.2", 0ms},
          {LEFT_ANSWER, "127.0.0.3", 50ms}},
         "127.0.0.3"},
    };
    // If the answer's text is edited, these checks stop the test before the boundary cases
    // silently miss the limit.
    ASSERT_EQ(longAnswer.size(), 128u);
    ASSERT_EQ(tooLong.size(), 129u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDiscoveryResponder responder(c.answers);
        // 400 ms leaves ample room for the answer at 50 ms; a case that expects no address takes
        // the whole wait.
        EXPECT_EQ(Discover(responder, 400ms), c.result);
    }
}

TEST(UdpDiscover, ReturnsAsSoonAsTheAnswerArrived)
{
    // The later answer comes from another address, so taking the last match instead of the first
    // would also show.
    VDiscoveryResponder responder({{LEFT_ANSWER, "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 100ms}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Discover(responder, 10s), "127.0.0.2");
    // Far below the 10 s wait, so the return must have come from the answer and not from the
    // timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(UdpDiscover, WaitsOutTheWaitWithoutAnAnswer)
{
    VDiscoveryResponder responder({});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Discover(responder, 300ms), "");
    const auto spent = std::chrono::steady_clock::now() - start;
    // The lower bound can be exact because the clock is read before the call; the upper one is
    // loose for a busy machine.
    EXPECT_GE(spent, 300ms);
    EXPECT_LT(spent, 3s);
}

// A stray datagram, an over-long one included, is logged once as a warning and does not end the
// listening, which ends at the answer or at the wait as without it.
TEST(UdpDiscover, LogsWhatItIgnoresAndGoesOn)
{
    struct Case
    {
        const char* name;
        std::vector<VDatagram> answers;
        std::string result;
        // The full texts expected, in order; a repeated warning would make the lists differ.
        std::vector<std::wstring> warnings;
    };
    // A datagram within the limit is logged with its size, 7 bytes for "garbage"; those of 200 and
    // 129 bytes are both reported just as more than 128.
    const Case cases[] = {
        {"garbage", {{"garbage", "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}}, "127.0.0.3",
         {L"Некорректный ответ службы (7 байт) от 127.0.0.2"}},
        {"over-long", {{std::string(200, '{'), "127.0.0.2", 0ms}, {LEFT_ANSWER, "127.0.0.3", 50ms}}, "127.0.0.3",
         {L"Некорректный ответ службы (более 128 байт) от 127.0.0.2"}},
        {"over-long without an answer", {{std::string(129, ' '), "127.0.0.2", 0ms}}, "",
         {L"Некорректный ответ службы (более 128 байт) от 127.0.0.2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDiscoveryResponder responder(c.answers);
        // Must exist before the search starts, and is new for each case so that warnings do not
        // carry over.
        const VDebugLogCapture log;
        EXPECT_EQ(Discover(responder, 1s), c.result);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    }
}

TEST(UdpDiscover, ParsesAnAnswerFromItsBytesAlone)
{
    struct Case
    {
        std::string datagram;
        VDiscoveryAnswer kind;
    };
    // OTHER is a well-formed object whose service is absent or different, with "scanlet_left2"
    // ruling out a prefix match; MALFORMED is text that is not one complete JSON object. The
    // length 3 is passed explicitly because a string built from the literal alone would stop at
    // the null byte and hold just "{".
    const Case cases[] = {
        {LEFT_ANSWER, VDiscoveryAnswer::MATCH},
        {R"( {"service":"scanlet_left","type":"answer","version":"2"})", VDiscoveryAnswer::MATCH},
        {R"({"type":"answer"})", VDiscoveryAnswer::OTHER},
        {R"({"type":"answer","service":"scanlet_left2"})", VDiscoveryAnswer::OTHER},
        {R"({"type":"answer","service":"scanlet_left")", VDiscoveryAnswer::MALFORMED},
        {R"([{"type":"answer","service":"scanlet_left"}])", VDiscoveryAnswer::MALFORMED},
        {"", VDiscoveryAnswer::MALFORMED},
        {std::string("{\0}", 3), VDiscoveryAnswer::MALFORMED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDiscoveryAnswer(c.datagram, "scanlet_left"), c.kind) << c.datagram;
}

} // namespace
