/*
 * Runs VHttpClient and ParseHttpUrl against local servers and tables of addresses. An exchange
 * goes through Connect, Request and ReadBody in that order, and each step reports failure by
 * returning false and leaving a non-zero GetErrorCode(). The clients are built from
 * GetPeerSettings(), so a test that needs its own timeouts sets them before it builds a client.
 * The table-driven tests name the running case with SCOPED_TRACE, because the checks are shared by
 * the rows.
 */
#include "uilib/http/httpclient.h"

#include "calclib/tests/fixtures/hostilepeer.h"
#include "uilib/tests/fixtures/httptestserver.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>

#include <chrono>
#include <string>

namespace
{
TEST(HttpUrl, AnAddressIsTakenApartWithoutItsQuery)
{
    struct Case
    {
        const wchar_t* address;
        bool valid;
        std::string host;
        unsigned short port;
        std::string path;
    };
    // The accepted rows show what is dropped: blanks at both ends, the case of the scheme, a user
    // and password, the brackets of an IPv6 host, and the query with the fragment. A missing path
    // becomes "/", also when a query follows the port directly. The refused rows include an
    // unclosed bracket, an empty host, an empty port after the colon and a port above 65535.
    const Case cases[] = {
        {L"http://grk.local:7080/services/GRK", true, "grk.local", 7080, "/services/GRK"},
        {L" HTTP://update.example/software/a.exe?x=1#y ", true, "update.example", 0, "/software/a.exe"},
        {L"http://127.0.0.1", true, "127.0.0.1", 0, "/"},
        {L"http://127.0.0.1:80?q", true, "127.0.0.1", 80, "/"},
        {L"http://user:pw@host/p", true, "host", 0, "/p"},
        {L"http://[::1]:8080/p", true, "::1", 8080, "/p"},
        {L"http://[::1]/p", true, "::1", 0, "/p"},
        {L"http://[::1/p", false, "", 0, ""},
        {L"http:///path", false, "", 0, ""},
        {L"http://host:/p", false, "", 0, ""},
        {L"http://host:70000/p", false, "", 0, ""},
        {L"http://host:8x/p", false, "", 0, ""},
        {L"ftp://host/p", false, "", 0, ""},
        {L"host/p", false, "", 0, ""},
        {L"", false, "", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        const std::optional<VHttpUrl> url = ParseHttpUrl(c.address);
        ASSERT_EQ(url.has_value(), c.valid);
        // A refused address has no parts to compare, and reading through the empty optional would
        // be undefined.
        if (!url)
            continue;
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
    }
}

// Every read is bounded: by the size limit, and by the read deadline for a peer that stops.
TEST(HttpClient, ABodyIsReadWholeOrTheReadFails)
{
    const VPeerTestSettings peers;
    VHttpTestServer server;
    server.SetAnswer("/whole", HttpAnswer(200, std::string(5000, 'x')));
    // The header promises 5000 bytes but only 4 follow. A short body must fail the read instead of
    // being handed over as complete.
    server.SetAnswer("/cut", {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\nxxxx", false});
    server.SetAnswer("/stall", {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nxxxx", true});
    server.SetAnswer("/endless", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(70000, 'y'), false});
    struct Case
    {
        const char* path;
        std::uint64_t limit;
        bool whole;
        std::size_t size;
    };
    // The limit is inclusive: 5000 bytes pass with a limit of 5000 and fail with 4999.
    const Case cases[] = {
        {"/whole", 5000, true, 5000},
        {"/whole", 4999, false, 0},
        {"/cut", 1 << 20, false, 0},
        {"/stall", 1 << 20, false, 0},
        {"/endless", 65536, false, 0},
        {"/endless", 1 << 20, true, 70000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A path can occur with several limits, so the path alone would not identify the failing
        // row.
        SCOPED_TRACE(c.limit);
        VHttpClient client(GetPeerSettings());
        ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
        ASSERT_TRUE(client.Request("GET", c.path));
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.ReadBody(body, c.limit), c.whole);
        // The ceiling covers a stalled read too, so the read timeout in force here has to stay
        // below three seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        if (c.whole)
            EXPECT_EQ(body.size(), c.size);
        else
            EXPECT_NE(client.GetErrorCode(), 0);
        if (std::string(c.path) == "/stall")
            break;
    }
}

TEST(HttpClient, ARefusedRequestGivesItsStatusAsTheErrorCode)
{
    const VPeerTestSettings peers;
    VHttpTestServer server;
    VHttpClient client(GetPeerSettings());
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
    // No answer was set for this path. Request itself returns false on the 404, so a caller need
    // not look at the status after a successful Request.
    EXPECT_FALSE(client.Request("GET", "/nothing"));
    EXPECT_EQ(client.GetErrorCode(), 404);

    VHttpClient nowhere(GetPeerSettings());
    // Nobody is expected to listen on this port. The error number of a refused connection depends
    // on the platform, so it is only required to differ from 0.
    EXPECT_FALSE(nowhere.Connect("127.0.0.1", FreeLocalPort()));
    EXPECT_NE(nowhere.GetErrorCode(), 0);
}

// A peer that drips its reply inside every read deadline, announces a huge length, redirects or
// closes early fails the exchange: the drip by the deadline of the whole exchange, whichever step
// it holds, the rest at once. The deadline is the client's own, so the failure is told by its
// error, not by the test's clock.
TEST(HttpClient, AHostilePeerFailsTheExchange)
{
    VPeerTestSettings peers;
    peers.Set([](VPeerSettings& settings) {
        settings.readTimeout = std::chrono::milliseconds(3000);
        // Shorter than the read timeout, so that the exchange deadline is the one to expire first.
        // The expected message below quotes these 2000 ms and has to change with them.
        settings.exchangeTimeout = std::chrono::milliseconds(2000);
    });
    const int timedOut = boost::asio::error::timed_out;
    const int tooLong = int(boost::beast::http::error::body_limit);
    const std::wstring expired = L"Обмен с сервером не завершен за 2000 мс";
    struct Case
    {
        const char* name;
        VHostilePeer::VScript script;
        // Whether the request is answered, and how the body read fails.
        bool answered;
        // -1 stands for any error except a timeout.
        int error;
        std::wstring failure;
    };
    // The first two rows place the drip in different steps. With a finished header Request
    // succeeds and ReadBody runs out of time; when the blank line that ends the header comes late,
    // Request itself does.
    const Case cases[] = {
        {"body dripped", {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n", std::string(40, 'x')}, true, timedOut,
         expired},
        {"header dripped", {"HTTP/1.1 200 OK\r\n", "Content-Length: 0\r\n\r\n"}, false, timedOut, expired},
        // Refused with the header, before any of it is read.
        {"huge length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nxx", "", {}, VHostilePeer::STALL},
         false,
         tooLong,
         L""},
        {"length over the limit", {"HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\nxx", "", {}, VHostilePeer::STALL},
         true, tooLong, L""},
        {"redirect",
         {"HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/latest.xml\r\nContent-Length: 5\r\n\r\nmoved"},
         false,
         302,
         L"Сервер ответил перенаправлением 302 на http://elsewhere.example/latest.xml"},
        {"moved for good", {"HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\n\r\n"}, false, 301,
         L"Сервер ответил перенаправлением 301 на (адрес не указан)"},
        {"closed early", {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nxxxx"}, true, -1, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets a new peer, as the script is given at construction. It is declared before
        // the client, so the client is destroyed first, while its peer still exists.
        const VHostilePeer peer(c.script);
        VHttpClient client(GetPeerSettings());
        ASSERT_TRUE(client.Connect("127.0.0.1", peer.GetPort()));
        const bool answered = client.Request("GET", "/latest.xml");
        ASSERT_EQ(answered, c.answered) << client.GetErrorCode();
        std::string body;
        // The limit is 1048576 bytes, so the announced 2000000 are refused here, after Request has
        // accepted the header.
        if (answered)
            EXPECT_FALSE(client.ReadBody(body, 1 << 20));
        if (c.error == -1)
        {
            EXPECT_NE(client.GetErrorCode(), 0);
            EXPECT_NE(client.GetErrorCode(), timedOut);
        }
        else
        {
            EXPECT_EQ(client.GetErrorCode(), c.error);
        }
        // Only the expired deadline and the redirects come with a text in these rows; the others
        // are told by their code alone and leave it empty.
        EXPECT_EQ(client.GetFailureText(), c.failure);
    }
}
}
