#include "live/ridethread/ridethread.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/runinstances.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/options/optionset.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/reports/notificationwriter.h"
#include "calclib/reports/processinglogs.h"
#include "live/binder/coordbinder.h"
#include "live/binder/measurecollector.h"
#include "live/broadcast/registrationmessage.h"
#include "live/broadcast/statusmessage.h"
#include "live/broadcast/udpsender.h"
#include "live/coordserver/coordserver.h"
#include "live/processing/jointbarimages.h"
#include "live/processing/sectiontail.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/ridethread/broadcastqueue.h"
#include "live/ridethread/fragmentids.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/filename.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/format.hpp>

#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A fall of the camera coordinate beyond this restarts the registration.
constexpr std::uint32_t CAMERA_RESET_FALL = 45000;
// GPS points merged into the ride control's map at once.
constexpr std::size_t GPS_BATCH = 10;
// The collector's input is taken frame by frame only below this many frames.
constexpr std::size_t POLL_BACKLOG = 100;
// The coordinate packets go out in batches of this many frames' at most, and once the oldest of
// them waited PACKET_HOLD for the ones after it; what a batch of bound frames queued goes out at
// its end. The hold is looked at every PACKET_CLOCK_STEP packets queued: a clock reading costs
// more than queueing a packet.
constexpr std::size_t PACKET_BATCH = 64;
constexpr std::chrono::milliseconds PACKET_HOLD(2);
constexpr std::size_t PACKET_CLOCK_STEP = 8;

// The keys whose values differ between two copies of one option set, in registration order.
std::wstring ChangedKeys(const VOptions& before, const VOptions& after)
{
    std::wstring keys;
    for (std::size_t i = 0; i < before.GetCount() && i < after.GetCount(); ++i)
        if (before.GetAt(i).GetValue() != after.GetAt(i).GetValue())
            keys += (keys.empty() ? L"" : L", ") + before.GetAt(i).GetKey();
    return keys;
}

std::wstring FormatWayPoint(const VWayCoord& coord)
{
    return (boost::wformat(L"%1% км %2% м") % coord.km % std::lround(coord.m)).str();
}

// One ride: the objects of its set-up and the state of its frame loop.
class VRideRun
{
public:
    VRideRun(VLiveRideControl& control, const VLiveRideThreadLinks& links);
    ~VRideRun();

    void Run();

private:
    void SetUp();
    // The frames of one pass; false when the ride ended.
    bool Pass();
    // One bound frame, made or popped in the analyser's next bound frame, which SetFrame takes
    // without a copy.
    void Step(VLiveParameter& frame);
    void RouteTests();
    void ChangeTests(const VLiveParameter& frame);
    void ChangeFragment(const VLiveParameter& frame);
    void RestartRegistration(const VLiveParameter& frame, const std::wstring& reason);
    // The measuring computer's connection was lost: the frames that came before go through, and
    // the registration restarts at the last of them, so that the fragment's kilometres, the one
    // the car was in too, are rated now; the frames of the next connection go on in the new
    // fragment. An exit that was pending still is.
    void RestartAfterLoss();
    // The common start of fragment index; the ride's copies of the options and its situation
    // are taken anew for it.
    void StartFragment();
    // The ride's copies of the process's option sets, taken under the reload's lock; a change
    // since the last copies is logged.
    void TakeOptionCopies();
    // The fragment's a-priori report and loading warnings in its folder.
    void WriteAprinfo();
    // The fragment continues at the current way coordinate.
    void ContinueCoordinate(const VLiveParameter& frame);
    void Closing();
    void FinishFragment();
    void EndRide();
    void HandOn();
    // Releases every sample the collector holds, whatever their path, and hands each on.
    void HandOnEverything();
    // The frames the collector and the processing hold back go on now; the stages keep their
    // state.
    void ReleaseHeld();
    // Releases what is held once no new sample came for STANDSTILL_RELEASE.
    void WatchStandstill();
    // The frames the binder holds that the recording's held frames lack go there.
    void KeepHeld();
    void Broadcast(const std::wstring& text);
    void Queue(std::int32_t kind, const std::wstring& text);
    void CollectRideMessages();
    void FlushMessages();
    void CopyFragment();
    // What the window and the coordinate server read of the latest bound frame: handed over once
    // per batch of frames and before a fragment ends, not at every frame.
    void Publish();
    void SendPacket();
    void FlushPackets();
    // The packets' targets: the receiver addresses at the settings' port.
    void AimPackets();
    bool IsNetwork() const { return ride->dataSource == LIVE_SOURCE_NETWORK; }
    bool IsFastReplay() const { return ride->dataSource == VLiveReceiverASIO::SOURCE_FAST_REPLAY; }
    // The kilometre direction of the ride: the one it was started with, or on the measuring
    // computer's coordinate, which starts with none, the one that coordinate took; 0 until known.
    std::int32_t KmDirection() const
    {
        return ride->kmDirection != 0 ? ride->kmDirection : collector->GetCoordDirection();
    }

