#include "live/broadcast/broadcast.h"
#include "live/broadcast/registrationmessage.h"
#include "live/broadcast/socketlibrary.h"
#include "live/broadcast/statusmessage.h"
#include "live/broadcast/udpsender.h"
#include "live/ride/dirway.h"
#include "live/tests/fixtures/messagereaders.h"
#include "live/tests/fixtures/udplistener.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "t6flib/coords/waycoord.h"

#include <boost/asio/ip/address_v4.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace
{

using VMembers = std::vector<std::pair<std::wstring, std::wstring>>;

// The records of the log that begin with the text.
std::vector<std::wstring> LinesStarting(const VDebugLogCapture& log, int level, const std::wstring& start)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& line : log.LinesOf(level))
        if (line.rfind(start, 0) == 0)
            lines.push_back(line);
    return lines;
}

// No descriptor can be opened while the object lives: the limit sits at the lowest free one.
class VNoFreeDescriptors
{
public:
    VNoFreeDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &old);
        const int lowest = ::open("/dev/null", O_RDONLY);
        ::close(lowest);
        rlimit none = old;
        none.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~VNoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &old); }
    VNoFreeDescriptors(const VNoFreeDescriptors&) = delete;
    VNoFreeDescriptors& operator=(const VNoFreeDescriptors&) = delete;

private:
    rlimit old{};
};

// The text as the listener receives it.
std::string Utf8(const std::wstring& text)
{
    return WStringToUtf8(text);
}

} // namespace

