/*
 * Carries the traffic between the GUI thread and the ride thread of a live ride through guarded
 * values and flags. StartRide clears the last ride's values and only then launches the thread,
 * while StopRide joins the thread before it resets the flags. A request sets a flag, and the
 * matching Take method consumes it on the ride thread. Where a flag announces a value, the value
 * is stored first, so a reader that sees the flag finds the value in place.
 */
#include "live/ridecontrol/ridecontrol.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/files/filename.h"

#include <array>

VLiveRideControl::VLiveRideControl(std::wstring spoolerFolder, VRideThread rideThread,
                                   const VLiveRideSettings& settings)
    : spoolerFolder(std::move(spoolerFolder)), rideThread(std::move(rideThread)), settings(settings)
{
    // Inside this body "settings" is the constructor's parameter, not the guarded member, so the
    // window is read without a lock. It replaces the default window the map was built with.
    gpsPoints.Update([&](VGpsPointMap& points) { points.SetWindow(settings.gpsWindow); });
    rideTimer.Reset();
}

VLiveRideControl::~VLiveRideControl()
{
    Stop();
}

bool VLiveRideControl::StartRide(std::shared_ptr<VLiveRideDescr> newRide)
{
    ride.Set(std::move(newRide));
    replayedShare.Set(0);
    path.Set(0);
    receiverLink.Set(0);
    kmDirection.Set(0);
    moveDirection.Set(0);
    // The window is read before the map is locked, so the locks of the settings and of the GPS
    // points are not held together.
    const double window = settings.Get().gpsWindow;
    gpsPoints.Update([&](VGpsPointMap& points) {
        points.Clear();
        points.SetWindow(window);
    });
    // The ride thread is the program's: it sets up the ride and reports "started" or "finished".
    return Start([this](threads::basic_thread*) { rideThread(*this); });
}

void VLiveRideControl::StopRide()
{
    // The join has to come first: a ride thread still running could set a flag or write its state
    // after the reset below.
    Stop();
    for (VGuardedFlag* flag : {&decodingFinished, &exitPending, &unscheduledExitPending, &reloadSettings, &pauseToggle,
                               &unscheduledExitRequested, &actNow, &cancelExit, &saveNotices, &confirmationRequested,
                               &startPointConfirmed, &startPointRejected, &stopRequested})
        flag->Reset();
    state.Set(RIDE_STOPPED);
}

void VLiveRideControl::RequestUnscheduledExit(const VLiveRouteFragment& fragment)
{
    VLogStream(LOG_LEVEL_INFO) << L"Чрезвычайный съезд: " << (fragment.way ? fragment.way->GetDirWayText() : L"");
    // The fragment is stored before the flag is raised, since the ride thread looks at the point
    // only after it sees the flag.
    exitPoint.Set(fragment);
    unscheduledExitRequested.Set();
}

std::optional<VLiveRouteFragment> VLiveRideControl::TakeUnscheduledExit()
{
    if (!unscheduledExitRequested.Get())
        return std::nullopt;
    // The flag is cleared before the point is taken. In the opposite order a request made between
    // the two steps would lose its flag and its point would stay unnoticed.
    unscheduledExitRequested.Reset();
    return exitPoint.Update([](std::optional<VLiveRouteFragment>& point) { return std::exchange(point, std::nullopt); });
}

bool VLiveRideControl::TakeCancelExit()
{
    if (!cancelExit.Get())
        return false;
    cancelExit.Reset();
    return exitPending.Get();
}

void VLiveRideControl::ConfirmStartPoint(const VStartPointQuestion& ask)
{
    if (!confirmationRequested.Get())
        return;
    // Cleared before the question is asked, so a timer tick that arrives while the operator is
    // still answering returns at once instead of asking again.
    confirmationRequested.Reset();
    // This copy of the shared pointer keeps the section's information alive until the answer is
    // in, even if the ride moves to another section meanwhile.
    const std::shared_ptr<const VAprinfo> aprinfo = sectionAprinfo.Get();
    VLogStream(LOG_LEVEL_INFO) << L"Привязка координаты для направления "
                               << (aprinfo ? aprinfo->GetDirWayString() : std::wstring());
    const VStartPoint point = startPoint.Get();
    const VWayCoord wayCoord = aprinfo ? aprinfo->GetRealCoord(point.coord) : point.wayCoord;
    const std::optional<VWayCoord> entered = ask(point.bindingPath, point.coord, wayCoord, point.text);
    if (!entered)
    {
        startPointRejected.Set();
        return;
    }
    // Without the section's kilometres the entered coordinate cannot be placed: the point stays
    // unconfirmed rather than bound somewhere else.
    if (!aprinfo)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Нет априорной информации участка: точка старта не подтверждена";
        startPointRejected.Set();
        return;
    }
    const double coord = aprinfo->GetAbsCoord(*entered);
    // Only the coordinate is replaced, under the lock, and "confirmed" is set after it, so whoever
    // waits for the flag reads the entered position.
    startPoint.Update([&](VStartPoint& stored) { stored.coord = coord; });
    startPointConfirmed.Set();
}

void VLiveRideControl::MergeGpsPoints(const std::map<int, VGpsPoint>& batch, double currentCoord)
{
    gpsPoints.Update([&](VGpsPointMap& points) { points.Merge(batch, currentCoord); });
}

VGpsPoint VLiveRideControl::GetGpsPoint(double coord) const
{
    return gpsPoints.Update([&](const VGpsPointMap& points) { return points.Get(coord); });
}

void VLiveRideControl::PushMessage(VLiveMessageData message)
{
    messages.Update([&](std::deque<VLiveMessageData>& queue) { queue.push_back(std::move(message)); });
}

std::deque<VLiveMessageData> VLiveRideControl::TakeMessages()
{
    return messages.Update([](std::deque<VLiveMessageData>& queue) { return std::exchange(queue, {}); });
}

std::wstring VLiveRideControl::GetStateName(int stateNumber)
{
    // The position in the array is the VLiveRideState value: RIDE_PAUSED is 2 and gives the third
    // name. A new state needs its name at the same position; -1 and 8 fall outside and give an
    // empty text.
    static const std::array<const wchar_t*, 8> names = {
        L"Ожидание точки старта", L"Расшифровка", L"Пауза", L"Ожидание смены направления",
        L"Смена направления", L"Перезапуск регистрации", L"Завершение расшифровки", L"Останов"};
    if (stateNumber < 0 || stateNumber >= static_cast<int>(names.size()))
        return {};
    return names[stateNumber];
}

bool VLiveRideControl::WriteAprinfoPage(const std::wstring& folder, const std::wstring& name, const VAprinfo& aprinfo)
{
    return aprinfo.GetHtmlReport(true, false).SaveToFile(VFileName(folder, name + L"_aprinfo.html").GetPath());
}

bool VLiveRideControl::WriteAprinfoLogs(const std::wstring& folder, const std::wstring& name, const VAprinfo& aprinfo)
{
    if (aprinfo.message.empty())
        return true;
    return WriteFileAtomically(ToNativePath(VFileName(folder, name + L"_aprinfo_warning.log").GetPath()),
                               WStringToCp1251(aprinfo.message));
}