    VLiveRideControl& control;
    const VLiveRideThreadLinks& links;
    VLiveCoordServer* server;
    VLiveRideSettings settings;
    std::optional<VRunInstances> run;
    VLiveReceiverASIO receiver;
    std::shared_ptr<VLiveRideDescr> ride;
    std::unique_ptr<VLiveRide> processing;
    // The notices of the ride's restricting oversteps, over all its fragments.
    std::optional<VNotificationWriter> notices;
    VPositionAnalyser analyser;
    std::deque<VLiveMessageData> ownMessages;
    VUdpSender sender;
    std::vector<std::string> addresses;
    // The same, parsed once: a frame's packet goes out without a text conversion.
    std::vector<boost::asio::ip::address_v4> targets;
    std::uint16_t targetPort = 0;
    // When the oldest of the queued packets was queued.
    std::chrono::steady_clock::time_point packetsQueuedAt;
    std::optional<VBroadcastQueue> broadcasts;
    VAprinfo aprinfo;
    std::optional<VMeasureCollector> collector;
    std::optional<VCoordBinder> binder;
    VDppReferencePoints referencePoints;
    std::map<int, VGpsPoint> gpsBatch;
    std::wstring fragmentFolder;
    std::wstring fragmentName;
    std::wstring tripFile;
    // The joint-bar image server, taken once at the start.
    std::wstring imageServer;
    VHostInfo ids;
    // The identifiers changed since the analyser was given them.
    bool idsChanged = false;
    VFragmentIdentifiers fragmentIds;
    // Per address: whether its last send failed, so that a failure is logged once per change.
    std::vector<bool> sendFailed;

    std::size_t fragment = 0;
    bool stopping = false;
    std::int64_t rideTime = 0;
    std::int32_t rideDirection = 0;
    std::uint32_t previousCamera = 0;
    std::time_t fragmentStartTime = 0;
    bool firstFrameOfFragment = true;
    double fragmentStartCoord = 0;
    bool announced = false;
    bool laterFragment = false;
    std::uint8_t sideway = 0;
    // The place last handed to the control.
    std::optional<VTrackLocation> published;
    // A frame was stepped since the last Publish.
    bool unpublished = false;
    const std::function<std::chrono::steady_clock::time_point()> clock;
    // The samples accepted when the last one came, and when that was (or the last release).
    std::uint64_t acceptedBefore = 0;
    std::chrono::steady_clock::time_point quietSince;
    // The frames the binder holds that are in the recording's held frames.
    std::size_t heldKept = 0;
};

VRideRun::VRideRun(VLiveRideControl& control, const VLiveRideThreadLinks& links)
    : control(control), links(links), server(links.coordServer), settings(control.GetSettings()),
      clock(links.clock ? links.clock : [] { return std::chrono::steady_clock::now(); })
{
}

VRideRun::~VRideRun()
{
    receiver.StopReceiving();
}

