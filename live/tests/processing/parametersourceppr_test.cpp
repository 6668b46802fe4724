#include "live/processing/parametersourceppr.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/fixtures/testpeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VReply = VPprTestServer::VReply;
using VRequest = VPprTestServer::VRequest;

// What the tests put into a slot beforehand, to see that it stays.
constexpr float UNTOUCHED = -777;

// The rail-profile block slots the stage writes, as the recording names them.
enum Slot : std::size_t
{
    STEP_VERT_LEFT = 14,
    STEP_VERT_RIGHT = 15,
    STEP_HOR_LEFT = 16,
    STEP_HOR_RIGHT = 17,
    IMPULSE_LEFT = 18,
    IMPULSE_RIGHT = 19,
    BALLAST_LEFT = 22,
    BALLAST_RIGHT = 23,
    SLEEPER_LEFT = 24,
    SLEEPER_RIGHT = 25,
    ZAZOR_LEFT_SLOT = 26,
    ZAZOR_RIGHT_SLOT = 27,
    TEMP_LEFT_SLOT = 28,
    TEMP_RIGHT_SLOT = 29,
    EQUIV_CON = 30
};
const std::vector<std::size_t> ALL_SLOTS{14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30};

// The value the scripted server keeps for a channel at a frame code: whole numbers, so that the
// rounding of the gap channels leaves them as they are.
float ChannelValue(std::uint16_t channel, std::size_t k)
{
    return float(channel * 10 + k);
}

std::vector<float> ChannelValues(std::uint16_t channel, std::size_t count)
{
    std::vector<float> values;
    for (std::size_t k = 0; k < count; ++k)
        values.push_back(ChannelValue(channel, k));
    return values;
}

// The rail-profile server: every channel as ChannelValues of the count, unless the script says
// otherwise for a channel; each answer after the delay.
struct VScriptedServer
{
    std::size_t count = 8;
    std::map<std::uint16_t, VReply> special;
    std::chrono::milliseconds delay{0};
    std::unique_ptr<VPprTestServer> server;

    void Start()
    {
        server = std::make_unique<VPprTestServer>([this](const VRequest& request) {
            std::this_thread::sleep_for(delay);
            const auto channel = static_cast<std::uint16_t>(request.kind);
            const auto found = special.find(channel);
            if (found != special.end())
                return found->second;
            return VReply{VPprTestServer::SeriesAnswer(ChannelValues(channel, count))};
        });
    }
    std::vector<std::uint16_t> Channels() const
    {
        std::vector<std::uint16_t> channels;
        for (const VRequest& request : server->Requests())
            channels.push_back(static_cast<std::uint16_t>(request.kind));
        return channels;
    }
};

// Points the client at the scripted server for the life of the object.
struct VServerSettings
{
    explicit VServerSettings(const VScriptedServer& script)
        : address(L"PPR_SERVER_ADDRESS", L"127.0.0.1"),
          port(L"PPR_SERVER_PORT", std::to_wstring(script.server->GetPort()))
    {
    }
    VScopedCalcOption address;
    VScopedCalcOption port;
};

class ParameterSourcePprTest : public ::testing::Test
{
protected:
    // Sets the server's address and port; the server must be started.
    void Point(const VScriptedServer& script)
    {
        // The options of an earlier server are put back first, so that theirs cannot undo these.
        settings.reset();
        settings = std::make_unique<VServerSettings>(script);
    }

    // Frames 0.25 m apart, ascending or descending, with the rail-profile file and frame codes
    // given, every slot the stage writes set to UNTOUCHED.
    static std::vector<VFramePtr> Frames(const std::vector<std::int32_t>& files, const std::vector<std::int32_t>& codes,
                                         bool descending = false)
    {
        VFrameStreamSpec spec;
        spec.length = frameStreamStep * double(files.size());
        spec.descending = descending;
        std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
        EXPECT_EQ(frames.size(), files.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            frames[i]->pprFileCode.Set(files[i], false);
            frames[i]->pprFrameCode.Set(codes[i], false);
            for (const std::size_t slot : ALL_SLOTS)
                frames[i]->ppr.Channel(slot).Set(UNTOUCHED, true);
        }
        return frames;
    }

