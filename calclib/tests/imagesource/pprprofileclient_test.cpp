/*
 * Checks VPprProfileClient, which writes one text line for each frame of a trip: the coordinate,
 * then the points of the rail profile that a server returns. The constructor connects and reads
 * the frame it is given, and Next steps forward and reads again, so the server, the settings and
 * the trip must exist before the client is made. A frame that cannot be read is logged and leaves
 * a line with the coordinate alone, and the client stays usable; a connection refused in the
 * constructor throws.
 */
#include "calclib/imagesource/pprprofileclient.h"

#include "calclib/tests/dataset/tripwithkms.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/hostilepeer.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A 50 m trip from km 101 (frames 0.25 m apart) whose frames carry the rail-profile file code
// 70000 + i and the frame code 0x30000 + i (only its low 16 bits go out).
class PprProfileClientTest : public VTripWithKmsTest
{
protected:
    boost::shared_ptr<VDataSet> OpenTrip(std::int8_t moveDirection)
    {
        VSyntheticTripSpec spec;
        spec.header.moveDirection = moveDirection;
        // The direction is part of the name, ppr1.t6f or ppr-1.t6f, so trips of different
        // directions do not share a file.
        auto dataSet = Open(WriteTrip("ppr" + std::to_string(moveDirection) + ".t6f", 50, spec));
        const std::uint64_t frames = dataSet->GetFrameCount();
        std::vector<unsigned int> files(frames);
        std::vector<unsigned int> codes(frames);
        for (std::uint64_t i = 0; i < frames; ++i)
        {
            files[i] = static_cast<unsigned int>(70000 + i);
            // 0x30000 has no bits among the low 16, so the frame code sent is simply i, and a
            // client that sent the high bits would be noticed.
            codes[i] = static_cast<unsigned int>(0x30000 + i);
        }
        dataSet->GetUlongParameter(PPR_FILE_CODE).Create(std::move(files), 1);
        // The codes were put into memory and not read from the file, so they have to be marked as
        // loaded by hand.
        dataSet->SetLoaded(PPR_FILE_CODE);
        dataSet->GetUlongParameter(PPR_KADR_CODE).Create(std::move(codes), 1);
        dataSet->SetLoaded(PPR_KADR_CODE);
        return dataSet;
    }

    // Two by three points of eight bytes, two floats each. The coordinates are exact in binary, so
    // they print without rounding and can be compared as text.
    static std::string SixPoints()
    {
        return VPprTestServer::Answer(2, 3, 8, {{-31.25f, 0.5f}, {-30.75f, 0.625f}, {0, 1}, {2, 3}, {4, 5}, {6, 7.5f}});
    }

    // The line of frame i of the trip (metre 0.25 i of km 101) with the points.
    static std::string Line(std::uint64_t frame, const std::string& points)
    {
        // Frame 6 gives "101, 1.5". The points bring their own leading comma, so an empty string
        // leaves the line of a frame that was not read.
        std::ostringstream coordinate;
        coordinate << "101, " << 0.25 * double(frame);
        return coordinate.str() + points;
    }
};

} // namespace

TEST_F(PprProfileClientTest, SendsTheFrameCodesAndWritesThePointsInTheTripsOrientation)
{
    struct Case
    {
        const char* name;
        std::int8_t moveDirection;
        std::string points;
    };
    // Against the car the points come in reverse order with the sign of the first coordinate
    // changed: (-31.25, 0.5) moves from the front to the end as (31.25, 0.5). The point at zero
    // must print as 0 and not as -0.
    const Case cases[] = {
        {"forward", 1, ", -31.25, 0.5, -30.75, 0.625, 0, 1, 2, 3, 4, 5, 6, 7.5"},
        {"direction against the car", -1, ", -6, 7.5, -4, 5, -2, 3, 0, 1, 30.75, 0.625, 31.25, 0.5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VPprTestServer server([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{SixPoints()}; });
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
        const auto dataSet = OpenTrip(c.moveDirection);
        // The car's orientation is the same in both cases, so the mirrored line can come only from
        // moveDirection.
        ASSERT_EQ(dataSet->GetCarOrientation(), 1);
        VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, 6);
        EXPECT_EQ(client.GetStream().str(), Line(6, c.points));
        EXPECT_TRUE(client.Next());
        EXPECT_EQ(client.GetStream().str(), Line(7, c.points));
        // 70006 and 0x0006, then 70007 and 0x0007, each with the kind 2.
        const std::vector<std::string> expected{std::string("\x76\x11\x01\x00\x06\x00\x02\x00", 8),
                                                std::string("\x77\x11\x01\x00\x07\x00\x02\x00", 8)};
        EXPECT_EQ(server.RawRequests(), expected);
        // Next uses the connection that the constructor made.
        EXPECT_EQ(server.ConnectionCount(), 1u);
    }
}