void VRideRun::SetUp()
{
    control.exitPending.Reset();
    control.unscheduledExitPending.Reset();
    control.reloadSettings.Reset();
    const std::shared_ptr<VLiveRideDescr> given = control.ride.Get();
    if (!given || given->route.empty())
        throw std::runtime_error("поездка без маршрута");
    // The thread's own copy: its route list changes with the exits.
    ride = std::make_shared<VLiveRideDescr>(*given);
    TakeOptionCopies();
    notices.emplace(ride->stamp);
    processing = links.makeRide(control.GetSpoolerFolder(), ride->inmFile.file.GetPath());
    imageServer = GetRaImageServerAddress();
    control.receiverLink.Set(0);
    if (!receiver.StartReceiving(*ride, links.receiver))
        control.finished.Set();

    if (IsNetwork())
    {
        if (!sender.Open())
            VLogStream(LOG_LEVEL_ERROR) << L"RideControl: Не удалось инициализировать передачу координаты";
        addresses = settings.GetReceiverAddresses();
        for (const std::string& address : addresses)
            targets.push_back(boost::asio::ip::make_address_v4(address));
        sendFailed.assign(addresses.size(), false);
        AimPackets();
        if (addresses.empty())
            VLogStream(LOG_LEVEL_DEBUG) << L"RideControl: Нет адресов для передачи координаты";
        else
            VLogStream(LOG_LEVEL_DEBUG) << L"RideControl: Осуществляется передача координаты " << addresses.size()
                                        << L" адресатам";
    }
    if (!ride->controlForm.empty())
        broadcasts.emplace(settings.broadcastAddress, settings.broadcastPort);

    fragment = 0;
    CopyFragment();
    if (server)
        server->aprinfo.Set(aprinfo);
    control.startPoint.Update([&](VStartPoint& point) {
        point.wayCoord = ride->startPoint;
        point.coord = aprinfo.GetAbsCoord(ride->startPoint);
    });

    VCoordBinderSettings binding;
    binding.sensorCoord = settings.sensorCoord;
    binding.startKms = settings.startKms;
    binding.startStation = settings.startStation;
    binding.startSwitch = settings.startSwitch;
    binding.startPicket = settings.startPicket;
    binding.startBridge = settings.startBridge;
    binding.startedByControl = settings.startedByControl;
    binding.autoStartConfirmCoord = settings.autoStartConfirmCoord;
    VCoordBinderLinks binderLinks;
    binderLinks.confirm = [this](VStartPoint& point) {
        // The answer may take long, and the program may be killed meanwhile.
        KeepHeld();
        control.startPoint.Set(point);
        control.startPointConfirmed.Reset();
        control.startPointRejected.Reset();
        control.confirmationRequested.Set();
        const int answer = control.startPointConfirmed.WaitAny(control.startPointRejected, control.stopRequested);
        control.confirmationRequested.Reset();
        control.startPointConfirmed.Reset();
        control.startPointRejected.Reset();
        if (answer == 0)
        {
            point.coord = control.startPoint.Get().coord;
            return VStartPointAnswer::CONFIRMED;
        }
        return answer == 1 ? VStartPointAnswer::REJECTED : VStartPointAnswer::STOPPED;
    };
    binderLinks.bound = [this](const VStartPoint& point) {
        control.startPoint.Set(point);
        VLogStream(LOG_LEVEL_INFO) << L"RideControl: Точка старта (" << point.text << L"): "
                                   << WayCoordToString(point.wayCoord);
    };
    binder.emplace(binding, std::move(binderLinks));
    ids = ride->route[0].ids;
    idsChanged = true;
    if (server && !IsFastReplay())
    {
        server->latestPlace.Set(VNoPlaceYet{aprinfo.IsLoaded()});
        server->rideIds.Set(ids);
    }
    collector.emplace(!IsNetwork(), DebugOptionValue<debugtags::ROLLBACK_IGNORE>());

    const VLiveRouteFragment& first = ride->route[0];
    if (settings.sensorCoord)
        binder->StartSensorSection(aprinfo, 0, settings.confirmCoord);
    else
        binder->StartSection(aprinfo, 0, aprinfo.GetAbsCoord(first.start->coord), aprinfo.GetAbsCoord(first.end->coord),
                             ride->kmDirection, settings.startFromButton, settings.startFromButton);
    processing->BuildChain(aprinfo, *ride, 0);
    fragmentFolder = processing->GetFragmentFolder();
    fragmentName = processing->GetFragmentBaseName(0);
    receiver.SetDumpFolder(fragmentFolder);
    notices->SetTrip(fragmentFolder, fragmentName, aprinfo);
    ownMessages.push_back(VLiveMessageData::MakeRideFolder(fragmentFolder));
    WriteAprinfo();
    if (!ride->controlForm.empty())
    {
        tripFile = MakeResultFilePrefix(run->GetDetectOptions(), aprinfo, processing->GetFragmentStartTime(0));
        if (ride->controlForm == L"xml")
            Broadcast(MakeRegistrationMessage(tripFile));
    }

    VLogStream(LOG_LEVEL_INFO) << L"RideControl: Поездка " << aprinfo.GetDirWayString();
    VLogStream(LOG_LEVEL_INFO) << L"RideControl: Источник данных: " << ride->GetSourceText(true);
    fragmentStartTime = std::time(nullptr);
    rideTime = 0;
    firstFrameOfFragment = true;
    quietSince = clock();
    control.started.Set();
    control.state.Set(RIDE_WAITING_START_POINT);
    control.queueLength.Set(0);
    control.rideTimer.Reset();
    control.saveRequest.Set(false);
}

void VRideRun::CopyFragment()
{
    const VLiveRouteFragment& current = ride->route.at(fragment);
    if (!current.aprinfo)
        throw std::runtime_error("нет априорной информации участка");
    aprinfo = *current.aprinfo;
    // The fragment's a-priori information is the ride's, never the process's.
    run->GetSituation().Update(aprinfo);
    control.sectionAprinfo.Set(std::make_shared<const VAprinfo>(aprinfo));
}

void VRideRun::Run()
{
    SetUp();
    while (Pass())
        ;
    EndRide();
}

