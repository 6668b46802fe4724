#include "live/processing/ridecontext.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/livemessagedata.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/tempfilereader.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/ridethread/ridethread.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "live/tests/fixtures/rideroute.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// In place of the tapes: the kilometres they were given.
class VCountingTapeStage : public VKmStage
{
public:
    explicit VCountingTapeStage(std::size_t& count) : count(count) {}
    void Put(const boost::shared_ptr<VLiveKmData>&) override { ++count; }

private:
    std::size_t& count;
};

// The ride thread of the program with its processing context, over a network ride of the
// fixture way from km 10 m 1 to km 15 m 500.
class LiveRideProgramTest : public VAprinfoDbTest
{
protected:
    LiveRideProgramTest()
    {
        folder = fs::temp_directory_path() / ("ridecontextthread_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        EXPECT_TRUE(Load(aprinfo, *database));
        process.SetLoaded(true);
        settings.sensorCoord = false;
        settings.startFromButton = false;
        settings.startKms = false;
        settings.autoStartConfirmCoord = false;
    }
    ~LiveRideProgramTest() override
    {
        process.SetLoaded(wasLoaded);
        fs::remove_all(folder);
        // The ride was never saved: its sections stay in the program's temporary folder, where a
        // later start of the program would offer them as a ride left by a crash.
        for (const unsigned index : ListSections(false))
            DeleteSection(index);
    }

    // The ride over the fixture way from km 10 m 1 to km 15 m 500.
    std::shared_ptr<VLiveRideDescr> Ride() const { return MakeRide({FixtureFragment(aprinfo)}); }

    // The ride thread of the program over the measuring computer, its tapes counting the
    // kilometres they get.
    VLiveRideThreadLinks Links(const VMeasuringComputer& computer, std::size_t& tapeKms) const
    {
        VLiveRideLinks rideLinks;
        rideLinks.makeTapeStage = [&tapeKms](const VTapeStageSettings&) {
            return std::make_unique<VCountingTapeStage>(tapeKms);
        };
        VLiveRideThreadLinks links;
        links.makeRide = MakeLiveRideFactory(rideLinks);
        links.receiver.host = L"127.0.0.1";
        links.receiver.port = computer.GetPort();
        return links;
    }

    // The messages the ride sent since the last take go into messages.
    void Take(VLiveRideControl& control)
    {
        for (VLiveMessageData& message : control.TakeMessages())
            messages.push_back(std::move(message));
    }

    // Stops the ride once it has processed every frame it holds, and takes its last messages.
    void Stop(VLiveRideControl& control)
    {
        control.RequestStop();
        ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(30)));
        control.StopRide();
        Take(control);
    }

    std::vector<VLiveMessageData> messages;
    VDetectOptions& process = VSingleton<VDetectOptions>::ProcessObject();
    const bool wasLoaded = process.IsLoaded();
    fs::path folder;
    VAprinfo aprinfo;
    VLiveRideSettings settings;
};

} // namespace

TEST_F(LiveRideProgramTest, TheRideThreadRunsTheProgramsChainAndHandsOnItsResults)
{
    const std::vector<VInmFrame> frames = SyntheticTripFrames(folder.wstring(), 5300, 7, 5300 * 4);
    VMeasuringScript script;
    script.bytes = FrameBytes(frames);
    script.end = VMeasuringScript::HOLD;
    VMeasuringComputer computer({script});

    std::size_t tapeKms = 0;
    const std::wstring spooler = FromFsPath(folder / "spooler");
    VLiveRideControl control(spooler, VLiveRideThread(Links(computer, tapeKms)), settings);
    const std::shared_ptr<VLiveRideDescr> ride = Ride();

    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(ride));
    // The frames are through the chain once the binder has reported the last whole kilometre.
    ASSERT_TRUE(WaitUntil(
        [&] {
            Take(control);
            for (const std::wstring& line : LogTextsSince(mark))
                if (line.find(L"Пройденный путь 5000.25") != std::wstring::npos)
                    return true;
            return false;
        },
        std::chrono::seconds(60)));
    Stop(control);

    // The fragment's folder in the spooler, with the logs of its build and its finish.
    std::vector<std::wstring> folders;
    for (const VLiveMessageData& message : messages)
        if (message.kind == VLiveMessageData::KIND_RIDE_FOLDER)
            folders.push_back(message.text);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ToFsPath(folders[0]).parent_path(), folder / "spooler");
    std::size_t written = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ToFsPath(folders[0])))
    {
        const std::string name = entry.path().filename().string();
        for (const char* suffix : {"_apr_markers.log", "_options.log", "_switches.csv"})
            written += name.size() > std::string(suffix).size() && name.ends_with(suffix);
    }
    EXPECT_EQ(written, 3u);

    // Every kilometre the tapes got reached the operator as well, and nothing failed.
    std::set<std::wstring> kms;
    std::size_t kmMessages = 0;
    for (const VLiveMessageData& message : messages)
        if (message.kind == VLiveMessageData::KIND_KM)
        {
            ++kmMessages;
            kms.insert(message.kmData->GetKmNumberText());
            // Rated on the bound coordinates of the way, not on the measuring computer's.
            EXPECT_GE(message.kmData->GetAbsBegin(), aprinfo.GetAbsCoord(VWayCoord(10, 0)));
            EXPECT_LE(message.kmData->GetAbsBegin(), aprinfo.GetAbsCoord(VWayCoord(15, 500)));
        }
    EXPECT_EQ(kmMessages, tapeKms);
    EXPECT_GE(kms.size(), 5u) << kmMessages;
    for (const std::wstring& line : LogTextsSince(mark))
        EXPECT_EQ(line.find(L"(dec->Add())"), std::wstring::npos) << WStringToUtf8(line);
}