    static std::vector<std::int32_t> Sequence(std::size_t count)
    {
        std::vector<std::int32_t> codes;
        for (std::size_t k = 0; k < count; ++k)
            codes.push_back(std::int32_t(k));
        return codes;
    }

    std::unique_ptr<VServerSettings> settings;
};

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A logged error: its text and the source file that raised it, the stage's own or the client's.
struct VLoggedError
{
    std::wstring text;
    const wchar_t* file;
};
const wchar_t* const STAGE = L"parametersourceppr.cpp";
const wchar_t* const CLIENT = L"pprdataclient.cpp";

// The error lines of the log, each checked to begin with its text and the source location.
void ExpectErrors(const VDebugLogCapture& log, const std::vector<VLoggedError>& errors)
{
    const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(lines.size(), errors.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE(StartsWith(lines[i], errors[i].text + L" [" + errors[i].file + L":")) << lines[i];
        EXPECT_EQ(lines[i].back(), L']') << lines[i];
    }
}

// Frames of one file are held until a frame of another file or the flush; how many have left
// after each frame is put, and at the end.
TEST_F(ParameterSourcePprTest, HoldsTheFramesOfOneFileUntilTheFileChanges)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> files;
        std::vector<std::size_t> leftAfterEach;
        std::vector<std::int32_t> requestedFiles;
    };
    const Case cases[] = {
        {"one frame", {5}, {0}, {5}},
        {"three files", {5, 5, 5, 7, 7, 9}, {0, 0, 0, 3, 3, 5}, {5, 7, 9}},
        {"a file met again is a new group", {5, 7, 5}, {0, 1, 2}, {5, 7, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VScriptedServer script;
        script.Start();
        Point(script);
        const std::vector<VFramePtr> frames = Frames(c.files, Sequence(c.files.size()));
        VParameterSourcePPR stage;
        ASSERT_TRUE(stage.IsConnected());
        std::vector<VFramePtr> left;
        std::vector<std::size_t> counts;
        for (const VFramePtr& frame : frames)
        {
            stage.Put(frame);
            for (const VFramePtr& out : TakeReady(stage))
                left.push_back(out);
            counts.push_back(left.size());
        }
        EXPECT_EQ(counts, c.leftAfterEach);
        for (const VFramePtr& out : TakeAll(stage))
            left.push_back(out);
        EXPECT_EQ(left, frames);
        EXPECT_EQ(stage.GetHeldCount(), 0u);

        // Every file group asks each of its fifteen channels once, for its file, frame field 0.
        const std::vector<VRequest> requests = script.server->Requests();
        ASSERT_EQ(requests.size(), 15 * c.requestedFiles.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
        {
            EXPECT_EQ(requests[i].fileCode, std::uint32_t(c.requestedFiles[i / 15])) << i;
            EXPECT_EQ(requests[i].frameCode, 0) << i;
        }
    }
}

// The channel pairs are asked in order, left before right; the server's sides are the track's
// unless exactly one of the coordinate growth and the speed sign is reversed.
TEST_F(ParameterSourcePprTest, AsksThePairsInOrderWithTheSidesOfTheRun)
{
    const std::vector<std::uint16_t> straight{1027, 1024, 1028, 1025, 1029, 1026, 1036, 1034,
                                              1037, 1035, 1051, 1050, 1054, 1053, 1052};
    const std::vector<std::uint16_t> swapped{1024, 1027, 1025, 1028, 1026, 1029, 1034, 1036,
                                             1035, 1037, 1050, 1051, 1053, 1054, 1052};
    const std::map<std::size_t, std::uint16_t> straightSlots{
        {IMPULSE_LEFT, 1027}, {IMPULSE_RIGHT, 1024},   {STEP_VERT_LEFT, 1028},   {STEP_VERT_RIGHT, 1025},
        {STEP_HOR_LEFT, 1029}, {STEP_HOR_RIGHT, 1026}, {BALLAST_LEFT, 1036},     {BALLAST_RIGHT, 1034},
        {SLEEPER_LEFT, 1037}, {SLEEPER_RIGHT, 1035},   {ZAZOR_LEFT_SLOT, 1051},  {ZAZOR_RIGHT_SLOT, 1050},
        {TEMP_LEFT_SLOT, 1054},    {TEMP_RIGHT_SLOT, 1053},      {EQUIV_CON, 1052}};
    const std::map<std::size_t, std::uint16_t> swappedSlots{
        {IMPULSE_LEFT, 1024}, {IMPULSE_RIGHT, 1027},   {STEP_VERT_LEFT, 1025},   {STEP_VERT_RIGHT, 1028},
        {STEP_HOR_LEFT, 1026}, {STEP_HOR_RIGHT, 1029}, {BALLAST_LEFT, 1034},     {BALLAST_RIGHT, 1036},
        {SLEEPER_LEFT, 1035}, {SLEEPER_RIGHT, 1037},   {ZAZOR_LEFT_SLOT, 1050},  {ZAZOR_RIGHT_SLOT, 1051},
        {TEMP_LEFT_SLOT, 1053},    {TEMP_RIGHT_SLOT, 1054},      {EQUIV_CON, 1052}};
    struct Case
    {
        const char* name;
        bool descending;
        // The speed of the frames as the stream gives it (signed by the direction), turned.
        bool speedTurned;
        const std::vector<std::uint16_t>& channels;
        const std::map<std::size_t, std::uint16_t>& slots;
    };
    const Case cases[] = {
        {"coordinate growing, speed positive", false, false, straight, straightSlots},
        {"coordinate falling, speed negative", true, false, straight, straightSlots},
        {"coordinate growing, speed negative", false, true, swapped, swappedSlots},
        {"coordinate falling, speed positive", true, true, swapped, swappedSlots},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VScriptedServer script;
        script.Start();
        Point(script);
        const std::vector<VFramePtr> frames = Frames({3, 3, 3, 3}, {0, 1, 2, 5}, c.descending);
        if (c.speedTurned)
            for (const VFramePtr& frame : frames)
                frame->speed = -frame->speed;
        VParameterSourcePPR stage;
        const std::vector<VFramePtr> left = PassFrames(stage, frames);
        ASSERT_EQ(left.size(), frames.size());
        EXPECT_EQ(script.Channels(), c.channels);
        for (const VFramePtr& frame : left)
        {
            const auto k = std::size_t(frame->pprFrameCode.GetValue());
            for (const auto& [slot, channel] : c.slots)
            {
                EXPECT_EQ(frame->ppr.Channel(slot).GetValue(), ChannelValue(channel, k)) << slot << " " << k;
                EXPECT_FALSE(frame->ppr.Channel(slot).IsCorrupt()) << slot;
            }
        }
    }
}

// Frame code -1 and codes at or beyond a channel's count leave the slot as it was, while the
// channels with more values still fill theirs; bytes past a multiple of 4 are ignored.
TEST_F(ParameterSourcePprTest, FillsOnlyTheFrameCodesAChannelHas)
{
    VScriptedServer script;
    script.count = 6;
    // Three values and two stray bytes for the left impulses.
    std::string three = VPprTestServer::SeriesAnswer(ChannelValues(1027, 3)) + "xy";
    three[0] = char(14);
    script.special[1027] = VReply{three};
    script.Start();
    Point(script);
    const std::vector<VFramePtr> frames = Frames({4, 4, 4, 4, 4}, {-1, 0, 2, 3, 5});
    VParameterSourcePPR stage;
    const std::vector<VFramePtr> left = PassFrames(stage, frames);
    ASSERT_EQ(left.size(), 5u);

    struct Expected
    {
        std::size_t frame;
        std::size_t slot;
        float value;
    };
    const Expected expected[] = {
        {0, IMPULSE_LEFT, UNTOUCHED},  {0, IMPULSE_RIGHT, UNTOUCHED}, {0, EQUIV_CON, UNTOUCHED},
        {1, IMPULSE_LEFT, 10270},      {1, IMPULSE_RIGHT, 10240},     {1, EQUIV_CON, 10520},
        {2, IMPULSE_LEFT, 10272},      {2, IMPULSE_RIGHT, 10242},     {2, EQUIV_CON, 10522},
        {3, IMPULSE_LEFT, UNTOUCHED},  {3, IMPULSE_RIGHT, 10243},     {3, EQUIV_CON, 10523},
        {4, IMPULSE_LEFT, UNTOUCHED},  {4, IMPULSE_RIGHT, 10245},     {4, TEMP_RIGHT_SLOT, 10535},
    };
    for (const Expected& e : expected)
    {
        const VLiveChannelValue& slot = left[e.frame]->ppr.Channel(e.slot);
        EXPECT_EQ(slot.GetValue(), e.value) << e.frame << " " << e.slot;
        EXPECT_EQ(slot.IsCorrupt(), e.value == UNTOUCHED) << e.frame << " " << e.slot;
    }
}

// The gap channels are rounded to whole numbers, halves away from zero; the others are not.
TEST_F(ParameterSourcePprTest, RoundsTheGapChannelsHalfAwayFromZero)
{
    const std::vector<float> sent{2.5f, -2.5f, 3.49f, 1.5f, -0.5f, 0.49f};
    const std::vector<float> rounded{3, -3, 3, 2, -1, 0};
    VScriptedServer script;
    for (const std::uint16_t channel : {1050, 1051, 1053})
        script.special[channel] = VReply{VPprTestServer::SeriesAnswer(sent)};
    script.Start();
    Point(script);
    const std::vector<VFramePtr> frames = Frames({8, 8, 8, 8, 8, 8}, Sequence(6));
    VParameterSourcePPR stage;
    const std::vector<VFramePtr> left = PassFrames(stage, frames);
    ASSERT_EQ(left.size(), sent.size());
    for (std::size_t k = 0; k < sent.size(); ++k)
    {
        EXPECT_EQ(left[k]->ppr.Channel(ZAZOR_LEFT_SLOT).GetValue(), rounded[k]) << k;
        EXPECT_EQ(left[k]->ppr.Channel(ZAZOR_RIGHT_SLOT).GetValue(), rounded[k]) << k;
        EXPECT_EQ(left[k]->ppr.Channel(TEMP_RIGHT_SLOT).GetValue(), sent[k]) << k;
    }
}

// A failed exchange is logged, closes the connection, leaves the rest of the file without values
// and lets every later frame pass at once.
TEST_F(ParameterSourcePprTest, AFailedExchangeClosesTheConnectionForTheSection)
{
    struct Case
    {
        const char* name;
        VReply third;
        VLoggedError error;
    };
    std::string shortAnswer = VPprTestServer::SeriesAnswer(ChannelValues(1028, 8)).substr(0, 20);
    const Case cases[] = {
        {"length 0", {VPprTestServer::SeriesAnswer({})}, {L"Нет данных ППР", STAGE}},
        {"closed before the length", {std::string(), VReply::CLOSE},
         {L"Не удалось получить данные от сервера ППР", CLIENT}},
        {"closed mid-answer", {shortAnswer, VReply::CLOSE}, {L"Не удалось получить данные от сервера ППР", CLIENT}},
        {"a length past 64 MiB", {std::string("\x01\x00\x00\x04", 4), VReply::SILENT},
         {L"Неверная длина ответа сервера ППР: 67108865", CLIENT}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VScriptedServer script;
        script.special[1028] = c.third;
        script.Start();
        Point(script);
        const std::vector<VFramePtr> frames = Frames({1, 1, 2, 3}, {0, 1, 0, 1});
        VParameterSourcePPR stage;
        const VDebugLogCapture log;

        stage.Put(frames[0]);
        stage.Put(frames[1]);
        stage.Put(frames[2]);
        // The first file went with the two channels read before the failure.
        const std::vector<VFramePtr> firstFile = TakeReady(stage);
        ASSERT_EQ(firstFile.size(), 2u);
        EXPECT_FALSE(stage.IsConnected());
        ExpectErrors(log, {c.error});
        EXPECT_EQ(script.Channels(), (std::vector<std::uint16_t>{1027, 1024, 1028}));
        for (const VFramePtr& frame : firstFile)
        {
            const auto k = std::size_t(frame->pprFrameCode.GetValue());
            EXPECT_EQ(frame->ppr.Channel(IMPULSE_LEFT).GetValue(), ChannelValue(1027, k));
            EXPECT_EQ(frame->ppr.Channel(IMPULSE_RIGHT).GetValue(), ChannelValue(1024, k));
            for (const std::size_t slot : ALL_SLOTS)
                if (slot != IMPULSE_LEFT && slot != IMPULSE_RIGHT)
                    EXPECT_EQ(frame->ppr.Channel(slot).GetValue(), UNTOUCHED) << slot;
        }

        // The frame of the new file was held when the exchange failed: it goes with the next one,
        // which passes at once, and neither gets values nor asks the server.
        stage.Put(frames[3]);
        EXPECT_EQ(TakeReady(stage), (std::vector<VFramePtr>{frames[2], frames[3]}));
        EXPECT_EQ(script.Channels().size(), 3u);
        for (std::size_t i = 2; i < 4; ++i)
            for (const std::size_t slot : ALL_SLOTS)
                EXPECT_EQ(frames[i]->ppr.Channel(slot).GetValue(), UNTOUCHED) << i << " " << slot;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    }
}

// Without a server the stage says why once and lets every frame pass at once, unchanged.
TEST_F(ParameterSourcePprTest, UnconnectedFramesPassAtOnce)
{
    struct Case
    {
        const char* name;
        std::wstring address;
        std::wstring port;
        VLoggedError error;
    };
    const Case cases[] = {
        {"no address", L"", L"1", {L"Необходимо указать в настройках адрес сервера ППР", CLIENT}},
        {"no port", L"127.0.0.1", L"", {L"Необходимо указать в настройках порт сервера ППР", CLIENT}},
        {"nothing listens", L"127.0.0.1", std::to_wstring(VTestPeer::ClosedPort()),
         {L"Не удалось соединиться с сервером ППР", CLIENT}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address);
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port);
        const VDebugLogCapture log;
        VParameterSourcePPR stage;
        EXPECT_FALSE(stage.IsConnected());
        ExpectErrors(log, {c.error});
        const std::vector<VFramePtr> frames = Frames({1, 1, 2}, {0, 1, 0});
        for (const VFramePtr& frame : frames)
        {
            stage.Put(frame);
            EXPECT_EQ(TakeReady(stage), std::vector<VFramePtr>{frame});
            for (const std::size_t slot : ALL_SLOTS)
                EXPECT_EQ(frame->ppr.Channel(slot).GetValue(), UNTOUCHED);
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    }
}

// A server that answers each channel within the step bound but too slowly for the file as a
// whole: the group goes on when its one deadline passes, with what came before it, and the
// connection is closed.
TEST_F(ParameterSourcePprTest, ASlowServerHoldsTheRideForOneDeadlinePerFile)
{
    VScriptedServer script;
    script.delay = std::chrono::milliseconds(600);
    script.Start();
    Point(script);
    const std::vector<VFramePtr> frames = Frames({6, 6, 7}, {0, 1, 0});
    VParameterSourcePPR stage;
    const VDebugLogCapture log;
    stage.Put(frames[0]);
    stage.Put(frames[1]);
    const auto start = std::chrono::steady_clock::now();
    stage.Put(frames[2]);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Fifteen answers of 0.6 s each would hold it 9 s; the deadline is 1 s, for the margin 2.
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_GE(waited, PPR_GROUP_TIMEOUT);
    EXPECT_EQ(TakeReady(stage), (std::vector<VFramePtr>{frames[0], frames[1]}));
    EXPECT_FALSE(stage.IsConnected());
    ExpectErrors(log, {{L"Превышено время ожидания данных ППР", STAGE}});
    EXPECT_EQ(script.Channels(), (std::vector<std::uint16_t>{1027, 1024}));
    EXPECT_EQ(frames[1]->ppr.Channel(IMPULSE_LEFT).GetValue(), ChannelValue(1027, 1));
    EXPECT_EQ(frames[1]->ppr.Channel(IMPULSE_RIGHT).GetValue(), UNTOUCHED);
    EXPECT_EQ(TakeAll(stage), std::vector<VFramePtr>{frames[2]});
}

// A stage released with frames held or queued says so; one emptied does not.
TEST_F(ParameterSourcePprTest, ReportsFramesLeftAtTheEnd)
{
    struct Case
    {
        const char* name;
        bool connected;
        std::size_t taken;
        bool reported;
    };
    const Case cases[] = {
        {"held", true, 0, true},
        {"queued", false, 1, true},
        {"all taken", false, 2, false},
    };
    VScriptedServer script;
    script.Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.connected ? L"127.0.0.1" : L"");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(script.server->GetPort()));
        const std::vector<VFramePtr> frames = Frames({1, 1}, {0, 1});
        const VDebugLogCapture log;
        {
            VParameterSourcePPR stage;
            for (const VFramePtr& frame : frames)
                stage.Put(frame);
            for (std::size_t i = 0; i < c.taken && stage.Ready(); ++i)
                stage.Pop();
        }
        EXPECT_EQ(log.Has(LOG_LEVEL_ERROR, L"VParameterSourcePPR: Необработанные данные..."), c.reported);
    }
}