TEST(UdpBroadcastTest, ThreeCopies200msApartReachTheListener)
{
    VUdpListener listener("127.255.255.255");
    const VDebugLogCapture log;
    const std::wstring message = MakeSaveStatusMessage(L"/data/Поездки/a.t6f", true);
    std::size_t sent = 0;
    std::chrono::steady_clock::duration took{};
    std::vector<VDatagram> copies;
    {
        // The listener waits for the copies while the sender still works.
        std::jthread sender([&] {
            const auto started = std::chrono::steady_clock::now();
            sent = SendUdpBroadcast(listener.GetPort(), message, listener.GetAddress());
            took = std::chrono::steady_clock::now() - started;
        });
        copies = listener.ReceiveSeveral(3, 3s);
    }
    EXPECT_FALSE(listener.Receive(300ms)) << "a fourth copy";
    EXPECT_EQ(sent, 3u);
    EXPECT_GE(took, 400ms);
    ASSERT_EQ(copies.size(), 3u);
    for (const VDatagram& copy : copies)
        EXPECT_EQ(copy.bytes, Utf8(message));
    // The sender sleeps 200 ms between copies; on loopback they arrive as sent.
    EXPECT_GE(copies[1].arrival - copies[0].arrival, 190ms);
    EXPECT_GE(copies[2].arrival - copies[1].arrival, 190ms);
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Broadcast sent 3 times: " + message));
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST(UdpBroadcastTest, AnAddressOfOneHostToo)
{
    VUdpListener listener;
    const std::wstring message = MakeStatusMessage(0, L"", MakeSystemObject());
    EXPECT_EQ(SendUdpBroadcast(listener.GetPort(), message, listener.GetAddress()), 3u);
    const std::vector<VDatagram> copies = listener.ReceiveSeveral(3, 1s);
    ASSERT_EQ(copies.size(), 3u);
    for (const VDatagram& copy : copies)
        EXPECT_EQ(copy.bytes, Utf8(message)) << "one message, no terminator";
}

TEST(UdpBroadcastTest, TheLogCountsTheCopiesReallySent)
{
    VUdpListener listener;
    const struct
    {
        const char* what;
        std::wstring address;
        std::wstring text;
        const wchar_t* cause;
        std::size_t failures;
    } cases[] = {
        {"no numeric address", L"ride-control.local", L"x", L"Широковещательная посылка не отправлена (address", 1},
        {"a short address", L"127.1", L"x", L"Широковещательная посылка не отправлена (address", 1},
        {"a datagram too long to send", listener.GetAddress(), std::wstring(70000, L'x'),
         L"Широковещательная посылка не отправлена (send_to): ", 3},
    };
    for (const auto& c : cases)
    {
        const VDebugLogCapture log;
        std::size_t sent = 99;
        EXPECT_NO_THROW(sent = SendUdpBroadcast(listener.GetPort(), c.text, c.address)) << c.what;
        EXPECT_EQ(sent, 0u) << c.what;
        EXPECT_EQ(LinesStarting(log, LOG_LEVEL_ERROR, c.cause).size(), c.failures) << c.what;
        EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Broadcast sent 0 times: " + c.text)) << c.what;
        EXPECT_FALSE(listener.Receive(100ms)) << c.what;
    }
}

TEST(UdpBroadcastTest, NoSocketToOpenNeitherThrowsNorCountsACopy)
{
    VUdpListener listener;
    const VDebugLogCapture log;
    std::size_t sent = 99;
    {
        const VNoFreeDescriptors limit;
        EXPECT_NO_THROW(sent = SendUdpBroadcast(listener.GetPort(), L"x", listener.GetAddress()));
    }
    EXPECT_EQ(sent, 0u);
    EXPECT_EQ(LinesStarting(log, LOG_LEVEL_ERROR, L"Широковещательная посылка не отправлена (").size(), 3u);
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Broadcast sent 0 times: x"));
    EXPECT_FALSE(listener.Receive(100ms));
    // Once descriptors are free again the next call sends.
    EXPECT_EQ(SendUdpBroadcast(listener.GetPort(), L"y", listener.GetAddress()), 3u);
    EXPECT_EQ(listener.ReceiveSeveral(3, 1s).size(), 3u);
}

TEST(UdpBroadcastTest, EveryMessageAsReceivedReadsBackToItsValues)
{
    VUdpListener listener("127.255.255.255");
    const std::wstring hostile = L"D:\\Поездки\\\"ночь\" & <день>\\a.t6f";
    VDirWay way;
    way.roadNumber = L"1\"7";
    way.directionCode = L"90001";
    way.wayNumber = L"2\\1";
    const auto receive = [&listener](const std::wstring& message) {
        EXPECT_EQ(SendUdpBroadcast(listener.GetPort(), message, listener.GetAddress()), 3u);
        const std::vector<VDatagram> copies = listener.ReceiveSeveral(3, 1s);
        EXPECT_EQ(copies.size(), 3u);
        return copies.empty() ? std::string() : copies.front().bytes;
    };
    const auto commonOf = [](const VMembers& members) {
        VMembers common;
        for (const auto& member : members)
            if (member.first.rfind(L"common/", 0) == 0 && member.first != L"common/NumPac")
                common.push_back(member);
        return common;
    };
    const auto check = [&](const std::wstring& message, const VMembers& common) {
        const VMembers members = ReadJsonMembers(receive(message));
        ASSERT_GE(members.size(), 4u);
        EXPECT_EQ(members[0], VMembers::value_type(L"meta/protocolVersion", L"1.0"));
        EXPECT_EQ(members[1], VMembers::value_type(L"meta/softwareVersion", L"1.0"));
        EXPECT_EQ(members[2].first, L"meta/timeStamp");
        EXPECT_TRUE(std::regex_match(members[2].second, std::wregex(LR"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
        EXPECT_EQ(members.back().first, L"common/NumPac");
        EXPECT_TRUE(std::regex_match(members.back().second, std::wregex(LR"(\d+)")));
        EXPECT_EQ(commonOf(members), common) << Utf8(message);
    };

    check(MakeStatusMessage(0, L"", MakeSystemObject()), {{L"common/code", L"0"}, {L"common/lumora/system", L"1"}});
    check(MakeStatusMessage(1, L"", MakeFragmentObject(L"s1k2x", hostile, way, {123, 456.8f})),
          {{L"common/code", L"1"},
           {L"common/lumora/system", L"1"},
           {L"common/lumora/fragid", L"s1k2x"},
           {L"common/lumora/t6f", hostile},
           {L"common/lumora/siteid", L"1\"7"},
           {L"common/lumora/upnom", L"90001"},
           {L"common/lumora/putnom", L"2\\1"},
           {L"common/lumora/beg_km", L"123"},
           {L"common/lumora/beg_m", L"456"}});
    check(MakeStatusMessage(3, L"", MakeNotificationObject(hostile, way, {10, 1.9f}, {15, 500}, L"g&1", L"Фр")),
          {{L"common/code", L"3"},
           {L"common/lumora/system", L"1"},
           {L"common/lumora/t6f", hostile},
           {L"common/lumora/siteid", L"1\"7"},
           {L"common/lumora/upnom", L"90001"},
           {L"common/lumora/putnom", L"2\\1"},
           {L"common/lumora/beg_km", L"10"},
           {L"common/lumora/beg_m", L"1"},
           {L"common/lumora/end_km", L"15"},
           {L"common/lumora/end_m", L"500"},
           {L"common/lumora/guid", L"g&1"},
           {L"common/lumora/fragid", L"Фр"}});
    check(MakeStatusMessage(-1, MakeWriteFailureComment(hostile, L"Нет места \"на\" диске"), MakeSystemObject()),
          {{L"common/code", L"-1"},
           {L"common/comment", L"Сбой при записи файла: " + hostile + L": Нет места \"на\" диске"},
           {L"common/lumora/system", L"1"}});
    check(MakeStatusMessage(-1, L"Нет данных: км 12 & 13", MakeSystemObject(way)),
          {{L"common/code", L"-1"},
           {L"common/comment", L"Нет данных: км 12 & 13"},
           {L"common/lumora/system", L"1"},
           {L"common/lumora/siteid", L"1\"7"},
           {L"common/lumora/upnom", L"90001"},
           {L"common/lumora/putnom", L"2\\1"}});

    const std::string registration = receive(MakeRegistrationMessage(hostile));
    EXPECT_EQ(ReadXmlValue(registration, "string(/registrationInfo/t6f)"), hostile);
    EXPECT_EQ(ReadXmlValue(registration, "count(/registrationInfo/*)"), L"1");
    for (const bool saved : {true, false})
    {
        const std::string status = receive(MakeSaveStatusMessage(hostile, saved));
        EXPECT_EQ(ReadXmlValue(status, "string(/registrationInfo/t6f)"), hostile);
        EXPECT_EQ(ReadXmlValue(status, "string(/registrationInfo/saveStatus)"), saved ? L"1" : L"0");
        EXPECT_EQ(ReadXmlValue(status, "count(/registrationInfo/*)"), L"2");
    }
}

TEST(UdpSenderTest, SendsOneDatagramToANumericAddress)
{
    VUdpListener receiver;
    VUdpSender sender;
    ASSERT_TRUE(sender.Open());
    const std::string packet("ExChAnGe\0\x01\xff", 11);
    EXPECT_TRUE(sender.SendTo(receiver.GetAddress(), receiver.GetPort(), packet.data(), packet.size()));
    EXPECT_FALSE(sender.GetLastError());
    const std::optional<VDatagram> received = receiver.Receive();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bytes, packet);
}

TEST(UdpSenderTest, FailuresAreResultsAndTheSenderGoesOn)
{
    VUdpListener receiver;
    VUdpSender sender;
    const char byte = 'x';
    EXPECT_FALSE(sender.SendTo(receiver.GetAddress(), receiver.GetPort(), &byte, 1)) << "not open";
    EXPECT_TRUE(sender.GetLastError());
    ASSERT_TRUE(sender.Open());

    const std::string tooLong(70000, 'x');
    const struct
    {
        const wchar_t* address;
        const std::string* bytes;
    } cases[] = {
        {L"localhost", nullptr}, {L"receiver-1", nullptr}, {L"", nullptr},
        {L"127.1", nullptr},     {L"::1", nullptr},        {L"127.0.0.1 ", nullptr},
        {L"256.0.0.1", nullptr}, {L"127.0.0.1", &tooLong},
    };
    for (const auto& c : cases)
    {
        bool sent = true;
        const std::string& bytes = c.bytes ? *c.bytes : std::string(1, byte);
        EXPECT_NO_THROW(sent = sender.SendTo(c.address, receiver.GetPort(), bytes.data(), bytes.size()));
        EXPECT_FALSE(sent) << WStringToUtf8(c.address);
        EXPECT_TRUE(sender.GetLastError()) << WStringToUtf8(c.address);
        // The next packet of the ride still goes out.
        EXPECT_TRUE(sender.SendTo(receiver.GetAddress(), receiver.GetPort(), &byte, 1));
        EXPECT_FALSE(sender.GetLastError());
        const std::optional<VDatagram> received = receiver.Receive();
        ASSERT_TRUE(received);
        EXPECT_EQ(received->bytes, "x");
    }
}

namespace
{

// A datagram of the size whose bytes tell its place in the queue.
std::string Numbered(std::size_t index, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((index * 7 + i) % 251);
    return bytes;
}

} // namespace

TEST(UdpSenderTest, QueuedDatagramsReachEveryTargetWholeAndInOrder)
{
    const struct
    {
        const char* name;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"one", {149}},
        {"two runs of the most a send takes and a rest", std::vector<std::size_t>(130, 149)},
        {"the size changing", [] {
             std::vector<std::size_t> sizes(70, 149);
             sizes.insert(sizes.end(), 70, 157);
             sizes.push_back(149);
             return sizes;
         }()},
        {"every size its own", {1, 2, 3, 149, 157, 1000, 1500}},
        {"too many bytes for one send", std::vector<std::size_t>(3, 40000)},
    };
    for (const auto& c : cases)
    {
        std::array<VUdpListener, 2> receivers;
        std::vector<boost::asio::ip::udp::endpoint> targets;
        for (VUdpListener& receiver : receivers)
        {
            receiver.SetReceiveBufferSize(1 << 20);
            targets.emplace_back(boost::asio::ip::make_address_v4("127.0.0.1"), receiver.GetPort());
        }
        VUdpSender sender;
        ASSERT_TRUE(sender.Open());
        sender.SetTargets(targets);
        std::vector<std::string> sent;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
        {
            sent.push_back(Numbered(i, c.sizes[i]));
            sender.Queue(sent.back().data(), sent.back().size());
        }
        EXPECT_EQ(sender.GetQueuedCount(), sent.size()) << c.name;
        const std::vector<boost::system::error_code> results = sender.Flush();
        ASSERT_EQ(results.size(), 2u) << c.name;
        EXPECT_EQ(sender.GetQueuedCount(), 0u) << c.name;
        for (std::size_t r = 0; r < receivers.size(); ++r)
        {
            EXPECT_FALSE(results[r]) << c.name << ": " << results[r].message();
            const std::vector<VDatagram> received = receivers[r].ReceiveSeveral(sent.size(), 2s);
            ASSERT_EQ(received.size(), sent.size()) << c.name;
            for (std::size_t i = 0; i < sent.size(); ++i)
                ASSERT_EQ(received[i].bytes, sent[i]) << c.name << ", datagram " << i;
        }
        // Nothing more came, and nothing is queued again: a second flush sends nothing.
        EXPECT_FALSE(sender.Flush()[0]);
        EXPECT_FALSE(receivers[0].Receive(100ms)) << c.name;
    }
}

TEST(UdpSenderTest, AQueuedDatagramThatFailsCostsItsTargetThatDatagramOnly)
{
    VUdpListener receiver;
    receiver.SetReceiveBufferSize(1 << 20);
    VUdpSender sender;
    const std::string byte = "x";
    // Not open: every target has its error, nothing is thrown.
    sender.SetTargets({boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), receiver.GetPort())});
    sender.Queue(byte.data(), byte.size());
    EXPECT_TRUE(sender.Flush()[0]);
    EXPECT_TRUE(sender.GetLastError());

    ASSERT_TRUE(sender.Open());
    // A broadcast address without the broadcast option is refused; the good target gets all but
    // the datagram too long for UDP.
    sender.SetTargets({boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), receiver.GetPort()),
                       boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("255.255.255.255"),
                                                      receiver.GetPort())});
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 40; ++i)
    {
        const std::string datagram = i == 20 ? std::string(70000, 'x') : Numbered(i, 149);
        sender.Queue(datagram.data(), datagram.size());
        if (i != 20)
            expected.push_back(datagram);
    }
    const std::vector<boost::system::error_code> results = sender.Flush();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    const std::vector<VDatagram> received = receiver.ReceiveSeveral(expected.size() + 1, 300ms);
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(received[i].bytes, expected[i]) << i;

    // The next batch goes out as before.
    sender.SetTargets({boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), receiver.GetPort())});
    sender.Queue(byte.data(), byte.size());
    EXPECT_FALSE(sender.Flush()[0]);
    EXPECT_FALSE(sender.GetLastError());
    const std::optional<VDatagram> next = receiver.Receive();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->bytes, byte);
}

TEST(SocketLibraryTest, NothingToStartOrEnd)
{
    EXPECT_TRUE(InitSockets());
    EXPECT_TRUE(CleanupSockets());
}
