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
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/ridethread/ridethread.h"
#include "live/tests/fixtures/measuringcomputer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
    VLiveRideLinks rideLinks;
    rideLinks.makeTapeStage = [&tapeKms](const VTapeStageSettings&) {
        return std::make_unique<VCountingTapeStage>(tapeKms);
    };
    VLiveRideThreadLinks links;
    links.makeRide = MakeLiveRideFactory(rideLinks);
    links.receiver.host = L"127.0.0.1";
    links.receiver.port = computer.GetPort();
    const std::wstring spooler = FromFsPath(folder / "spooler");
    VLiveRideControl control(spooler, VLiveRideThread(links), settings);

    auto way = std::make_shared<VDirWay>();
    way->directionCode = L"90001";
    way->wayNumber = L"1";
    auto from = std::make_shared<VWayPoint>();
    from->coord = VWayCoord(10, 1);
    auto to = std::make_shared<VWayPoint>();
    to->coord = VWayCoord(15, 500);
    VLiveRouteFragment fragment(way, from, to);
    fragment.aprinfo = std::make_shared<VAprinfo>(aprinfo);
    auto ride = std::make_shared<VLiveRideDescr>();
    ride->route = {fragment};
    ride->startPoint = from->coord;
    ride->kmDirection = 1;

    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(ride));
    std::vector<VLiveMessageData> messages;
    auto take = [&] {
        for (VLiveMessageData& message : control.TakeMessages())
            messages.push_back(std::move(message));
    };
    // The frames are through the chain once the binder has reported the last whole kilometre.
    ASSERT_TRUE(WaitUntil(
        [&] {
            take();
            for (const std::wstring& line : LogTextsSince(mark))
                if (line.find(L"Пройденный путь 5000.25") != std::wstring::npos)
                    return true;
            return false;
        },
        std::chrono::seconds(60)));
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(30)));
    control.StopRide();
    take();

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
