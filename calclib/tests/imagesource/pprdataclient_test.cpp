/*
 * Runs VPprDataClient against scripted servers inside the test process, in its two forms. Made
 * from a data set, the client connects in its constructor and turns a frame range into a series of
 * values; made without one, it leaves connecting, sending and reading to separate calls. The
 * fixtures start a server first and then put its address and port into the settings the client
 * reads, and a test sets the server's script before the request that needs it. The server records
 * what arrives, so the tests check the bytes and the number of requests as well as the results. A
 * transport failure closes the connection in both forms, but the series form keeps its text for
 * GetTransportError while the step-by-step form throws.
 */
#include "calclib/imagesource/pprdataclient.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts a server that gives empty replies, which is enough here: these tests go no further than
// the constructor of the client, where the codes and settings are checked and the connection is
// made.
class PprDataClientTest : public VTestFolder
{
protected:
    // The image trip with the frame codes given; the file code is the same for every frame.
    boost::shared_ptr<VDataSet> OpenTrip(const std::vector<std::uint32_t>& frameCodes, bool load = true)
    {
        VSyntheticTripSpec spec = VImageSourceTrip::Spec();
        spec.counterChannels[PPR_KADR_CODE] = frameCodes;
        // Each call writes a new file, data1.t6f first, so that a test can open several trips in
        // the same folder.
        auto dataSet = VImageSourceTrip::Open(Path("data" + std::to_string(++trips) + ".t6f"), spec);
        // Without the load the codes stay in the file only, which is how a case reaches the
        // client's refusal of unloaded codes.
        if (load)
        {
            for (const std::int32_t code : {PPR_FILE_CODE, PPR_KADR_CODE})
                EXPECT_TRUE(dataSet->Load(code));
        }
        return dataSet;
    }

    // The starting point of the cases: a code for each frame with no equal neighbours, so that a
    // warning can come only from the codes a case copies.
    static std::vector<std::uint32_t> Distinct()
    {
        std::vector<std::uint32_t> codes(VImageSourceTrip::FRAMES);
        for (std::size_t i = 0; i < codes.size(); ++i)
            codes[i] = VImageSourceTrip::PprFrameCode(i);
        return codes;
    }

