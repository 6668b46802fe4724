/*
 * Runs a real VAvikonClient over loopback TCP against a scripted peer and checks both directions
 * of the protocol: the exact request bytes, and what the caller gets from each answer. Serve
 * starts the peer with a script and connects the fixture's client, so it comes before the first
 * command. After that the tests call the client and compare its outputs, its error text and the
 * captured error log. The last test works without a scripted peer and covers bad settings, a
 * closed port and a command sent with no connection.
 */
#include "calclib/imagesource/avikonclient.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/testpeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VReply = VTestPeer::VReply;

// Packs each value into the given number of bytes, lowest byte first: {13, 4}, {3, 1} gives 0D 00
// 00 00 03. Negative codes are passed as their unsigned 32-bit pattern.
std::string Fields(std::initializer_list<std::pair<std::uint32_t, std::size_t>> fields)
{
    std::string bytes;
    for (const auto& [value, size] : fields)
        AppendLittle(bytes, value, size);
    return bytes;
}

// The image server as the test scripts it: each answer by the request's command.
class AvikonClientTest : public ::testing::Test
{
protected:
    // May be called repeatedly in one test: emplace destroys the previous peer and the same client
    // connects anew.
    void Serve(std::function<VReply(const std::string& command, const std::string& request)> script)
    {
        // The script sees the whole request, length prefix included, so the command name is bytes
        // 4 to 7.
        server.emplace(VTestPeer::VFraming{4, true},
                       [script](const std::string& request) { return script(request.substr(4, 4), request); });
        std::wstring error;
        // A failed ASSERT leaves only Serve, not the test that called it.
        ASSERT_TRUE(client.Connect(L"127.0.0.1", std::to_wstring(server->GetPort()), error)) << WStringToUtf8(error);
        EXPECT_EQ(error, L"");
    }

    std::optional<VTestPeer> server;
    // The short timeout keeps the rows with a silent server quick.
    VAvikonClient client{300ms};
};

TEST_F(AvikonClientTest, SendsEachRequestByteForByte)
{
    Serve([](const std::string& command, const std::string&) {
        // A bare zero is the success answer to SSET.
        if (command == "SSET")
            return VReply{Fields({{0, 4}})};
        if (command == "FMRK")
            return VReply{Fields({{9, 4}, {3, 1}, {77, 4}})};
        // The leading length counts itself: 4 + 1 + 4 + 4 = 13.
        return VReply{Fields({{13, 4}, {3, 1}, {78, 4}, {0, 4}})};
    });
    std::wstring error;
    EXPECT_TRUE(client.SetSession("", error));
    EXPECT_TRUE(client.SetSession("S1", error));
    std::uint8_t channel = 0;
    std::uint32_t frame = 0;
    // The channel takes one byte on the wire, so 0x1FF goes out as FF.
    EXPECT_TRUE(client.FindFrame(0x1FF, 0x01020304, channel, frame, error));
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(frame, 77u);
    std::vector<std::uint8_t> picture{1, 2, 3};
    std::uint64_t counter = 10;
    EXPECT_TRUE(client.RequestFrame(true, 3, frame, picture, counter, error));
    // The first answer put 78 into frame, so this request must carry 4E where the one before
    // carried 4D.
    EXPECT_TRUE(client.RequestFrame(false, 3, frame, picture, counter, error));
    // A picture of size 0: empty, the counter unchanged.
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(counter, 10u);
    EXPECT_EQ(frame, 78u);
    // Explicit lengths keep the NUL bytes inside the strings. The FMRK literal is split because F
    // is a hex digit and would otherwise be read as part of the \x00 escape.
    const std::vector<std::string> expected = {
        std::string("\x09\x00\x00\x00SSET\x00", 9),
        std::string("\x0B\x00\x00\x00SSETS1\x00", 11),
        std::string("\x0D\x00\x00\x00" "FMRK\xFF\x04\x03\x02\x01", 13),
        std::string("\x0D\x00\x00\x00GFRM\x03\x4D\x00\x00\x00", 13),
        std::string("\x0D\x00\x00\x00NFRM\x03\x4E\x00\x00\x00", 13),
    };
    EXPECT_EQ(server->Requests(), expected);
}

