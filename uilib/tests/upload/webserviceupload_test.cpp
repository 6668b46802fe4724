/*
 * Posts files with PostFileHTTP to a local HTTP server and checks both sides of the exchange.
 * SetAnswer fixes the reply for a path, the call sends the fixture's file there, and GetRequests
 * shows what arrived. Delivery is judged by the content of the reply, so the tests pair the
 * returned flag with the line logged for it.
 */
#include "uilib/upload/webserviceupload.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/httptestserver.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{
// The explicit length keeps the text after the embedded NUL, so a body cut at that byte would fail
// the comparison.
const std::string DOCUMENT = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><d>Путь\0 1</d>\r\n", 56);

class WebServiceUploadTest : public testing::Test
{
protected:
    void SetUp() override { WriteBytes(file, DOCUMENT); }

    std::wstring Address(const std::string& path) const
    {
        return L"http://127.0.0.1:" + std::to_wstring(server.GetPort()) + Utf8(path);
    }
    // Widens byte by byte without decoding, so a path given to Address has to be plain ASCII.
    static std::wstring Utf8(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    VScratchFolder folder;
    const std::filesystem::path file = folder / "отступления.xml";
    VPeerTestSettings peers;
    VHttpTestServer server;
};

TEST_F(WebServiceUploadTest, PostsTheFileAsItIsToThePathOfTheAddress)
{
    server.SetAnswer("/services/GRK", HttpAnswer(200, "<out>ok</out>"));
    // The blanks around the address and the "?wsdl" query must both be gone from the request: the
    // target seen by the server is just "/services/GRK".
    EXPECT_TRUE(PostFileHTTP(FromFsPath(file), L"  " + Address("/services/GRK?wsdl") + L" "));
    const std::vector<VHttpTestRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/services/GRK");
    EXPECT_EQ(requests[0].host, "127.0.0.1:" + std::to_string(server.GetPort()));
    EXPECT_EQ(requests[0].contentType, "text/xml;charset=utf-8");
    EXPECT_EQ(requests[0].body, DOCUMENT);
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_INFO, L"Ответ web-службы: ok"));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, L"Загружаемый файл: " + FromFsPath(file)));
}

TEST_F(WebServiceUploadTest, ALargeDocumentArrivesWhole)
{
    std::string large;
    // The row numbers make the content differ from place to place, so a lost, repeated or swapped
    // block shows up in the comparison. The loop stops with the first row that brings the size to
    // 6000000 bytes or more.
    for (int i = 0; large.size() < 6000000; ++i)
        large += "<row n=\"" + std::to_string(i) + "\">Путь</row>\r\n";
    WriteBytes(file, large);
    server.SetAnswer("/ws", HttpAnswer(200, "<out>ok</out>"));
    EXPECT_TRUE(PostFileHTTP(FromFsPath(file), Address("/ws")));
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_EQ(server.GetRequests()[0].body, large);
}

TEST_F(WebServiceUploadTest, OnlyAnOutAnswerCountsAsDelivered)
{
    struct Case
    {
        const char* name;
        std::string reply;
        bool delivered;
        int level;
        std::wstring line;
    };
    // Every reply has status 200, so the body alone decides. An out element wins at any depth,
    // even beside an Error; without it the text of Error or ErrorDesc is logged as an error. Names
    // are case-sensitive: OUT is an unknown format.
    const Case cases[] = {
        {"out root", "<out>принято</out>", true, LOG_LEVEL_INFO, L"Ответ web-службы: принято"},
        {"nested out", "<Envelope><Body><out>ok</out></Body></Envelope>", true, LOG_LEVEL_INFO,
         L"Ответ web-службы: ok"},
        {"error and out", "<r><Error>плохо</Error><out>ok</out></r>", true, LOG_LEVEL_INFO, L"Ответ web-службы: ok"},
        {"error only", "<r><Error>Нет прав</Error></r>", false, LOG_LEVEL_ERROR, L"Ответ web-службы: Нет прав"},
        {"error description", "<r><ErrorDesc>Сбой</ErrorDesc></r>", false, LOG_LEVEL_ERROR,
         L"Ответ web-службы: Сбой"},
        {"not xml", "Internal error", false, LOG_LEVEL_ERROR, L"Не удалось прочитать ответ web-службы"},
        {"empty", "", false, LOG_LEVEL_ERROR, L"Не удалось прочитать ответ web-службы"},
        {"other elements", "<r><OUT>ok</OUT></r>", false, LOG_LEVEL_ERROR, L"Неопознанный формат ответа web-службы"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Several cases expect the same line, for example both unreadable replies, so old records
        // must go first.
        peers.Clear();
        server.SetAnswer("/ws", HttpAnswer(200, c.reply));
        EXPECT_EQ(PostFileHTTP(FromFsPath(file), Address("/ws")), c.delivered);
        EXPECT_TRUE(peers.Contains(c.level, c.line));
    }
}

TEST_F(WebServiceUploadTest, FailuresOfTheExchangeAreNotDelivered)
{
    // No answer was set for this path, and the server replies with 404.
    EXPECT_FALSE(PostFileHTTP(FromFsPath(file), Address("/missing")));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось загрузить данные. Код ошибки 404"));

    const std::wstring nowhere = L"http://127.0.0.1:" + std::to_wstring(FreeLocalPort()) + L"/ws";
    EXPECT_FALSE(PostFileHTTP(FromFsPath(file), nowhere));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось соединиться с web-службой " + nowhere));

    // A service that stops answering is given up after the read deadline.
    server.SetAnswer("/stall", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<out>", true});
    // The reply announces 100 body bytes but holds only the 5 of "<out>", so the client is left
    // waiting for 95 more.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PostFileHTTP(FromFsPath(file), Address("/stall")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось прочитать ответ web-службы"));
}

TEST_F(WebServiceUploadTest, AnAddressOfBlanksGivesFalseWithoutALogLine)
{
    for (const wchar_t* address : {L"", L"   ", L" \t "})
    {
        SCOPED_TRACE(address);
        EXPECT_FALSE(PostFileHTTP(FromFsPath(file), address));
    }
    // Blank addresses end the call before any request is sent.
    EXPECT_TRUE(peers.Records().empty());
    EXPECT_TRUE(server.GetRequests().empty());
}
}
