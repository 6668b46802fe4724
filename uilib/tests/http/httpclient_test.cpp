#include "uilib/http/httpclient.h"

#include "uilib/tests/fixtures/httptestserver.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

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
        SCOPED_TRACE(c.limit);
        VHttpClient client(GetPeerSettings());
        ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
        ASSERT_TRUE(client.Request("GET", c.path));
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.ReadBody(body, c.limit), c.whole);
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
    EXPECT_FALSE(client.Request("GET", "/nothing"));
    EXPECT_EQ(client.GetErrorCode(), 404);

    VHttpClient nowhere(GetPeerSettings());
    EXPECT_FALSE(nowhere.Connect("127.0.0.1", FreeLocalPort()));
    EXPECT_NE(nowhere.GetErrorCode(), 0);
}
}