bool VRideRun::Pass()
{
    if (!stopping)
    {
        if (control.stopRequested.Get())
        {
            stopping = true;
            control.state.Set(RIDE_FINISHING);
            receiver.StopReceiving();
            binder->Force();
        }
        else if (receiver.endOfFile.Get())
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"RideControl: Приемник сообщил о конце файла";
            stopping = true;
            control.state.Set(RIDE_FINISHING);
            binder->Force();
        }
        else if (control.pauseToggle.Get())
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"RideControl: Пауза";
            control.pauseToggle.Reset();
            control.state.Set(RIDE_PAUSED);
            control.rideTimer.Pause();
            receiver.pauseToggle.Set();
            if (control.pauseToggle.WaitEither(control.stopRequested) == 0)
            {
                VLogStream(LOG_LEVEL_DEBUG) << L"RideControl: Продолжение поездки";
                control.state.Set(RIDE_DECODING);
                control.pauseToggle.Reset();
                receiver.pauseToggle.Set();
                control.rideTimer.Resume();
            }
            else
            {
                stopping = true;
                control.state.Set(RIDE_FINISHING);
                receiver.StopReceiving();
                binder->Force();
            }
        }
    }
    if (collector->TakeFromReceiver(receiver) && !stopping)
        RestartAfterLoss();
    if (!stopping)
        WatchStandstill();
    const std::int32_t direction = collector->GetMovementSign() * collector->GetCoordDirection();
    if (direction != rideDirection)
    {
        rideDirection = direction;
        if (server && !IsFastReplay())
            server->rideDirection.Set(direction);
    }
    if (control.saveNotices.Get())
    {
        // Cleared first: a request made during the flush asks for the next one.
        control.saveNotices.Reset();
        notices->Flush();
    }
    control.receiverLink.Set(receiver.GetLinkState());
    control.queueLength.Set(static_cast<int>(collector->GetInputSize()));
    if (stopping && collector->GetInputSize() == 0 && collector->Empty() && binder->Empty())
        return false;
    // A short nap while the link is slow; the frames taken are still released, so that the last
    // ones of a slow link are not held.
    if (!stopping && collector->GetInputSize() < POLL_BACKLOG)
        SleepMs(1);
    if (!collector->Release(stopping))
    {
        SleepMs(0);
        return true;
    }
    HandOn();
    return true;
}

void VRideRun::WatchStandstill()
{
    const std::uint64_t accepted = collector->GetAcceptedCount();
    const std::chrono::steady_clock::time_point now = clock();
    if (accepted != acceptedBefore)
    {
        acceptedBefore = accepted;
        quietSince = now;
    }
    else if (now - quietSince >= VLiveRideThread::STANDSTILL_RELEASE)
    {
        quietSince = now;
        ReleaseHeld();
    }
}

void VRideRun::ReleaseHeld()
{
    HandOnEverything();
    KeepHeld();
    processing->ReleaseHeld();
    CollectRideMessages();
    FlushMessages();
}

void VRideRun::KeepHeld()
{
    // Bound at last, the held frames went on: the recording drops its held frames once they are
    // on disk.
    if (!binder->IsBindingPending())
    {
        heldKept = 0;
        return;
    }
    const std::size_t held = binder->GetHeldCount();
    if (held <= heldKept)
        return;
    VSectionTail frames;
    binder->BindHeldProvisionally(heldKept, [&frames](const VLiveParameter& frame) { frames.Add(frame); });
    if (processing->KeepHeld(frames))
        heldKept = held;
}

void VRideRun::HandOnEverything()
{
    while (collector->GetInputSize() > 0 || !collector->Empty())
    {
        collector->Release(true);
        HandOn();
    }
}

void VRideRun::HandOn()
{
    if (!collector->Empty() && collector->Front().frameTime != 0)
    {
        const VTime stamp(static_cast<std::int64_t>(collector->Front().frameTime));
        if (stamp.DiffersToMinute(ride->stamp))
        {
            ride->stamp = stamp;
            notices->SetDate(stamp);
            ownMessages.push_back(VLiveMessageData::MakeRideTime(stamp));
        }
    }
    // Sample by sample: a frame bound at once is made where the analyser keeps it, and stepped
    // before the next sample is bound.
    while (!collector->Empty())
    {
        VLiveParameter& next = analyser.GetNextBoundFrame();
        const bool bound = binder->PutInto(collector->Front(), next);
        collector->Pop();
        if (bound)
            Step(next);
        while (!binder->Empty())
            Step(binder->PopFrame(analyser.GetNextBoundFrame()));
    }
    // The collector hands on a batch of at most RELEASE_BATCH samples at a time, some 25 m, a
    // little more than a second at line speed: what the binder took of it is kept at once.
    KeepHeld();
    control.path.Set(binder->GetRidePath());
    if (!IsNetwork())
    {
        const double span = std::fabs(ride->inmFile.firstCoord - ride->inmFile.lastCoord);
        if (span > 0)
            control.replayedShare.Set(static_cast<float>(binder->GetRidePath() * 100 / span));
        control.rideTimer.Resume();
    }
    FlushPackets();
    Publish();
}