TEST_F(AvikonClientTest, APictureReplacesTheBufferAndCounts)
{
    Serve([](const std::string&, const std::string&) {
        // The length stays 13 although five picture bytes follow: it covers the fixed fields
        // alone, and the last field gives the picture size.
        return VReply{Fields({{13, 4}, {2, 1}, {500, 4}, {5, 4}}) + "JPEG!"};
    });
    std::wstring error;
    std::vector<std::uint8_t> picture(100, 7);
    std::uint32_t frame = 1;
    std::uint64_t counter = 1;
    EXPECT_TRUE(client.RequestFrame(true, 2, frame, picture, counter, error));
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "JPEG!");
    // The counter grows by the picture size: 1 + 5 = 6.
    EXPECT_EQ(counter, 6u);
    EXPECT_EQ(frame, 500u);
    EXPECT_EQ(error, L"");
}

TEST_F(AvikonClientTest, GivesTheSessionBounds)
{
    Serve([](const std::string& command, const std::string&) {
        // A negative number is a valid bound here, since it follows a length of 8; in the length's
        // own place it would be an error code.
        return VReply{Fields({{8, 4}, {command == "SBEG" ? std::uint32_t(-5) : 120u, 4}})};
    });
    std::pair<std::int32_t, std::int32_t> bounds;
    std::wstring error;
    const VDebugLogCapture log;
    EXPECT_TRUE(client.GetSessionBounds(bounds, error));
    EXPECT_EQ(bounds, std::make_pair(-5, 120));
    // On success too the error string is filled, with a note of the bounds that must not reach the
    // error log.
    EXPECT_EQ(error, L"Границы сессии: -5 - 120");
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

// Each wrong answer gives its text, also in the log, and the call fails.
TEST_F(AvikonClientTest, AWrongAnswerIsNamed)
{
    struct Case
    {
        const char* name;
        // Selects the client call to make; the peer gives the same reply whatever command arrives.
        std::string command;
        VReply reply;
        std::wstring text;
    };
    // The length rows sit just off the accepted values: 12 where GFRM needs 13, and 5 where SSET
    // needs 0.
    const Case cases[] = {
        {"GFRM not found", "GFRM", {Fields({{std::uint32_t(-6), 4}})}, L"GFRM Answer: Сервер вернул ошибку DATA_NOT_FOUND (-6)"},
        {"GFRM too short", "GFRM", {Fields({{12, 4}})}, L"GFRM Answer: Некорректный ответ (12 байт)"},
        {"SSET not 0", "SSET", {Fields({{5, 4}})}, L"SSET Answer: Некорректный ответ (5 байт)"},
        {"SSET error", "SSET", {Fields({{std::uint32_t(-6), 4}})}, L"SSET Answer: Сервер вернул ошибку DATA_NOT_FOUND (-6)"},
        {"unknown code", "FMRK", {Fields({{std::uint32_t(-3), 4}})}, L"FMRK Answer: Сервер вернул ошибку GENERIC (-3)"},
        {"unknown command", "FMRK", {Fields({{std::uint32_t(-1), 4}})},
         L"FMRK Answer: Сервер вернул ошибку UNKNOWN_COMMAND (-1)"},
        {"set required", "SEND", {Fields({{std::uint32_t(-5), 4}})}, L"SBEG Answer: Сервер вернул ошибку SET_REQUIRED (-5)"},
        {"wrong request", "NFRM", {Fields({{std::uint32_t(-7), 4}})}, L"NFRM Answer: Сервер вернул ошибку WRONG_REQUEST (-7)"},
        {"internal", "GFRM", {Fields({{std::uint32_t(-10), 4}})}, L"GFRM Answer: Сервер вернул ошибку INTERNAL (-10)"},
        // 4 GiB announced and nothing behind it: refused before anything is allocated.
        {"picture past the cap", "GFRM", {Fields({{13, 4}, {1, 1}, {2, 4}, {0xFFFFFFF0u, 4}}), VReply::SILENT},
         L"GFRM Answer: Недопустимый размер изображения (4294967280 байт)"},
        {"closed mid-answer", "GFRM", {Fields({{13, 4}, {1, 1}}), VReply::CLOSE},
         L"GFRM Answer: Ошибка ввода/вывода. End of file"},
        {"never answers", "FMRK", {std::string(), VReply::SILENT},
         L"FMRK Answer: Ошибка ввода/вывода. Connection timed out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The SEND row runs the bounds call, which fails on its SBEG request, hence SBEG in the
        // expected text.
        const std::string command = c.command == "SEND" ? "SBEG" : c.command;
        Serve([&](const std::string&, const std::string&) { return c.reply; });
        // Capture starts after Serve, so the log must hold just the one line of the failed
        // command.
        const VDebugLogCapture log;
        std::wstring error;
        bool ok = true;
        // Filled beforehand so that the checks below show a failed request empties the picture but
        // leaves the counter alone.
        std::vector<std::uint8_t> picture{1};
        std::uint64_t counter = 4;
        const auto start = std::chrono::steady_clock::now();
        if (command == "SSET")
            ok = client.SetSession("S1", error);
        else if (command == "FMRK")
        {
            std::uint8_t channel = 0;
            std::uint32_t frame = 0;
            ok = client.FindFrame(1, 2, channel, frame, error);
        }
        else if (command == "SBEG")
        {
            std::pair<std::int32_t, std::int32_t> bounds{7, 7};
            ok = client.GetSessionBounds(bounds, error);
            // A failure overwrites the caller's 7, 7 with -1, -1.
            EXPECT_EQ(bounds, std::make_pair(-1, -1));
        }
        else
        {
            std::uint32_t frame = 2;
            ok = client.RequestFrame(command == "GFRM", 1, frame, picture, counter, error);
            EXPECT_TRUE(picture.empty());
            EXPECT_EQ(counter, 4u);
        }
        // Far above the 300 ms timeout, yet it catches a client that waits on a silent peer
        // without end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.text) << WStringToUtf8(error);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.text});
    }
}

TEST(AvikonClient, ConnectChecksTheSettingsBeforeAnySocket)
{
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        const wchar_t* text;
    };
    // A port of blanks counts as not given.
    const Case cases[] = {
        {L"", L"17750", L"Соединение с сервером: Не указан адрес сервера"},
        {L"127.0.0.1", L" ", L"Соединение с сервером: Не указан порт сервера"},
    };
    for (const Case& c : cases)
    {
        VAvikonClient client;
        const VDebugLogCapture log;
        std::wstring error;
        EXPECT_FALSE(client.Connect(c.address, c.port, error));
        EXPECT_EQ(error, c.text);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.text});
    }
    VAvikonClient client(1s);
    std::wstring error;
    EXPECT_FALSE(client.Connect(L"127.0.0.1", std::to_wstring(VTestPeer::ClosedPort()), error));
    // Only the start is compared, as the rest depends on the reason the connection failed.
    EXPECT_EQ(error.rfind(L"Соединение с сервером: Ошибка ввода/вывода. ", 0), 0u) << WStringToUtf8(error);
    // Without a connection a command fails as an I/O failure.
    EXPECT_FALSE(client.SetSession("S1", error));
    // "Request" in place of "Answer" shows that sending failed, before any reply was awaited.
    EXPECT_EQ(error.rfind(L"SSET Request: Ошибка ввода/вывода. ", 0), 0u) << WStringToUtf8(error);
}

} // namespace
