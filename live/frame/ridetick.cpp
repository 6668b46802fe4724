#include "live/frame/ridetick.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/basicoverstep.h"
#include "live/settings/liveconfig.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/debug/developermode.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <utility>

namespace
{

std::wstring Fixed(double value, int decimals)
{
    return StringToWString(ClassicFixedText(value, decimals));
}

} // namespace

std::wstring MakePositionStatus(int kmDirection, int moveDirection)
{
    if (kmDirection == 0 && moveDirection == 0)
        return L"Положение: " + DirectionName(0);
    return L"Положение: " + DirectionName(kmDirection) + L" / " + MoveDirectionName(moveDirection);
}

std::wstring MakeReplayStatus(const std::wstring& fileName, float percent)
{
    return fileName + L" [" + Fixed(percent, 1) + L"%]";
}

std::wstring MakeNetworkStatus(int streamKind, int quality, bool developerMode)
{
    const bool original = streamKind == 1;
    if (developerMode)
        return std::wstring(L"Сеть / ") + (original ? L"оригинал" : L"дубликат") + L" [Q=" + std::to_wstring(quality) +
               L"]";
    return std::wstring(L"Сеть ") + (original ? L"[оригинал]" : L"[дубликат]");
}

std::wstring MakeDistanceStatus(double metres, std::int64_t seconds, bool developerMode)
{
    std::wstring text = metres < 10000 ? L"Пройдено: " + Fixed(metres, 0) + L" м"
                                       : L"Пройдено: " + Fixed(metres / 1000, 1) + L" км";
    if (seconds > 0)
    {
        text += L" / " + FormatDuration(seconds);
        if (developerMode && seconds > 10 && metres > 500)
            text += L" [" + Fixed(metres * 3.6 / static_cast<double>(seconds), 0) + L" км/ч]";
    }
    return text;
}

std::wstring MakeRideDateStatus(const VTime& time)
{
    return L"Дата поездки: " + time.ToWStringRu(2);
}

VLiveTickOptions ReadTickOptions()
{
    const VLiveConfig& config = VSingleton<VLiveConfig>::Instance();
    VLiveTickOptions options;
    options.developerMode = GetDeveloperMode();
    options.restrictionBell = config.RestrictionBell.value;
    options.expressBell = config.ExpressBell.value;
    return options;
}

VLiveRideTick::VLiveRideTick(VLiveRideControl& control, VLiveRideViews& views, VLiveTickHost& host,
                             VOptionsSource options)
    : control(control), views(views), host(host), options(std::move(options))
{
}

VLiveTickEnd VLiveRideTick::Run()
{
    // Restarts the timer on every way out, an exception included: a tick that ended without it
    // would leave the ride without a screen for the rest of the program's life.
    struct VNextTick
    {
        VLiveTickHost& host;
        ~VNextTick() { host.RestartTimer(); }
    } next{host};
    return RunSteps(options());
}

VLiveTickEnd VLiveRideTick::RunSteps(const VLiveTickOptions& tickOptions)
{
    if (!control.HasThread())
        return VLiveTickEnd::NO_RIDE;
    if (control.finished.Get())
    {
        ShowMessageBox(RIDE_ERROR_TEXT, MESSAGE_CAPTION, wxOK | wxCENTRE, nullptr);
        host.StopRide(true);
        return VLiveTickEnd::RIDE_FAILED;
    }
    host.EnableCommand(LIVE_COMMAND_CHROUTE, true);
    host.EnableCommand(LIVE_COMMAND_UNDO_CHROUTE, control.exitPending.Get());

    control.ConfirmStartPoint([this](double bindingPath, double coord, const VWayCoord& wayCoord,
                                     const std::wstring& pointText) {
        return host.AskStartPoint(bindingPath, coord, wayCoord, pointText);
    });
    // A control message may have stopped the ride while the question was open.
    if (!control.HasThread())
        return VLiveTickEnd::STOPPED_AT_START_POINT;

    // Cleared before the saving: a fragment that ends during it asks again and is saved by the
    // next tick rather than forgotten.
    if (control.saveRequest.Update([](bool& requested) { return std::exchange(requested, false); }))
        host.SaveResults(false);

    UpdateStatus(tickOptions);
    TakeRecords();
    ProcessRideMessages();
    if (control.decodingFinished.Get())
        host.StopRide(true);
    return VLiveTickEnd::COMPLETE;
}