namespace {

// The frames of a trip as a measuring computer sends them when its connection is lost after
// frame cut: the first connection closes there, and the next one sends the rest once resume is
// set.
std::vector<VMeasuringScript> LostAfter(const std::vector<VInmFrame>& frames, std::size_t cut,
                                        const std::atomic<bool>& resume)
{
    VMeasuringScript before;
    before.bytes = FrameBytes({frames.begin(), frames.begin() + std::ptrdiff_t(cut)});
    before.end = VMeasuringScript::CLOSE;
    VMeasuringScript after;
    after.bytes = FrameBytes({frames.begin() + std::ptrdiff_t(cut), frames.end()});
    after.end = VMeasuringScript::HOLD;
    after.startWhen = [&resume] { return resume.load(); };
    return {before, after};
}

// The numbers of the kilometres rated, in the order they came.
std::vector<std::int32_t> RatedKms(const std::vector<VLiveMessageData>& messages)
{
    std::vector<std::int32_t> kms;
    for (const VLiveMessageData& message : messages)
        if (message.kind == VLiveMessageData::KIND_KM)
            kms.push_back(message.kmData->km);
    return kms;
}

// The kilometres shown passed whose rated record has not followed.
std::vector<std::int32_t> StillPending(const std::vector<VLiveMessageData>& messages)
{
    std::vector<std::int32_t> pending;
    for (const VLiveMessageData& message : messages)
        if (message.kind == VLiveMessageData::KIND_KM_PENDING)
            pending.push_back(message.wayCoord.km);
        else if (message.kind == VLiveMessageData::KIND_KM)
            std::erase(pending, message.kmData->km);
    return pending;
}

std::string KmText(const std::vector<std::int32_t>& kms)
{
    std::string text;
    for (const std::int32_t km : kms)
        text += std::to_string(km) + " ";
    return text;
}

// One copy of a recorded frame: its number and its path.
struct VRecordedFrame
{
    std::uint32_t number = 0;
    double path = 0;
};

// The frames each recording section of this process holds, in the order recorded.
std::vector<std::vector<VRecordedFrame>> RecordedFrames()
{
    std::vector<std::vector<VRecordedFrame>> sections;
    for (const unsigned index : ListSections(false))
    {
        VTempFileReader<std::uint32_t> numbers;
        VTempFileReader<double> paths;
        std::vector<VRecordedFrame>& frames = sections.emplace_back();
        if (!numbers.Open(GetSectionFilePath(index, L"frameNumber")) ||
            !paths.Open(GetSectionFilePath(index, L"wayPassed")))
            continue;
        for (std::size_t i = 0; i < std::min(numbers.GetCount(), paths.GetCount()); ++i)
            frames.push_back({numbers[i], paths[i]});
    }
    return sections;
}

// The distinct frame numbers of the sections.
std::set<std::uint32_t> FrameNumbers(const std::vector<std::vector<VRecordedFrame>>& sections)
{
    std::set<std::uint32_t> numbers;
    for (const std::vector<VRecordedFrame>& section : sections)
        for (const VRecordedFrame& frame : section)
            numbers.insert(frame.number);
    return numbers;
}

} // namespace