// The channel reader alone: an unconnected client gives nothing at once; a deadline already
// passed fails before anything is sent.
TEST(PprChannelReaderTest, GivesNothingWithoutAConnectionOrTime)
{
    VScriptedServer script;
    script.Start();
    const VServerSettings settings(script);
    VPprDataClient client;
    const VDebugLogCapture log;
    EXPECT_TRUE(
        ReadPprChannelFloat(client, 1024, 1, std::chrono::steady_clock::now() + std::chrono::seconds(1)).empty());
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());

    client.Connect();
    const std::deque<float> values =
        ReadPprChannelFloat(client, 1024, 1, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    EXPECT_EQ(values, (std::deque<float>{10240, 10241, 10242, 10243, 10244, 10245, 10246, 10247}));
    EXPECT_TRUE(client.IsConnected());

    EXPECT_TRUE(ReadPprChannelFloat(client, 1025, 1, std::chrono::steady_clock::now()).empty());
    EXPECT_FALSE(client.IsConnected());
    ExpectErrors(log, {{L"Превышено время ожидания данных ППР", STAGE}});
    EXPECT_EQ(script.Channels(), std::vector<std::uint16_t>{1024});
}

// With the deadline far off, each step still ends within its own bound: a server that takes the
// request and stays silent fails the length step after the client's step bound, not at the
// deadline.
TEST(PprChannelReaderTest, EachStepEndsWithinItsBound)
{
    VScriptedServer script;
    script.special[1024] = VReply{std::string(), VReply::SILENT};
    script.Start();
    const VServerSettings settings(script);
    VPprDataClient client;
    client.Connect();
    const VDebugLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ReadPprChannelFloat(client, 1024, 1, start + std::chrono::seconds(30)).empty());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, VPprDataClient::LIVE_TIMEOUT);
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(client.IsConnected());
    ExpectErrors(log, {{L"Не удалось получить данные от сервера ППР", CLIENT}});
}

} // namespace