    // Must stay above port, whose initializer asks this server for its number; members are built
    // in the order they are declared.
    VTestPeer server{{8, false}, [](const std::string&) { return VTestPeer::VReply{}; }};
    VScopedCalcOption address{L"PPR_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption port{L"PPR_SERVER_PORT", std::to_wstring(server.GetPort())};
    int trips = 0;
};

// Only the first pair of equal neighbours is reported; equal codes apart are not.
TEST_F(PprDataClientTest, WarnsOnceOfRepeatedNeighbours)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::size_t, std::size_t>> copies; // frame takes the codes of frame
        std::vector<std::wstring> warnings;
    };
    // The pair {11, 10} gives frame 11 the code of frame 10, and the warning names 10, the earlier
    // of the two. The pair {20, 10} leaves nine frames with other codes in between, so no
    // neighbours are equal.
    const Case cases[] = {
        {"distinct", {}, {}},
        {"frames 10 and 11", {{11, 10}}, {L"Коды lsf файлов не уникальны. Кадр 10"}},
        {"two pairs", {{11, 10}, {51, 50}}, {L"Коды lsf файлов не уникальны. Кадр 10"}},
        {"equal but apart", {{20, 10}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> codes = Distinct();
        for (const auto& [to, from] : c.copies)
            codes[to] = codes[from];
        const auto dataSet = OpenTrip(codes);
        // Opened after the trip is loaded and before the client is made, so the lines it holds
        // come from the constructor.
        const VDebugLogCapture log;
        VPprDataClient client(dataSet, nullptr);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
        // Repeated codes are only a warning: the client connects all the same.
        EXPECT_TRUE(client.GetLink().IsOpen());
    }
}

TEST_F(PprDataClientTest, RefusesWhatItCannotWorkWith)
{
    // A null address or port stands for the working value, so each case spoils one thing and the
    // text can be tied to it.
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        bool load;
        std::string text;
    };
    const Case cases[] = {
        {L"", nullptr, true, "Необходимо указать в настройках адрес сервера ППР"},
        {nullptr, L"", true, "Необходимо указать в настройках порт сервера ППР"},
        {nullptr, nullptr, false, "Не загружены коды lsf."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto dataSet = OpenTrip(Distinct(), c.load);
        // These locals hide the fixture's members of the same names and set the options again for
        // one case.
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address ? c.address : L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port ? c.port : std::to_wstring(server.GetPort()));
        try
        {
            VPprDataClient client(dataSet, nullptr);
            ADD_FAILURE() << "made";
        }
        catch (const std::runtime_error& error)
        {
            // The whole text is compared, since this form adds no place in the code to it; the
            // errors of the step-by-step form end with one.
            EXPECT_EQ(error.what(), c.text);
        }
    }
    const auto dataSet = OpenTrip(Distinct());
    const VScopedCalcOption closed(L"PPR_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    // A refused connection leaves the constructor as Boost's own exception. It derives from
    // std::runtime_error, so the handler used above would not tell it from a refused setting.
    EXPECT_THROW(VPprDataClient(dataSet, nullptr), boost::system::system_error);
}

// A rail-profile server named by the settings, whose script a case sets and may change while the
// server runs.
class VScriptedPprServer
{
protected:
    using VRequest = VPprTestServer::VRequest;
    using VReply = VPprTestServer::VReply;

    // The script of the server from now on.
    void Answer(std::function<VReply(const VRequest&)> answer)
    {
        // The server's handler holds the same mutex while it runs the script, so a script is never
        // replaced halfway through a reply. For the same reason a script must not call Answer: the
        // mutex is not recursive.
        const std::lock_guard lock(mutex);
        script = std::move(answer);
    }

    // The mutex and the script are declared before the server, whose handler uses both.
    // Destruction runs in reverse, so the server goes first and no handler is left with a dead
    // script.
    std::mutex mutex;
    std::function<VReply(const VRequest&)> script = [](const VRequest&) { return VReply{}; };
    VPprTestServer server{[this](const VRequest& request) {
        const std::lock_guard lock(mutex);
        return script(request);
    }};
    VScopedCalcOption address{L"PPR_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption port{L"PPR_SERVER_PORT", std::to_wstring(server.GetPort())};
};

// The series requests against a scripted server: the trip's frames 0 to 199 carry the frame
// codes 315 to 514 and, unless a case says otherwise, one file code.
class PprSeriesTest : public VTestFolder, protected VScriptedPprServer
{
protected:
    // An empty list keeps the file codes that the spec brings; otherwise the list holds one code
    // for each frame, and a change of code between frames makes the client ask again.
    boost::shared_ptr<VDataSet> OpenTrip(const std::vector<std::uint32_t>& fileCodes = {})
    {
        VSyntheticTripSpec spec = VImageSourceTrip::Spec();
        if (!fileCodes.empty())
            spec.counterChannels[PPR_FILE_CODE] = fileCodes;
        auto dataSet = VImageSourceTrip::Open(Path("series" + std::to_string(++trips) + ".t6f"), spec);
        for (const std::int32_t code : {PPR_FILE_CODE, PPR_KADR_CODE})
            EXPECT_TRUE(dataSet->Load(code));
        return dataSet;
    }

    // Values 0.5 * k for the frame codes k below count.
    static std::vector<float> Halves(std::size_t count)
    {
        std::vector<float> values(count);
        for (std::size_t k = 0; k < count; ++k)
            values[k] = 0.5f * static_cast<float>(k);
        return values;
    }

    int trips = 0;
};

// All frames share one file code, so the whole trip costs one request, which names the code of the
// first frame.
TEST_F(PprSeriesTest, OneRequestOfEightBytesPerFile)
{
    Answer([](const VRequest&) { return VReply{VPprTestServer::SeriesAnswer(Halves(600))}; });
    const auto dataSet = OpenTrip();
    VPprDataClient client(dataSet, nullptr);
    const VPprFloatSeries series = client.GetSeries(1024, 0, VImageSourceTrip::FRAMES - 1);

    // File code 0x7e758aaa (2023-05-17 10:42), frame code 315 (0x013b), request 1024 (0x0400).
    const std::string expected("\xaa\x8a\x75\x7e\x3b\x01\x00\x04", 8);
    // The request is the file code in four bytes, the frame code in two and the request code in
    // two, each with its low byte first.
    ASSERT_EQ(server.RawRequests(), std::vector<std::string>{expected});
    ASSERT_EQ(series.size(), VImageSourceTrip::FRAMES);
    // The answer is indexed by frame code and not by frame: frame 0 has code 315 and takes 0.5 *
    // 315, frame 199 has code 514 and takes 0.5 * 514.
    EXPECT_EQ(series[0].value, 157.5f);
    EXPECT_EQ(series[199].value, 257.0f);
    for (const auto& item : series)
        EXPECT_FALSE(item.corrupt);
    EXPECT_EQ(client.GetTransportError(), "");
    EXPECT_TRUE(client.GetLink().IsOpen());
}

TEST_F(PprSeriesTest, ThreeFilesThreeRequestsEach)
{
    // Frames 0-69 in file 11, 70-139 in file 22, 140-199 in file 33; each file answers its code
    // times 1000 plus the frame code.
    std::vector<std::uint32_t> files(VImageSourceTrip::FRAMES);
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i] = i < 70 ? 11 : i < 140 ? 22 : 33;
    Answer([](const VRequest& request) {
        std::vector<std::int32_t> values(600);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = static_cast<std::int32_t>(request.fileCode * 1000 + k);
        return VReply{VPprTestServer::IntSeriesAnswer(values)};
    });
    const auto dataSet = OpenTrip(files);
    VPprDataClient client(dataSet, nullptr);
    for (const int code : {1030, 1033})
    {
        SCOPED_TRACE(code);
        // The server's list grows over both request codes, so the three requests of this pass are
        // found from this offset.
        const std::size_t before = server.Requests().size();
        const VPprIntSeries series = client.GetIntSeries(code, 0, VImageSourceTrip::FRAMES - 1);
        const std::vector<VRequest> requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 3);
        const std::uint32_t fileCodes[] = {11, 22, 33};
        // Each request carries the code of the first frame in its file: frame 70 gives 315 + 70 =
        // 385 and frame 140 gives 455.
        const std::uint16_t frameCodes[] = {315, 385, 455};
        for (std::size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(requests[before + k].fileCode, fileCodes[k]);
            EXPECT_EQ(requests[before + k].frameCode, frameCodes[k]);
            EXPECT_EQ(static_cast<std::uint16_t>(requests[before + k].kind), code);
        }
        ASSERT_EQ(series.size(), VImageSourceTrip::FRAMES);
        // Frames 69 and 70 lie on either side of the first file change: 11 * 1000 + 384, then 22 *
        // 1000 + 385. A value taken from the wrong answer would be off by thousands.
        EXPECT_EQ(series[0].value, 11315);
        EXPECT_EQ(series[69].value, 11384);
        EXPECT_EQ(series[70].value, 22385);
        EXPECT_EQ(series[199].value, 33514);
    }
    // All six requests went over the connection made by the constructor.
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

// A short answer does not shorten the series: there is still one item for each frame asked for,
// and those without a value are marked corrupt and hold zero.
TEST_F(PprSeriesTest, FrameCodesPastTheValuesAreCorruptZeros)
{
    struct Case
    {
        const char* name;
        std::size_t values;
        // 400 values serve the codes 0 to 399, and 399 belongs to frame 84, so frame 85 is the
        // first without one. 515 values reach code 514, the last frame, so 200 here means that
        // nothing is missing.
        std::size_t firstMissing; // frame
    };
    // Frame i has code 315 + i: 400 values end at frame 84, 0 values before the first.
    const Case cases[] = {{"400 values", 400, 85}, {"515 values", 515, 200}, {"none", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The script refers to c and stays set when the pass ends, so no request may be sent after
        // that until the next Answer.
        Answer([&c](const VRequest&) { return VReply{VPprTestServer::SeriesAnswer(Halves(c.values))}; });
        const auto dataSet = OpenTrip();
        VPprDataClient client(dataSet, nullptr);
        const VPprFloatSeries series = client.GetSeries(1053, 0, VImageSourceTrip::FRAMES - 1);
        ASSERT_EQ(series.size(), VImageSourceTrip::FRAMES);
        for (std::size_t i = 0; i < series.size(); ++i)
        {
            const bool missing = i >= c.firstMissing;
            ASSERT_EQ(series[i].corrupt, missing) << i;
            ASSERT_EQ(series[i].value, missing ? 0.0f : 0.5f * static_cast<float>(315 + i)) << i;
        }
    }
}

TEST_F(PprSeriesTest, CodesBelow1023AreRefusedBeforeAnyRequest)
{
    const auto dataSet = OpenTrip();
    VPprDataClient client(dataSet, nullptr);
    // 70000 does not fit the two bytes of the request. Cut to 16 bits it would be 4464, and -1
    // would be 65535, both above the limit, so the check has to see the full number.
    for (const int code : {0, 1022, -1, 70000})
    {
        SCOPED_TRACE(code);
        try
        {
            client.GetSeries(code, 0, 10);
            ADD_FAILURE() << "requested";
        }
        catch (const std::runtime_error& error)
        {
            // With the position 0, rfind can match only at the start, which makes this a test of
            // the prefix. The line number that follows the colon is left out, so edits to the
            // client do not break it.
            EXPECT_EQ(std::string(error.what()).rfind("Код запроса не поддерживается [pprdataclient.cpp:", 0), 0u)
                << error.what();
        }
        EXPECT_THROW(client.GetIntSeries(code, 0, 10), std::runtime_error);
    }
    // A refused code is the caller's error and not the stream's: nothing is sent and the link
    // stays usable.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(client.GetLink().IsOpen());
}

// The range is cut to frames 190 to 199, ten items, with an error in the log and no exception. The
// first has code 315 + 190 = 505 and the value 252.5.
TEST_F(PprSeriesTest, ARangePastTheTripIsLoggedAndCut)
{
    Answer([](const VRequest&) { return VReply{VPprTestServer::SeriesAnswer(Halves(600))}; });
    const auto dataSet = OpenTrip();
    VPprDataClient client(dataSet, nullptr);
    const VDebugLogCapture log;
    const VPprFloatSeries series = client.GetSeries(1024, 190, 250);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"Выход за пределы проезда"});
    ASSERT_EQ(series.size(), 10u);
    EXPECT_EQ(series[0].value, 252.5f);
    EXPECT_EQ(series[9].value, 257.0f);
}