void VRideRun::Step(VLiveParameter& f)
{
    if (firstFrameOfFragment)
    {
        fragmentStartCoord = f.coord;
        firstFrameOfFragment = false;
    }
    std::int64_t time = f.frameTime;
    if (time == 0)
    {
        time = IsNetwork() ? fragmentStartTime : ride->inmFile.time.ToTimeT();
        f.frameTime = static_cast<std::uint32_t>(time);
    }
    if (time != rideTime)
    {
        rideTime = time;
        if (server)
            server->rideTime.Set(rideTime);
    }
    if (ids.thirdText.empty())
    {
        if (ids.secondText.empty())
            ids.secondText = UnsignedToBase36(static_cast<std::uint64_t>(time));
        ids.thirdText = fragmentIds.Next(std::time(nullptr));
        processing->RewriteIds(ids);
        ride->route[fragment].ids = ids;
        idsChanged = true;
        announced = false;
    }
    if (!announced && !ids.secondText.empty() && !ids.thirdText.empty())
    {
        VLogStream(LOG_LEVEL_INFO) << L"ID участка поездки: " << ids.ToString();
        analyser.SetRideIdentifiers(ids);
        if (server)
            server->rideIds.Set(ids);
        if (ride->controlForm == L"json")
        {
            const VLiveRouteFragment& current = ride->route[fragment];
            const VWayCoord start = aprinfo.GetRealCoord(fragmentStartCoord);
            Broadcast(MakeStatusMessage(laterFragment ? 2 : 1, L"",
                                        MakeFragmentObject(ids.thirdText, tripFile, *current.way,
                                                           VWayCoord(start.km, std::trunc(start.m)))));
        }
        announced = true;
    }
    if (server && !IsFastReplay())
    {
        if (referencePoints.Add(f.coord, f.dpp))
            server->referencePair.Set(referencePoints.GetPair());
    }
    const double latitude = f.latitude.GetValue();
    const double longitude = f.longitude.GetValue();
    if (latitude != 0 && longitude != 0)
    {
        gpsBatch[static_cast<int>(f.coord)] =
            VGpsPoint{latitude, longitude, f.gpsAltitude.GetValue(), true, true, true};
        if (gpsBatch.size() >= GPS_BATCH)
        {
            control.MergeGpsPoints(gpsBatch, f.coord);
            gpsBatch.clear();
        }
    }
    control.state.Set(RIDE_DECODING);
    // Flags 13 and 14: a joint bar on the left and on the right rail.
    if (f.marks.flags.Get(13))
        LogJointBarImageRequest(imageServer, static_cast<int>(f.raCoord), -1);
    if (f.marks.flags.Get(14))
        LogJointBarImageRequest(imageServer, static_cast<int>(f.raCoord), 1);

    analyser.SetFrame(f);
    if (idsChanged)
    {
        analyser.SetRideIdentifiers(ids);
        idsChanged = false;
    }
    analyser.UpdateDirections();
    analyser.UpdateLocation(aprinfo);
    SendPacket();
    const VLiveParameter& current = analyser.GetCurrentBoundFrame();
    unpublished = true;
    if (control.reloadSettings.Get())
    {
        control.reloadSettings.Reset();
        settings = control.GetSettings();
        if (settings.receiverPort != targetPort)
            AimPackets();
    }
    RouteTests();
    analyser.DetectEvents(aprinfo, settings.indicateOptSwitches);
    if (current.onCrossover != sideway)
    {
        sideway = current.onCrossover;
        VLogStream(LOG_LEVEL_INFO) << (sideway ? L"RideControl: Начало бокового пути в точке "
                                               : L"RideControl: Конец бокового пути в точке ")
                                   << WayCoordToString(current.wayCoord);
    }
    try
    {
        processing->PutFrame(current);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"RideControl: (dec->Add()) " << Utf8ToWString(e.what());
    }
    CollectRideMessages();
    FlushMessages();
    ChangeTests(current);
    analyser.KeepFrame();
    previousCamera = current.raCoord;
}

void VRideRun::Publish()
{
    if (!unpublished)
        return;
    unpublished = false;
    const VLiveParameter& current = analyser.GetCurrentBoundFrame();
    if (server && !IsFastReplay())
        server->latestPlace.Set(analyser.GetAnswerPlace(rideTime, rideDirection, current.speed,
                                                        current.pprFileCode.GetValue(),
                                                        current.pprFrameCode.GetValue(), aprinfo));
    // Forward while the coordinate runs the ride's way.
    const std::int32_t kmDirection = KmDirection();
    control.kmDirection.Set(kmDirection);
    control.moveDirection.Set(current.moveDirection * kmDirection);
    control.currentValues.Update([&](VLiveCurrentValues& values) {
        values.Fill(current);
        values.FillPlace(analyser.GetCurrentFrame());
    });
    // The place's texts change only at a-priori records: handed over when they did, since a copy
    // of them costs more than the comparison.
    if (!published || !(*published == analyser.GetCurrentLocation()))
    {
        published = analyser.GetCurrentLocation();
        control.location.Set(*published);
    }
}

void VRideRun::SendPacket()
{
    if (!IsNetwork() || addresses.empty())
        return;
    const ExchangePacket packet = analyser.BuildExchangePacket(rideTime);
    const std::size_t queued = sender.GetQueuedCount();
    if (queued == 0)
        packetsQueuedAt = std::chrono::steady_clock::now();
    sender.Queue(packet.bytes.data(), packet.GetSendSize(settings.packetFormat != 0));
    if (queued + 1 >= PACKET_BATCH ||
        (queued != 0 && queued % PACKET_CLOCK_STEP == 0 && std::chrono::steady_clock::now() - packetsQueuedAt >= PACKET_HOLD))
        FlushPackets();
}

