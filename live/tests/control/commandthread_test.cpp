/*
 * Runs a real command_thread on loopback UDP and checks which events it posts and what it logs.
 * The receiving tests start it on a port the system picks, send datagrams there with
 * VControlSender, then pump wxWidgets' pending events until VControlEventLog holds the expected
 * number. Start takes the started event off the log, so event indexes in the tests count from the
 * first datagram. The receiver is a local of the test body, so it is gone before the event log it
 * points to.
 */
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "live/control/commandthread.h"
#include "live/tests/fixtures/controlsender.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/udp.hpp>

#include <wx/app.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The two texts differ in one guid letter, so they are equally long and only their content tells
// them apart.
const std::string STOP = "{\"common\": {\"regStatus\": 0, \"guid\": \"A\"}}";
const std::string STOP_OTHER = "{\"common\": {\"regStatus\": 0, \"guid\": \"B\"}}";

// The main frame as the receiver sees it: the events it was sent, in order, taken from the queue
// by the test's own polling.
class VControlEventLog : public wxEvtHandler
{
public:
    struct VEntry
    {
        wxEventType type;
        std::wstring text;
    };

    VControlEventLog()
    {
        // The handlers run inside ProcessPendingEvents on the polling thread, so events needs no
        // lock. Type and text are copied because the event does not outlive its handling.
        for (const auto& type : {EVT_CONTROL_STARTED, EVT_CONTROL_MESSAGE, EVT_CONTROL_ERROR})
            Bind(type, [this](wxThreadEvent& event) { events.push_back({event.GetEventType(), event.GetString().ToStdWstring()}); });
    }

    // Takes queued events until there are count of them or the deadline passes.
    bool WaitFor(std::size_t count, std::chrono::milliseconds deadline = 5000ms)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (true)
        {
            // Polling comes before the deadline check, so events already queued are taken even
            // with a zero deadline. More than count may arrive in one pass, so a test that needs
            // an exact number calls Settle and compares the size.
            TakeEvents();
            if (events.size() >= count)
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    // Waits a quiet while, for events that must not come.
    void Settle(std::chrono::milliseconds time = 300ms)
    {
        std::this_thread::sleep_for(time);
        TakeEvents();
    }

    // The application handles the queues of every handler with events waiting, as its loop would.
    static void TakeEvents() { wxTheApp->ProcessPendingEvents(); }

    // Accumulates until a test clears it, so a later WaitFor must be given the running total, not
    // the number of new events.
    std::vector<VEntry> events;
};

class ControlReceiverTest : public ::testing::Test
{
protected:
    // TakeEvents goes through wxTheApp, which must exist before the first poll.
    void SetUp() override { EnsureWxTestApp(); }

    std::unique_ptr<command_thread> Start(VControlReceiverSettings settings = {})
    {
        // Address and port are overwritten whatever the caller passed; the other settings are
        // kept. Port 0 lets the system pick a free port, which the tests read back with GetPort.
        settings.address = "127.0.0.1";
        settings.port = 0;
        auto receiver = std::make_unique<command_thread>(&frame, settings);
        EXPECT_TRUE(frame.WaitFor(1));
        // An EXPECT does not end the function, so at() is used: with no event it throws instead of
        // reading past the end.
        EXPECT_EQ(frame.events.at(0).type, EVT_CONTROL_STARTED);
        EXPECT_EQ(frame.events.at(0).text, L"Успешно запущен Приёмник управляющей информации");
        frame.events.clear();
        return receiver;
    }

    static std::size_t Count(const VDebugLogCapture& log, const std::wstring& prefix, int level = LOG_LEVEL_DEBUG)
    {
        std::size_t count = 0;
        // rfind with position 0 matches only at the start of the line, so a prefix found further
        // in does not count.
        for (const std::wstring& line : log.LinesOf(level))
            count += line.rfind(prefix, 0) == 0;
        return count;
    }

    VControlEventLog frame;
};

TEST_F(ControlReceiverTest, HandlesOneOfThreeCopies)
{
    // Made before Start, so that the start line is captured as well.
    const VDebugLogCapture log;
    const auto receiver = Start();
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Запуск Приёмника управляющей информации: код возврата 0"));
    VControlSender sender(receiver->GetPort());
    ASSERT_TRUE(sender.SendCopies(STOP));
    ASSERT_TRUE(frame.WaitFor(1));
    // The first event alone proves little; this wait gives a wrongly handled second or third copy
    // time to show up.
    frame.Settle();
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].type, EVT_CONTROL_MESSAGE);
    EXPECT_EQ(frame.events[0].text, Utf8ToWString(STOP));
    // 41 characters: the first and last five.
    EXPECT_EQ(Count(log, L"Skipped: {\"com...\"A\"}} (41 symbols)"), 2u);
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Received: " + Utf8ToWString(STOP) + L" (41 symbols)"));
    // All three datagrams are logged as incoming, the one handled and the two skipped.
    EXPECT_EQ(Count(log, L"Приёмник управляющей информации: Входящее соединение"), 3u);
}

TEST_F(ControlReceiverTest, AbbreviatesOnlyTextsAboveTenCharacters)
{
    const VDebugLogCapture log;
    const auto receiver = Start();
    VControlSender sender(receiver->GetPort());
    // Ten characters whole, eleven abbreviated; Cyrillic counted as characters, not bytes.
    ASSERT_TRUE(sender.SendCopies("{Путь-123}", 2, 50ms));
    // Each text goes out twice because only a repeat writes a Skipped line. The eleven characters
    // shorten to the first five, three dots and the last five.
    ASSERT_TRUE(sender.SendCopies("{Путь-1234}", 2, 50ms));
    ASSERT_TRUE(frame.WaitFor(2));
    frame.Settle();
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Skipped: {Путь-123} (10 symbols)"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Skipped: {Путь...1234} (11 symbols)"));
}