// A length the stream cannot hold, or a peer that goes away, ends the link: the values before
// the failure stay, and no later request goes out on a stream that may be out of step.
TEST_F(PprSeriesTest, TransportErrorsCloseTheLinkForGood)
{
    // Two files make two requests: the first is answered well, so there are values to keep when
    // the second fails.
    std::vector<std::uint32_t> files(VImageSourceTrip::FRAMES, 11);
    for (std::size_t i = 100; i < files.size(); ++i)
        files[i] = 22;
    struct Case
    {
        const char* name;
        std::string second; // the answer for file 22
        VReply::VAfter after;
        std::string error;  // the start of the transport error's text
    };
    // 65536 values of four bytes take 262144 bytes, so this length is one value too long. The
    // client has to refuse it from the length alone, as no bytes follow.
    std::string lengthOnly;
    AppendLittle(lengthOnly, 262148, 4);
    // Here the bytes match the announced length, so what is left to refuse is that six is not a
    // multiple of four.
    std::string unaligned;
    AppendLittle(unaligned, 6, 4);
    unaligned += "abcdef";
    std::string huge;
    AppendLittle(huge, 0xffffffffu, 4);
    const Case cases[] = {
        {"one value past 65536", lengthOnly, VReply::READ_ON, "Неверная длина ответа сервера ППР: 262148"},
        {"not whole values", unaligned, VReply::READ_ON, "Неверная длина ответа сервера ППР: 6"},
        {"4 GiB", huge, VReply::READ_ON, "Неверная длина ответа сервера ППР: 4294967295"},
        {"closed mid-answer", VPprTestServer::SeriesAnswer(Halves(600)).substr(0, 100), VReply::CLOSE, "read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Answer([&c](const VRequest& request) {
            if (request.fileCode == 22)
                return VReply{c.second, c.after};
            return VReply{VPprTestServer::SeriesAnswer(Halves(600))};
        });
        const auto dataSet = OpenTrip(files);
        VPprDataClient client(dataSet, nullptr);
        const std::size_t before = server.Requests().size();
        const VDebugLogCapture log;
        const VPprFloatSeries series = client.GetSeries(1024, 0, VImageSourceTrip::FRAMES - 1);
        EXPECT_EQ(series.size(), 100u);
        // Only the start is compared; for a connection cut off mid-answer that is the name of the
        // step, "read", and not the system's wording.
        EXPECT_EQ(client.GetTransportError().rfind(c.error, 0), 0u) << client.GetTransportError();
        EXPECT_FALSE(client.GetLink().IsOpen());
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);

        // After the failure both kinds of series come back empty without an exception, so a caller
        // tells this from an empty range by GetTransportError or by the link.
        EXPECT_TRUE(client.GetSeries(1025, 0, VImageSourceTrip::FRAMES - 1).empty());
        EXPECT_TRUE(client.GetIntSeries(1030, 0, VImageSourceTrip::FRAMES - 1).empty());
        // The two are the requests for file 11 and file 22 made by the first call; the two later
        // calls added none.
        EXPECT_EQ(server.Requests().size(), before + 2);
    }
}