TEST_F(PprProfileClientTest, NextOnTheLastFrameReadsItAgain)
{
    VPprTestServer server([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{SixPoints()}; });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
    const auto dataSet = OpenTrip(1);
    const std::uint64_t last = dataSet->GetFrameCount() - 1;
    VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, last);
    // Next tells whether the profile was read and not whether the frame changed. It stays true at
    // the end of the trip, so a loop over frames needs GetFrame or the frame count to stop.
    EXPECT_TRUE(client.Next());
    EXPECT_EQ(client.GetFrame(), last);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].fileCode, 70000 + last);
}

// Each bad answer to the first frame is logged with its place in the code and leaves the line
// with the frame's coordinate only; the next frame is read over a new connection.
TEST_F(PprProfileClientTest, ABadAnswerIsLoggedAndShowsNoPoints)
{
    using VReply = VPprTestServer::VReply;
    struct Case
    {
        const char* name;
        VReply reply;
        std::string logged;
    };
    // The size counts 12 bytes of header and the points, so a good answer here has 2 * 3 * 8 + 12
    // = 60, and 59 is one short. The sizes 36, 12 and 128 MiB + 12 agree with their own counts, so
    // these answers must be refused for the point size, the lack of points and the total.
    const Case cases[] = {
        {"size 0", {VPprTestServer::Header(0, 2, 3, 8)}, "Сервер вернул размер данных равный 0 ["},
        {"size one short", {VPprTestServer::Header(59, 2, 3, 8) + std::string(48, '\1')},
         "Неверные данные в заголовке посылки ["},
        // 0xffffffff · 1 · 1 + 12 wraps to 11 in 32 bits.
        {"product that wraps", {VPprTestServer::Header(11, 0xffffffffu, 1, 1)}, "Неверные данные в заголовке посылки ["},
        {"128 MiB of points", {VPprTestServer::Header(128u * 1024 * 1024 + 12, 4096, 4096, 8)},
         "Неверные данные в заголовке посылки ["},
        {"points of 4 bytes", {VPprTestServer::Header(36, 2, 3, 4) + std::string(24, '\1')},
         "Неверные данные в заголовке посылки ["},
        {"no points", {VPprTestServer::Header(12, 0, 3, 8)}, "Ошибка чтения ["},
        {"closed mid-answer", {SixPoints().substr(0, 30), VReply::CLOSE}, "read: End of file"},
        {"never answers", {std::string(), VReply::SILENT}, "read: Connection timed out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the first request gets the bad reply, so the next frame shows whether the client
        // recovers.
        bool first = true;
        VPprTestServer server([&](const VPprTestServer::VRequest&) {
            const VReply reply = first ? c.reply : VReply{SixPoints()};
            first = false;
            return reply;
        });
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
        const auto dataSet = OpenTrip(1);
        // Filled by emplace below, once the log and the start time exist, because the constructor
        // already reads the first frame.
        std::optional<VPprProfileClient> client;
        const VDebugLogCapture log;
        const auto start = std::chrono::steady_clock::now();
        // The 500 ms bound is what ends the case in which the server never answers.
        client.emplace(dataSet, VPprProfileClient::POINTS_KIND, 0, 500ms);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(client->GetStream().str(), Line(0, ""));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(WStringToUtf8(errors[0]).rfind(c.logged, 0), 0u) << WStringToUtf8(errors[0]);
        EXPECT_TRUE(client->Next());
        EXPECT_EQ(client->GetStream().str(), Line(1, ", -31.25, 0.5, -30.75, 0.625, 0, 1, 2, 3, 4, 5, 6, 7.5"));
    }
}

// A server that drips its answer a byte at a time inside every pause, announces more points
// than an answer may hold or closes early fails the frame by the client's own bound and shows
// no points.
TEST_F(PprProfileClientTest, AHostileServerFailsTheFrameWithinTheBound)
{
    // The first 16 bytes are the header, four 32-bit numbers, and the points follow; the cases cut
    // the answer at that place.
    const std::string answer = SixPoints();
    struct Case
    {
        const char* name;
        VHostilePeer::VScript script;
        std::string logged;
    };
    // The first string of a script goes out at once and the second drips. In the huge case 0x10000
    // * 0x10000 is 2^32, which is zero in 32 bits, so the counts have to be multiplied in a wider
    // type.
    const Case cases[] = {
        {"header dripped", {"", answer.substr(0, 16)}, "read: Connection timed out"},
        {"points dripped", {answer.substr(0, 16), answer.substr(16)}, "read: Connection timed out"},
        {"huge size", {VPprTestServer::Header(0xfffffff0u, 0x10000, 0x10000, 8), "", {}, VHostilePeer::STALL},
         "Неверные данные в заголовке посылки ["},
        {"closed early", {answer.substr(0, 20)}, "read: End of file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VHostilePeer server(c.script);
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
        const auto dataSet = OpenTrip(1);
        const VDebugLogCapture log;
        // The 1.5 s cover the frame as a whole. A limit that started again with each byte would
        // not end a read whose bytes keep coming.
        const VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, 0, 1500ms);
        EXPECT_FALSE(client.IsProfileRead());
        EXPECT_EQ(client.GetStream().str(), Line(0, ""));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(WStringToUtf8(errors[0]).rfind(c.logged, 0), 0u) << WStringToUtf8(errors[0]);
    }
}

TEST_F(PprProfileClientTest, AServerThatCannotBeReachedFailsTheConnection)
{
    unsigned short closedPort = 0;
    {
        // The probe lives only in this block: it is given a port, and once it is gone nothing
        // listens there.
        VPprTestServer probe([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{}; });
        closedPort = probe.GetPort();
    }
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(closedPort));
    const auto dataSet = OpenTrip(1);
    try
    {
        VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, 0, 2s);
        FAIL() << "connected to a closed port";
    }
    catch (const boost::system::system_error& error)
    {
        // The text begins with the step that failed, which tells a refused connection from a
        // failed read or write.
        EXPECT_EQ(std::string(error.what()).rfind("connect", 0), 0u) << error.what();
    }
}