// The measuring computer's connection is lost in the middle of km 11 while the car runs, and the
// ride's clock stands, so that no standstill lets the held frames go: the kilometre passed and
// the one cut are rated at once, none stays waiting for its rating. When the connection is back
// the ride goes on in a new fragment: the cut kilometre is rated again for the frames after the
// loss, as after a restart of the registration, and so are the kilometres after it, the last ones
// at the stop.
TEST_F(LiveRideProgramTest, ALostConnectionRatesTheKmsPassedAndTheCutOneAndTheRideGoesOnAfterIt)
{
    const std::vector<VInmFrame> frames = SyntheticTripFrames(folder.wstring(), 5300, 7, 5300 * 4);
    // 1500 m from km 10 m 1: km 11 m 501.
    std::atomic<bool> resume = false;
    VMeasuringComputer computer(LostAfter(frames, 1500 * 4, resume));
    std::size_t tapeKms = 0;
    VLiveRideThreadLinks links = Links(computer, tapeKms);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> elapsedMs = 0;
    links.clock = [start, &elapsedMs] { return start + std::chrono::milliseconds(elapsedMs.load()); };
    VLiveRideControl control(FromFsPath(folder / "spooler"), VLiveRideThread(links), settings);

    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(Ride()));
    EXPECT_TRUE(WaitUntil(
        [&] {
            Take(control);
            return RatedKms(messages) == std::vector<std::int32_t>{10, 11};
        },
        std::chrono::seconds(60)))
        << KmText(RatedKms(messages));
    EXPECT_EQ(StillPending(messages), std::vector<std::int32_t>{}) << KmText(StillPending(messages));
    EXPECT_TRUE(LogContains(LogTextsSince(mark),
                            L"RideControl: Перезапуск регистрации после потери связи с ПЭВМ-1 в точке "));
    EXPECT_EQ(computer.ConnectionCount(), 2u);

    // The frames after the loss go on; the clock runs on, so that once the last of them is in,
    // the standstill lets the frames the chain holds go: the rest of km 11 and the first track
    // master's part of km 12 are rated.
    resume = true;
    EXPECT_TRUE(WaitUntil(
        [&] {
            elapsedMs += 100;
            Take(control);
            return RatedKms(messages) == std::vector<std::int32_t>{10, 11, 11, 12};
        },
        std::chrono::seconds(60)))
        << KmText(RatedKms(messages));
    Stop(control);

    // Km 11 once up to the loss and once after it; km 12 lies in two track masters' units (the
    // boundary at m 600), a record each.
    EXPECT_EQ(RatedKms(messages), (std::vector<std::int32_t>{10, 11, 11, 12, 12, 13, 14, 15}));
    EXPECT_EQ(StillPending(messages), std::vector<std::int32_t>{}) << KmText(StillPending(messages));
    EXPECT_EQ(RatedKms(messages).size(), tapeKms);
    // A fragment before the loss and one after it.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const VLiveMessageData& message) {
                                return message.kind == VLiveMessageData::KIND_RIDE_FOLDER;
                            }),
              2);
    for (const std::wstring& line : LogTextsSince(mark))
        EXPECT_EQ(line.find(L"(dec->Add())"), std::wstring::npos) << WStringToUtf8(line);
}

// Every frame sent before and after a lost connection is in the recording at the ride's end, once
// and in order: a frame both sections hold (the older one stays open to the end of a curve) is
// one frame with one path.
TEST_F(LiveRideProgramTest, EveryFrameAroundALostConnectionIsRecordedOnce)
{
    const std::vector<VInmFrame> frames = SyntheticTripFrames(folder.wstring(), 3000, 11, 3000 * 4);
    const std::atomic<bool> resume = true;
    VMeasuringComputer computer(LostAfter(frames, 1500 * 4 + 3, resume));
    std::size_t tapeKms = 0;
    VLiveRideControl control(FromFsPath(folder / "spooler"), VLiveRideThread(Links(computer, tapeKms)), settings);
    ASSERT_TRUE(control.StartRide(Ride()));
    // The standstill after the last frame lets the held frames go to the recording.
    EXPECT_TRUE(WaitUntil(
        [&] {
            Take(control);
            return FrameNumbers(RecordedFrames()).size() >= frames.size();
        },
        std::chrono::seconds(60)))
        << FrameNumbers(RecordedFrames()).size();
    Stop(control);

    const std::vector<std::vector<VRecordedFrame>> sections = RecordedFrames();
    ASSERT_EQ(sections.size(), 2u);
    std::map<std::uint32_t, double> paths;
    for (const std::vector<VRecordedFrame>& section : sections)
    {
        for (std::size_t i = 0; i < section.size(); ++i)
        {
            if (i > 0)
                ASSERT_GT(section[i].number, section[i - 1].number) << i;
            const auto kept = paths.emplace(section[i].number, section[i].path).first;
            EXPECT_EQ(kept->second, section[i].path) << section[i].number;
        }
    }
    ASSERT_EQ(paths.size(), frames.size());
    std::size_t i = 0;
    for (const auto& [number, path] : paths)
    {
        ASSERT_EQ(path, frames[i].Get<double>(VInmFrame::DISTANCE_OFFSET)) << i << " " << number;
        ++i;
    }
    // Both sections have frames of their own: the loss split the ride.
    EXPECT_FALSE(sections[0].empty());
    EXPECT_FALSE(sections[1].empty());
}