TEST_F(ControlReceiverTest, HandlesAlternatingMessagesEveryTime)
{
    const auto receiver = Start();
    VControlSender sender(receiver->GetPort());
    // Each datagram differs from the one just before it, so none is a repeat, though both texts
    // are sent twice within the default window.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(sender.Send(i % 2 ? STOP_OTHER : STOP));
    ASSERT_TRUE(frame.WaitFor(4));
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(frame.events[i].type, EVT_CONTROL_MESSAGE);
        EXPECT_EQ(frame.events[i].text, Utf8ToWString(i % 2 ? STOP_OTHER : STOP));
    }
}

TEST_F(ControlReceiverTest, HandlesTheSameMessageAgainAfterTheRepeatWindow)
{
    VControlReceiverSettings settings;
    settings.repeatWindow = 400ms;
    const auto receiver = Start(settings);
    VControlSender sender(receiver->GetPort());
    ASSERT_TRUE(sender.Send(STOP));
    ASSERT_TRUE(frame.WaitFor(1));
    // 600 ms against a window of 400 ms leaves 200 ms of margin for timing.
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(sender.Send(STOP));
    ASSERT_TRUE(frame.WaitFor(2));
    EXPECT_EQ(frame.events[1].type, EVT_CONTROL_MESSAGE);
    EXPECT_EQ(frame.events[1].text, Utf8ToWString(STOP));
}

TEST_F(ControlReceiverTest, EmptyDatagramIsSkippedFirstAndRefusedLater)
{
    const VDebugLogCapture log;
    const auto receiver = Start();
    VControlSender sender(receiver->GetPort());
    // As the very first datagram an empty one counts as a repeat and gives no event. After STOP it
    // differs from the last text, so the second one reaches the check and is refused.
    ASSERT_TRUE(sender.Send(""));
    frame.Settle();
    EXPECT_TRUE(frame.events.empty());
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Skipped:  (0 symbols)"));
    ASSERT_TRUE(sender.Send(STOP));
    ASSERT_TRUE(sender.Send(""));
    ASSERT_TRUE(frame.WaitFor(2));
    EXPECT_EQ(frame.events[1].type, EVT_CONTROL_ERROR);
    EXPECT_EQ(frame.events[1].text, L"data is not valid: ");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Пустая управляющая посылка"));
}

TEST_F(ControlReceiverTest, UnknownFormAndTooLongDatagramGiveErrorsAndReceivingGoesOn)
{
    const VDebugLogCapture log;
    const auto receiver = Start();
    VControlSender sender(receiver->GetPort());
    // The receiver refuses a leading space and a UTF-8 byte order mark, though
    // HandleControlMessage itself skips leading white space.
    ASSERT_TRUE(sender.Send(" " + STOP));
    ASSERT_TRUE(sender.Send("\xEF\xBB\xBF" + STOP));
    // 7 + 5000 + 2 = 5009 bytes, above the limit of 4096.
    ASSERT_TRUE(sender.Send("{\"a\": \"" + std::string(5000, 'x') + "\"}"));
    ASSERT_TRUE(sender.Send(STOP));
    ASSERT_TRUE(frame.WaitFor(4));
    EXPECT_EQ(frame.events[0].type, EVT_CONTROL_ERROR);
    EXPECT_EQ(frame.events[0].text, L"data is not valid:  " + Utf8ToWString(STOP));
    EXPECT_EQ(frame.events[1].type, EVT_CONTROL_ERROR);
    EXPECT_EQ(frame.events[2].type, EVT_CONTROL_ERROR);
    EXPECT_EQ(frame.events[2].text, L"Управляющая посылка больше 4096 байт отброшена");
    EXPECT_EQ(frame.events[3].type, EVT_CONTROL_MESSAGE);
    // Only the space and the byte order mark are logged this way; the long datagram has its own
    // error.
    EXPECT_EQ(Count(log, L"Неопознанный формат управляющей посылки", LOG_LEVEL_ERROR), 2u);
}

TEST_F(ControlReceiverTest, DropsSendersOutsideTheAllowedList)
{
    const VDebugLogCapture log;
    VControlReceiverSettings settings;
    settings.allowedSenders = {"127.0.0.2"};
    const auto receiver = Start(settings);
    VControlSender stranger(receiver->GetPort(), "127.0.0.1");
    VControlSender allowed(receiver->GetPort(), "127.0.0.2");
    ASSERT_TRUE(stranger.Send(STOP));
    ASSERT_TRUE(allowed.Send(STOP));
    ASSERT_TRUE(frame.WaitFor(1));
    frame.Settle();
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].type, EVT_CONTROL_MESSAGE);
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN,
                        L"Приёмник управляющей информации: посылка от недопустимого отправителя 127.0.0.1 отброшена"));
    // The stranger's copy left no trace beyond that line: the allowed one was not a repeat.
    EXPECT_EQ(Count(log, L"Приёмник управляющей информации: Входящее соединение"), 1u);
}

TEST_F(ControlReceiverTest, PortInUseFailsConstruction)
{
    // The holder keeps its port bound to the end of the test. The receiver is built directly
    // because Start would replace the port with 0.
    boost::asio::io_context io;
    boost::asio::ip::udp::socket holder(io, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    VControlReceiverSettings settings;
    settings.address = "127.0.0.1";
    settings.port = holder.local_endpoint().port();
    // The failure reaches the caller as an exception from the constructor, not as an error event.
    EXPECT_THROW(command_thread(&frame, settings), boost::system::system_error);
}

} // namespace