TEST_F(PprProfileClientTest, EmptySettingsAreLoggedAndLeaveTheClientUnconnected)
{
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {L"", L"7000", L"Необходимо указать в настройках адрес сервера ППР"},
        {L"127.0.0.1", L" ", L"Необходимо указать в настройках порт сервера ППР"},
    };
    const auto dataSet = OpenTrip(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.logged));
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address);
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port);
        const VDebugLogCapture log;
        VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, 0);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_FALSE(client.ReadProfile());
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        // Making the client and the explicit ReadProfile give two lines in all: the missing
        // setting and one failed read. A missing setting does not throw, unlike a refused
        // connection.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], c.logged);
        EXPECT_EQ(errors[1].rfind(L"Ошибка чтения [pprprofileclient.cpp:", 0), 0u) << WStringToUtf8(errors[1]);
    }
}

// A server that goes away costs one failed reconnect; the later frames fail at once.
TEST_F(PprProfileClientTest, AServerThatIsGoneIsNotSoughtOnEveryFrame)
{
    // Held in an optional so that the test can end the server while the client lives on. It closes
    // the connection after each answer, so the first frame is read and the next one meets a closed
    // connection.
    std::optional<VPprTestServer> server(std::in_place, [](const VPprTestServer::VRequest&) {
        return VPprTestServer::VReply{SixPoints(), VPprTestServer::VReply::CLOSE};
    });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server->GetPort()));
    const auto dataSet = OpenTrip(1);
    VPprProfileClient client(dataSet, VPprProfileClient::POINTS_KIND, 0);
    EXPECT_TRUE(client.IsProfileRead());
    server.reset();
    const VDebugLogCapture log;
    // The closed connection, then the refused reconnect, then no attempt at all.
    EXPECT_FALSE(client.Next());
    EXPECT_FALSE(client.Next());
    EXPECT_FALSE(client.Next());
    // The frame moves on even when the read fails: three calls lead from frame 0 to frame 3, at
    // 0.75 m.
    EXPECT_EQ(client.GetStream().str(), Line(3, ""));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    // The request may still go out before the peer's close arrives.
    EXPECT_TRUE(errors[0].rfind(L"read: ", 0) == 0 || errors[0].rfind(L"write: ", 0) == 0) << WStringToUtf8(errors[0]);
    // A refused reconnect is logged and makes Next return false, while the same refusal in the
    // constructor throws.
    EXPECT_EQ(errors[1].rfind(L"connect: ", 0), 0u) << WStringToUtf8(errors[1]);
    EXPECT_EQ(errors[2].rfind(L"Ошибка чтения [", 0), 0u) << WStringToUtf8(errors[2]);
}
