/*
 * Runs VTcpLink over loopback against a VTestPeer that answers "ping" with "pong" and stays silent
 * on other requests, so one link can show both an answered read and a timed-out one. The steps
 * build on each other: a link connects, writes, then reads, and after a timeout it is closed until
 * Reconnect. Failures arrive as exceptions, which What turns into text for comparison.
 */
#include "calclib/imagesource/tcplink.h"

#include "calclib/tests/fixtures/testpeer.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using VReply = VTestPeer::VReply;

// Returns an empty string when the step succeeds; an exception of another type passes through and
// fails the test.
std::string What(const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const boost::system::system_error& error)
    {
        return error.what();
    }
    return std::string();
}

TEST(TcpLink, AnAddressNeedsNoLookup)
{
    const auto endpoints = VTcpLink::Resolve("127.0.0.1", "17750", 1ms);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].address().to_string(), "127.0.0.1");
    EXPECT_EQ(endpoints[0].port(), 17750);
}

// Every step ends by the bound or with the peer's failure, under the step's name.
TEST(TcpLink, EachStepEndsWithinTheBound)
{
    VTestPeer peer({4, false}, [](const std::string& request) {
        return request == "ping" ? VReply{"pong"} : VReply{std::string(), VReply::SILENT};
    });
    VTcpLink link(200ms);
    link.Connect("127.0.0.1", std::to_string(peer.GetPort()));
    char answer[4] = {};
    link.Write("ping", 4);
    link.Read(answer, 4);
    EXPECT_EQ(std::string(answer, 4), "pong");

    link.Write("wait", 4);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(What([&] { link.Read(answer, 4); }), "read: Connection timed out");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The timeout has closed the link, which is why the next write must fail.
    EXPECT_FALSE(link.IsOpen());
    // rfind from position 0 is a prefix test: the system's wording may vary, and a step that did
    // not throw gives npos.
    EXPECT_EQ(What([&] { link.Write("ping", 4); }).rfind("write: ", 0), 0u);

    link.Reconnect();
    link.Write("ping", 4);
    link.Read(answer, 4);
    EXPECT_EQ(std::string(answer, 4), "pong");
    // One connection from Connect and one from Reconnect.
    EXPECT_EQ(peer.ConnectionCount(), 2u);

    VTcpLink refused(200ms);
    EXPECT_EQ(What([&] { refused.Connect("127.0.0.1", std::to_string(VTestPeer::ClosedPort())); }).rfind("connect: ", 0),
              0u);
}

// A wait handler is called while the peer is silent, and neither stretches the bound nor runs
// once the answer is there.
TEST(TcpLink, TheWaitHandlerRunsWhileThePeerIsSilent)
{
    VTestPeer peer({4, false}, [](const std::string& request) {
        return request == "ping" ? VReply{"pong"} : VReply{std::string(), VReply::SILENT};
    });
    VTcpLink link(300ms);
    int calls = 0;
    link.SetWaitHandler([&calls] { ++calls; });
    link.Connect("127.0.0.1", std::to_string(peer.GetPort()));
    char answer[4] = {};
    link.Write("ping", 4);
    link.Read(answer, 4);
    EXPECT_EQ(std::string(answer, 4), "pong");
    EXPECT_LE(calls, 1);

    // The answered read may already have counted one call.
    calls = 0;
    link.Write("wait", 4);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(What([&] { link.Read(answer, 4); }), "read: Connection timed out");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 2s);
    // About one call per slice of the 300 ms bound.
    EXPECT_GE(calls, 3);
    // Dividing durations gives a whole count: a slice of 100 ms would allow 3 + 1 = 4 calls.
    EXPECT_LE(calls, 300ms / VTcpLink::WAIT_SLICE + 1);
}

} // namespace