void VRideRun::FlushPackets()
{
    if (sender.GetQueuedCount() == 0)
        return;
    const std::vector<boost::system::error_code>& results = sender.Flush();
    for (std::size_t i = 0; i < addresses.size(); ++i)
    {
        const bool sent = !results[i];
        // One line per address and change: a receiver that is down would log every frame.
        if (!sent && !sendFailed[i])
            VLogStream(LOG_LEVEL_ERROR) << L"RideControl: Передача координаты провалилась ("
                                        << Utf8ToWString(addresses[i]) << L"): " << Utf8ToWString(results[i].message());
        else if (sent && sendFailed[i])
            VLogStream(LOG_LEVEL_INFO) << L"RideControl: Передача координаты восстановлена ("
                                       << Utf8ToWString(addresses[i]) << L")";
        sendFailed[i] = !sent;
    }
}

void VRideRun::AimPackets()
{
    FlushPackets();
    targetPort = settings.receiverPort;
    std::vector<boost::asio::ip::udp::endpoint> endpoints;
    for (const boost::asio::ip::address_v4& target : targets)
        endpoints.emplace_back(target, targetPort);
    sender.SetTargets(std::move(endpoints));
}

void VRideRun::Queue(std::int32_t kind, const std::wstring& text)
{
    ownMessages.emplace_back(kind, text, analyser.GetCurrentBoundFrame().wayCoord);
}

void VRideRun::RouteTests()
{
    if (!control.exitPending.Get() && analyser.IsRouteChangeAhead())
    {
        Queue(VLiveMessageData::KIND_APRINFO_EVENT, L"RideControl: 1000 м до смены направления");
        control.state.Set(RIDE_WAITING_CHANGE);
        control.exitPending.Set();
        control.unscheduledExitPending.Reset();
        if (settings.immediateChroute)
            control.actNow.Set();
    }
    if (std::optional<VLiveRouteFragment> exit = control.TakeUnscheduledExit())
    {
        const std::wstring text =
            settings.extraChrouteKeepGoing
                ? L"RideControl: Подготовка к внеочередной смене направления-пути (Продолжение координаты)"
                : L"RideControl: Подготовка к внеочередной смене направления-пути (Привязка к точке)";
        VLogStream(LOG_LEVEL_INFO) << text;
        Queue(VLiveMessageData::KIND_APRINFO_EVENT, text);
        ride->route.resize(fragment + 1, ride->route.back());
        ride->route.push_back(*exit);
        control.state.Set(RIDE_WAITING_CHANGE);
        control.unscheduledExitPending.Set();
        control.exitPending.Set();
        if (settings.immediateChroute)
        {
            VLogStream(LOG_LEVEL_INFO) << L"Немедленный съезд";
            control.actNow.Set();
        }
    }
    // A cancel made while no exit is pending is cleared here, so that it cannot cancel a later one.
    if (control.TakeCancelExit())
    {
        ride->route.resize(fragment + 1, ride->route.back());
        control.unscheduledExitPending.Reset();
        control.exitPending.Reset();
        VLogStream(LOG_LEVEL_INFO) << L"RideControl: Произведена отмена съезда";
        control.state.Set(RIDE_DECODING);
    }
}

void VRideRun::ChangeTests(const VLiveParameter& f)
{
    const std::uint32_t camera = f.raCoord;
    const bool reset = previousCamera > camera && previousCamera - camera > CAMERA_RESET_FALL;
    const bool button = settings.chrouteButton >= 0 && settings.chrouteButton <= 4 && f.IsAtObject(settings.chrouteButton);
    const bool actNow = control.actNow.Get();
    const bool change = (settings.immediateChroute && analyser.IsRouteChangeAhead()) ||
                        (control.exitPending.Get() && (button || reset || actNow));
    if (change)
        ChangeFragment(f);
    else if (actNow && !reset)
        RestartRegistration(f, L"по запросу пользователя");
    else if (reset)
        RestartRegistration(f, L"по сбросу системной координаты");
}

void VRideRun::FinishFragment()
{
    // The fragment's files take their time: the packets of its last frames go out before, and the
    // place of its last frame.
    FlushPackets();
    Publish();
    processing->FinishFragment();
    CollectRideMessages();
    FlushMessages();
    CloseProcessingLogs(fragmentFolder, fragmentName);
    control.PushMessage(VLiveMessageData(VLiveMessageData::KIND_RESTART, L"", VWayCoord()));
}