void VLiveRideTick::UpdateStatus(const VLiveTickOptions& tickOptions)
{
    host.SetStatusText(STATUS_RIDE_STATE, VLiveRideControl::GetStateName(control.state.Get()));
    host.SetStatusText(STATUS_POSITION, MakePositionStatus(control.kmDirection.Get(), control.moveDirection.Get()));
    const std::shared_ptr<VLiveRideDescr> ride = control.ride.Get();
    if (ride && ride->dataSource != LIVE_SOURCE_NETWORK)
        host.SetStatusText(STATUS_SOURCE, MakeReplayStatus(ride->inmFile.file.GetName(), control.replayedShare.Get()));
    else
        host.SetStatusText(STATUS_SOURCE, MakeNetworkStatus(control.receiverLink.Get(), control.queueLength.Get(),
                                                            tickOptions.developerMode));
    const std::int64_t seconds = control.rideTimer.GetSeconds();
    host.SetStatusText(STATUS_DISTANCE, MakeDistanceStatus(control.path.Get(), seconds, tickOptions.developerMode));
}

void VLiveRideTick::TakeRecords()
{
    if (control.location.TakeChanged(location))
    {
        views.UpdateLocation(location);
        host.SetStatusText(STATUS_RIDE_IDS, location.host.ToGuidFragString());
    }
    if (control.currentValues.TakeChanged(values))
    {
        views.UpdateMeasured(values);
        host.SetStatusText(STATUS_RIDE_DATE, MakeRideDateStatus(VTime(static_cast<std::int64_t>(values.rideTime))));
    }
}

void VLiveRideTick::ProcessRideMessages()
{
    const VLiveTickOptions tickOptions = options();
    for (const VLiveMessageData& message : control.TakeMessages())
        HandleMessage(message, tickOptions);
}

void VLiveRideTick::HandleMessage(const VLiveMessageData& message, const VLiveTickOptions& tickOptions)
{
    switch (message.kind)
    {
    case VLiveMessageData::KIND_APRINFO_EVENT:
        views.AddAprinfoObject(message.text, message.wayCoord);
        break;
    case VLiveMessageData::KIND_OPERATOR_MARK:
        views.AddOperatorMark(message.text, message.wayCoord);
        break;
    case VLiveMessageData::KIND_OVERSTEP:
        if (message.overstep)
            HandleOverstep(message.overstep, tickOptions);
        break;
    case VLiveMessageData::KIND_KM:
        if (message.kmData)
            views.AddKm(message.kmData);
        break;
    case VLiveMessageData::KIND_KM_PENDING:
        views.AddPendingKm(message.wayCoord.km);
        break;
    case VLiveMessageData::KIND_RESTART:
        views.AddSeparators();
        break;
    case VLiveMessageData::KIND_RIDE_TIME:
        SetRideTime(message.time);
        break;
    case VLiveMessageData::KIND_RIDE_FOLDER:
        host.SetOutputFolder(message.text);
        break;
    case VLiveMessageData::KIND_GAP:
        views.AddGap(message.gap);
        break;
    default:
        break;
    }
}

void VLiveRideTick::HandleOverstep(const boost::shared_ptr<VBasicOverstep>& overstep,
                                   const VLiveTickOptions& tickOptions)
{
    const int group = overstep->GetGroup();
    const bool restricts = overstep->HasRestriction();
    if (group == OVERSTEP_GROUP_CONTROL_AREA)
        views.AddControlArea(overstep);
    // The location is copied under its lock and exported outside it: the ride thread, which
    // stores the location every frame, never waits for the export's files and uploads.
    if (restricts && group != OVERSTEP_GROUP_EXPRESS_GEOMETRY && group != OVERSTEP_GROUP_EXPRESS_EXTRA)
        host.ExportOverstep(control.location.Get(), overstep);
    const std::optional<VLiveOverstepPane> pane = OverstepPaneOfGroup(group);
    if (!pane)
        return;
    bool ring = false;
    switch (*pane)
    {
    case VLiveOverstepPane::GEOMETRY:
    case VLiveOverstepPane::EXTRA:
        ring = tickOptions.restrictionBell && restricts;
        break;
    case VLiveOverstepPane::EXPRESS_GEOMETRY:
        ring = tickOptions.expressBell;
        break;
    case VLiveOverstepPane::EXPRESS_EXTRA:
        break;
    }
    if (ring)
        host.Ring();
    views.AddOverstep(*pane, overstep);
}

void VLiveRideTick::SetRideTime(const VTime& time)
{
    std::optional<VTime> before;
    control.ride.Update([&](std::shared_ptr<VLiveRideDescr>& ride) {
        if (ride)
            before = std::exchange(ride->stamp, time);
    });
    if (before)
        VLogStream(LOG_LEVEL_INFO) << L"Обновлено время поездки: " << before->ToWStringRu(2) << L" --> "
                                   << time.ToWStringRu(2);
}