// The upper limit from the accepted side: 65536 * 4 = 262144 bytes, four fewer than the length
// refused in the test above.
TEST_F(PprSeriesTest, TheLongestAnswerIsRead)
{
    // 65536 values: every 16-bit frame code has one.
    Answer([](const VRequest&) { return VReply{VPprTestServer::SeriesAnswer(Halves(65536))}; });
    const auto dataSet = OpenTrip();
    VPprDataClient client(dataSet, nullptr);
    const VPprFloatSeries series = client.GetSeries(1050, 0, VImageSourceTrip::FRAMES - 1);
    ASSERT_EQ(series.size(), VImageSourceTrip::FRAMES);
    EXPECT_EQ(series[199].value, 257.0f);
    EXPECT_EQ(client.GetTransportError(), "");
}

// The live form against a scripted server: every step is bounded by one second and a failed one
// closes the connection.
class PprDataClientLiveTest : public ::testing::Test, protected VScriptedPprServer
{
protected:
    // The four bytes that come before an answer. The scripts join them to fewer bytes than
    // announced, or to none, to build answers that fail at a chosen step.
    static std::string Length(std::uint32_t length)
    {
        std::string bytes;
        AppendLittle(bytes, length, 4);
        return bytes;
    }
};

// The text of the runtime error a step throws, empty when it throws none.
std::string ErrorOf(const std::function<void()>& step)
{
    // Only std::runtime_error is turned into text; an exception of another type goes on and fails
    // the test.
    try
    {
        step();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return std::string();
}

// The message and the place of the raise, "[pprdataclient.cpp:<line>]".
void ExpectLocated(const std::string& error, const std::string& message)
{
    const std::string head = message + " [pprdataclient.cpp:";
    EXPECT_EQ(error.rfind(head, 0), 0u) << error;
    EXPECT_EQ(error.back(), ']') << error;
    // The head and the closing bracket make head.size() + 1 characters, so a longer text has
    // something written between them.
    EXPECT_GT(error.size(), head.size() + 1) << error;
}

TEST_F(PprDataClientLiveTest, IsMadeUnconnectedAndConnectsWhenAsked)
{
    VPprDataClient client;
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(server.ConnectionCount(), 0u);
    EXPECT_EQ(VPprDataClient::LIVE_TIMEOUT, std::chrono::seconds(1));
    // Sending does not connect by itself: without Connect it fails with the same message as a send
    // that went wrong.
    ExpectLocated(ErrorOf([&] { client.SendRequest(1024, 1, 2); }), "Не удалось отправить запрос серверу ППР");
    client.Connect();
    EXPECT_TRUE(client.IsConnected());
    client.Close();
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(PprDataClientLiveTest, ConnectRefusesWhatItCannotUse)
{
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        const char* message;
    };
    // Kept in a variable because the cases hold a pointer to its characters, which must live as
    // long as they do.
    const std::wstring closed = std::to_wstring(VTestPeer::ClosedPort());
    const Case cases[] = {
        {L"", nullptr, "Необходимо указать в настройках адрес сервера ППР"},
        {L"  ", nullptr, "Необходимо указать в настройках адрес сервера ППР"},
        {nullptr, L"", "Необходимо указать в настройках порт сервера ППР"},
        {nullptr, closed.c_str(), "Не удалось соединиться с сервером ППР"},
        {L"no.such.host.invalid", nullptr, "Не удалось соединиться с сервером ППР"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address ? c.address : L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT",
                                     c.port ? std::wstring(c.port) : std::to_wstring(server.GetPort()));
        VPprDataClient client;
        // A refused port and a name that cannot be resolved give one message here, with no Boost
        // exception as in the form made from a data set.
        ExpectLocated(ErrorOf([&] { client.Connect(); }), c.message);
        EXPECT_FALSE(client.IsConnected());
    }
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST_F(PprDataClientLiveTest, ExchangesTheRequestAndTheAnswer)
{
    // The reply repeats the request code as the server read it: "file" and four digits make the
    // eight bytes announced.
    Answer([](const VRequest& request) {
        return VReply{Length(8) + "file" + std::to_string(request.kind)};
    });
    VPprDataClient client;
    client.Connect();
    // File code 0x7e758aaa, frame code 17, selector 1050 (0x041a).
    client.SendRequest(1050, static_cast<std::int32_t>(0x7e758aaau), 17);
    EXPECT_EQ(client.ReadAnswerLength(), 8u);
    char bytes[8] = {};
    // Taking exactly the announced eight bytes leaves the stream at the start of the next answer,
    // so the second exchange below can use the same connection.
    client.ReadAnswer(bytes, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, sizeof(bytes)), "file1050");
    // The length 8 is given because the request contains a zero byte, where a string made from the
    // literal alone would end.
    ASSERT_EQ(server.RawRequests(), std::vector<std::string>{std::string("\xaa\x8a\x75\x7e\x11\x00\x1a\x04", 8)});
    // The extreme codes go out unchanged: -1 as four 0xff bytes and 0xffff as two.
    client.SendRequest(1052, -1, 0xffff);
    EXPECT_EQ(client.ReadAnswerLength(), 8u);
    EXPECT_EQ(server.RawRequests().back(), std::string("\xff\xff\xff\xff\xff\xff\x1c\x04", 8));
}

// Answers that cannot be taken: each throws, closes the connection, and allocates nothing for a
// length past the bound.
TEST_F(PprDataClientLiveTest, AnAnswerThatCannotBeTakenClosesTheConnection)
{
    struct Case
    {
        const char* name;
        VReply reply;
        // Set when the length is good and the failure belongs to ReadAnswer; in the other cases
        // ReadAnswerLength has to throw.
        bool readBytes;
        std::string message;
    };
    // Two of the four length bytes arrive in the first case and three of the eight announced bytes
    // in the second. The third has to wait out the client's one-second bound, while the last two
    // fail on the length itself: 64 * 1024 * 1024 + 1 is 67108865.
    const Case cases[] = {
        {"length cut off", {std::string("\x08\x00", 2), VReply::CLOSE}, false,
         "Не удалось получить данные от сервера ППР"},
        {"bytes cut off", {Length(8) + "abc", VReply::CLOSE}, true, "Не удалось получить данные от сервера ППР"},
        {"bytes never come", {Length(8), VReply::SILENT}, true, "Не удалось получить данные от сервера ППР"},
        {"one byte past 64 MiB", {Length(64 * 1024 * 1024 + 1), VReply::SILENT}, false,
         "Неверная длина ответа сервера ППР: 67108865"},
        {"4 GiB", {Length(0xffffffffu), VReply::SILENT}, false, "Неверная длина ответа сервера ППР: 4294967295"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Answer([&](const VRequest&) { return c.reply; });
        VPprDataClient client;
        client.Connect();
        client.SendRequest(1024, 5, 6);
        const std::string error = ErrorOf([&] {
            // A length past the bound throws here, before the next line could allocate that much.
            const std::uint32_t length = client.ReadAnswerLength();
            std::string bytes(length, '\0');
            if (c.readBytes)
                client.ReadAnswer(bytes.data(), bytes.size());
        });
        ExpectLocated(error, c.message);
        EXPECT_FALSE(client.IsConnected());
    }
    // 64 MiB itself is a length the caller may take.
    Answer([](const VRequest&) { return VReply{Length(64 * 1024 * 1024), VReply::SILENT}; });
    VPprDataClient client;
    client.Connect();
    client.SendRequest(1024, 5, 6);
    // Only the length is read: the server sends no bytes after it, so ReadAnswer would time out
    // and close the connection.
    EXPECT_EQ(client.ReadAnswerLength(), 64u * 1024 * 1024);
    EXPECT_TRUE(client.IsConnected());
}

// The length comes after 1.5 s: the read ends by the one-second bound, closes the connection,
// and the late bytes reach nothing of the client (the address sanitizer build runs this case);
// a new connection then serves the next request in step.
TEST_F(PprDataClientLiveTest, ALateAnswerFailsWithinTheBoundAndWritesNothingAfterwards)
{
    // The delay depends on the request code, so the second request, 1025, is answered at once.
    Answer([](const VRequest& request) {
        return request.kind == 1024 ? VReply{Length(4) + "late", VReply::READ_ON, std::chrono::milliseconds(1500)}
                                    : VReply{Length(4) + "next"};
    });
    VPprDataClient client;
    client.Connect();
    client.SendRequest(1024, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    const std::string error = ErrorOf([&] { client.ReadAnswerLength(); });
    const auto waited = std::chrono::steady_clock::now() - start;
    ExpectLocated(error, "Не удалось получить данные от сервера ППР");
    // The lower limit leaves 50 ms for timer inaccuracy. The upper one is the moment the late
    // answer goes out, so a shorter wait shows that the bound ended the read and not the answer.
    EXPECT_GE(waited, std::chrono::milliseconds(950));
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    EXPECT_FALSE(client.IsConnected());

    // Past the moment the late answer goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500) - waited + std::chrono::milliseconds(300));
    // This is about 1.8 s after the start, 0.3 s past the late answer. The new connection must not
    // see those bytes, or the text below would be "late".
    client.Connect();
    client.SendRequest(1025, 1, 2);
    EXPECT_EQ(client.ReadAnswerLength(), 4u);
    char bytes[4] = {};
    client.ReadAnswer(bytes, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, sizeof(bytes)), "next");
    EXPECT_EQ(server.ConnectionCount(), 2u);
}

// A deadline over several steps cuts the bound of each; a step begun past it fails at once and
// sends nothing.
TEST_F(PprDataClientLiveTest, ADeadlineBoundsTheStepsThatFollow)
{
    Answer([](const VRequest&) { return VReply{std::string(), VReply::SILENT}; });
    VPprDataClient client;
    client.Connect();
    const auto start = std::chrono::steady_clock::now();
    client.SetDeadline(start + std::chrono::milliseconds(300));
    client.SendRequest(1024, 1, 2);
    ExpectLocated(ErrorOf([&] { client.ReadAnswerLength(); }), "Не удалось получить данные от сервера ППР");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(290));
    // Well under one second, so it was the 300 ms deadline that ended the read and not the usual
    // bound of a step.
    EXPECT_LT(waited, std::chrono::milliseconds(900));
    EXPECT_FALSE(client.IsConnected());

    // Connecting succeeds although the deadline is still set and has passed; it is the send after
    // it that fails and closes the connection again.
    client.Connect();
    ExpectLocated(ErrorOf([&] { client.SendRequest(1025, 1, 2); }), "Не удалось отправить запрос серверу ППР");
    EXPECT_FALSE(client.IsConnected());
    // The one request is 1024, sent before the deadline; 1025 never left the client.
    EXPECT_EQ(server.RawRequests().size(), 1u);

    Answer([](const VRequest&) { return VReply{Length(0)}; });
    // The latest possible time lifts the deadline, which a new connection alone does not do.
    client.SetDeadline(std::chrono::steady_clock::time_point::max());
    client.Connect();
    client.SendRequest(1026, 1, 2);
    // A length of zero is a valid answer here and not an error.
    EXPECT_EQ(client.ReadAnswerLength(), 0u);
}

} // namespace