void VRideRun::StartFragment()
{
    // Fresh copies of the process's options for the new fragment: a change made during the ride
    // holds from here on.
    TakeOptionCopies();
    CopyFragment();
    processing->BuildChain(aprinfo, *ride, fragment);
    // The frames held now belong to the new section, which has none of them yet.
    heldKept = 0;
    ids = ride->route[fragment].ids;
    idsChanged = true;
    announced = false;
    fragmentFolder = processing->GetFragmentFolder();
    fragmentName = processing->GetFragmentBaseName(fragment);
    notices->Flush();
    notices->SetTrip(fragmentFolder, fragmentName, aprinfo);
    WriteAprinfo();
    rideTime = processing->GetFragmentStartTime(fragment);
    fragmentStartTime = std::time(nullptr);
    tripFile = MakeResultFilePrefix(run->GetDetectOptions(), aprinfo, processing->GetFragmentStartTime(fragment));
    if (ride->controlForm == L"xml")
        Broadcast(MakeRegistrationMessage(tripFile));
    else if (ride->controlForm.empty())
        ids.thirdText.clear();
    idsChanged = true;
    laterFragment = true;
    ownMessages.push_back(VLiveMessageData::MakeRideFolder(fragmentFolder));
}

void VRideRun::TakeOptionCopies()
{
    std::optional<VDetectOptions> detect;
    std::optional<VCalcOptions> calc;
    if (run)
    {
        detect.emplace(run->GetDetectOptions());
        // Copies of copies: they never write a file.
        calc.emplace(run->GetCalcOptions());
    }
    // The old copies go first, so that the new ones are installed as the thread's; the new ones
    // are taken under the option sets' lock.
    run.reset();
    run.emplace(VSingleton<VDetectOptions>::ProcessObject(), VSingleton<VCalcOptions>::ProcessObject());
    if (!detect)
        return;
    const std::wstring detectKeys = ChangedKeys(*detect, run->GetDetectOptions());
    const std::wstring calcKeys = ChangedKeys(*calc, run->GetCalcOptions());
    const std::wstring keys = detectKeys + (detectKeys.empty() || calcKeys.empty() ? L"" : L", ") + calcKeys;
    if (!keys.empty())
        VLogStream(LOG_LEVEL_WARN) << L"RideControl: Настройки, измененные во время поездки, действуют с участка "
                                   << fragment + 1 << L": " << keys;
}

void VRideRun::WriteAprinfo()
{
    if (!VLiveRideControl::WriteAprinfoPage(fragmentFolder, fragmentName, aprinfo))
        VLogStream(LOG_LEVEL_ERROR) << L"RideControl: Не удалось записать отчет априорной информации в "
                                    << fragmentFolder;
    if (!VLiveRideControl::WriteAprinfoLogs(fragmentFolder, fragmentName, aprinfo))
        VLogStream(LOG_LEVEL_ERROR) << L"RideControl: Не удалось записать предупреждения априорной информации в "
                                    << fragmentFolder;
}

void VRideRun::ContinueCoordinate(const VLiveParameter& f)
{
    const VWayCoord way = analyser.GetCurrentBoundFrame().wayCoord;
    const double x = aprinfo.GetAbsCoord(way);
    const std::int32_t d = KmDirection() >= 0 ? 1 : -1;
    VLogStream(LOG_LEVEL_INFO) << L"Продолжение координаты: " << WayCoordToString(way) << L" (" << x << L"); "
                               << DirectionName(d);
    const VLiveRouteFragment& current = ride->route[fragment];
    const double y = aprinfo.GetAbsCoord(d == 1 ? current.end->coord : current.start->coord);
    binder->SetRawPath(f.path);
    binder->StartSection(aprinfo, fragment, x, y, d, false, false);
    control.state.Set(RIDE_DECODING);
}

void VRideRun::ChangeFragment(const VLiveParameter& f)
{
    VLogStream(LOG_LEVEL_INFO) << L"RideControl: Выполняется смена направления-пути";
    control.state.Set(RIDE_CHANGING);
    control.actNow.Reset();
    FinishFragment();
    firstFrameOfFragment = true;
    // Without a next fragment the ride goes on over a copy of the current one rather than ending.
    if (fragment + 1 >= ride->route.size())
    {
        VLogStream(LOG_LEVEL_WARN) << L"RideControl: Нет следующего участка маршрута, поездка продолжается по "
                                   << L"текущему участку";
        VLiveRouteFragment copy = ride->route[fragment];
        copy.ids.thirdText.clear();
        ride->route.push_back(copy);
    }
    ++fragment;
    StartFragment();
    if (server && !IsFastReplay())
    {
        server->aprinfo.Set(aprinfo);
        server->referencePair.Set(VDppPointPair());
        server->rideTime.Set(rideTime);
    }
    referencePoints = VDppReferencePoints();
    if (control.unscheduledExitPending.Get() && settings.extraChrouteKeepGoing)
        ContinueCoordinate(f);
    else
    {
        const VLiveRouteFragment& current = ride->route[fragment];
        const double a = aprinfo.GetAbsCoord(current.start->coord);
        const double b = aprinfo.GetAbsCoord(current.end->coord);
        const std::int32_t k = current.GetDirection();
        const bool unscheduled = control.unscheduledExitPending.Get();
        VLogStream(LOG_LEVEL_INFO) << (unscheduled ? L"Чрезвычайный съезд на точку: " : L"Съезд на точку: ")
                                   << FormatWayPoint(current.start->coord) << L" (" << DirectionName(k) << L")";
        binder->StartSection(aprinfo, fragment, a, b, k, unscheduled, true);
        control.state.Set(RIDE_WAITING_START_POINT);
        control.startPoint.Update([&](VStartPoint& point) {
            point.coord = a;
            point.wayCoord = current.start->coord;
        });
    }
    Closing();
}

void VRideRun::RestartRegistration(const VLiveParameter& f, const std::wstring& reason)
{
    if (reason == L"по сбросу системной координаты")
        VLogStream(LOG_LEVEL_INFO) << L"RideControl: Перезапуск регистрации " << reason << L" " << previousCamera
                                   << L" -> " << f.raCoord << L" в точке " << f.coord;
    else
        VLogStream(LOG_LEVEL_INFO) << L"RideControl: Перезапуск регистрации " << reason << L" в точке " << f.coord;
    control.state.Set(RIDE_RESTARTING);
    control.actNow.Reset();
    FinishFragment();
    firstFrameOfFragment = true;
    // The registration goes on over the fragment it was on, whatever is planned after it.
    VLiveRouteFragment copy = ride->route[fragment];
    copy.ids.thirdText.clear();
    ride->route.insert(ride->route.begin() + static_cast<std::ptrdiff_t>(fragment + 1), copy);
    ++fragment;
    StartFragment();
    ContinueCoordinate(f);
    Closing();
}

void VRideRun::RestartAfterLoss()
{
    HandOnEverything();
    // Without a frame in the chain, or with the frames waiting for the start point, the fragment
    // holds no kilometre: it goes on as it is.
    if (firstFrameOfFragment || binder->IsBindingPending())
        return;
    const bool exitWaiting = control.exitPending.Get();
    const bool actNow = control.actNow.Get();
    RestartRegistration(analyser.GetCurrentBoundFrame(), L"после потери связи с ПЭВМ-1");
    if (exitWaiting)
    {
        control.exitPending.Set();
        control.state.Set(RIDE_WAITING_CHANGE);
        if (actNow)
            control.actNow.Set();
    }
}

void VRideRun::Closing()
{
    analyser.ClearLocation();
    VLogStream(LOG_LEVEL_INFO) << L"RideControl: Поездка " << aprinfo.GetDirWayString();
    control.exitPending.Reset();
    control.saveRequest.Set(true);
}

void VRideRun::CollectRideMessages()
{
    for (const auto& overstep : processing->GetNewOversteps())
        ownMessages.push_back(VLiveMessageData::MakeOverstep(overstep));
    for (const auto& overstep : processing->GetNewExpressOversteps())
        ownMessages.push_back(VLiveMessageData::MakeOverstep(overstep));
    // A kilometre passed comes before the records rated meanwhile: a record may be its own.
    for (const std::int32_t km : processing->GetNewPendingKms())
        ownMessages.push_back(VLiveMessageData::MakePendingKm(km));
    for (const auto& km : processing->GetNewKmData())
        ownMessages.push_back(VLiveMessageData::MakeKm(km));
    for (const VLiveZazor& gap : processing->GetNewGaps())
    {
        VLiveMessageData message(VLiveMessageData::KIND_GAP, L"", VWayCoord());
        message.gap = gap;
        ownMessages.push_back(std::move(message));
    }
    processing->ClearNew();
}

void VRideRun::FlushMessages()
{
    while (!analyser.Empty())
    {
        ownMessages.push_back(std::move(analyser.Front()));
        analyser.Pop();
    }
    for (VLiveMessageData& message : ownMessages)
    {
        message.WriteHtml(fragmentFolder, fragmentName, &*notices);
        control.PushMessage(std::move(message));
    }
    ownMessages.clear();
}

void VRideRun::Broadcast(const std::wstring& text)
{
    if (broadcasts)
        broadcasts->Send(text);
}

void VRideRun::EndRide()
{
    // The frames still held for a start point are bound at the fragment's start, so that none is
    // lost at the end.
    binder->Force();
    HandOnEverything();
    binder->Finish();
    while (!binder->Empty())
        Step(binder->PopFrame(analyser.GetNextBoundFrame()));
    if (!gpsBatch.empty())
        control.MergeGpsPoints(gpsBatch, analyser.GetCurrentBoundFrame().coord);
    VLogStream(LOG_LEVEL_INFO) << L"RideControl: Завершение расшифровки";
    control.decodingFinished.Set();
    control.state.Set(RIDE_FINISHING);
    control.rideTimer.Pause();
    FinishFragment();
    processing->CloseRecording();
    notices->Flush();
    collector->LogStatistics();
    if (server)
        server->Reset();
}

} // namespace

VLiveRideThread::VLiveRideThread(VLiveRideThreadLinks links) : links(std::move(links))
{
}

void VLiveRideThread::operator()(VLiveRideControl& control) const
{
    try
    {
        VRideRun(control, links).Run();
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"RideControl: " << e.GetFullDescription();
        control.finished.Set();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"RideControl: " << Utf8ToWString(e.what());
        control.finished.Set();
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"RideControl: Неизвестное исключение";
        control.finished.Set();
    }
}
