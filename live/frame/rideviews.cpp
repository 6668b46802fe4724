#include "live/frame/rideviews.h"

#include "baselib/core/exception.h"
#include "live/windows/liveaprinfopanel.h"
#include "live/windows/livectrlarealist.h"
#include "live/windows/livekmlist.h"
#include "live/windows/liveovrlist.h"
#include "live/windows/liveparaminfopanel.h"
#include "live/windows/liverideinfopanel.h"
#include "live/windows/livezazorlist.h"

std::optional<VLiveOverstepPane> OverstepPaneOfGroup(int group)
{
    switch (group)
    {
    case 1:
    case 3:
        return VLiveOverstepPane::GEOMETRY;
    case 2:
    case 4:
        return VLiveOverstepPane::EXTRA;
    case OVERSTEP_GROUP_EXPRESS_GEOMETRY:
        return VLiveOverstepPane::EXPRESS_GEOMETRY;
    case OVERSTEP_GROUP_EXPRESS_EXTRA:
        return VLiveOverstepPane::EXPRESS_EXTRA;
    default:
        return std::nullopt;
    }
}

VLiveRideWindowViews::VLiveRideWindowViews(const VLiveRideWindows& windows) : windows(windows)
{
    bool complete = windows.controlAreas && windows.kms && windows.gaps && windows.aprinfo && windows.rideInfo &&
                    windows.parameters && windows.overstepDialog && windows.expressDialog;
    for (VLiveOvrList* list : windows.overstepLists)
        complete = complete && list;
    if (!complete)
        throw RUNTIME_ERROR("Не заданы окна поездки");
}

void VLiveRideWindowViews::AddAprinfoObject(const std::wstring& text, const VWayCoord& coord)
{
    windows.aprinfo->AddObject(text, coord);
}

void VLiveRideWindowViews::AddOperatorMark(const std::wstring& text, const VWayCoord& coord)
{
    windows.aprinfo->AddMark(text, coord);
}

void VLiveRideWindowViews::AddKm(const boost::shared_ptr<VLiveKmData>& km)
{
    windows.kms->AddKm(km);
}

void VLiveRideWindowViews::AddPendingKm(std::int32_t km)
{
    windows.kms->AddPendingKm(km);
}

void VLiveRideWindowViews::AddGap(const VLiveZazor& gap)
{
    windows.gaps->AddGap(gap);
}

void VLiveRideWindowViews::AddControlArea(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    windows.controlAreas->AddOverstep(overstep);
}

void VLiveRideWindowViews::AddOverstep(VLiveOverstepPane pane, const boost::shared_ptr<VBasicOverstep>& overstep)
{
    const int index = static_cast<int>(pane);
    windows.overstepLists.at(index)->AddOverstep(overstep);
    const VLiveOvrsDialog* dialog = index < 2 ? windows.overstepDialog : windows.expressDialog;
    (index % 2 == 0 ? dialog->GetFirstList() : dialog->GetSecondList())->AddOverstep(overstep);
}

void VLiveRideWindowViews::AddSeparators()
{
    for (VLiveOvrList* list : windows.overstepLists)
        list->AddSeparator();
    windows.controlAreas->AddSeparator();
    // The fragment ended: every kilometre it rates has come; one still waiting gets no rating.
    windows.kms->EndPending();
    windows.kms->AddSeparator();
    // The gap list's own: the gap still waiting for its partner gets its row first.
    windows.gaps->AddSeparator();
    windows.aprinfo->AddSeparators();
}

void VLiveRideWindowViews::UpdateLocation(const VTrackLocation& location)
{
    windows.rideInfo->UpdatePosition(location);
}

void VLiveRideWindowViews::UpdateMeasured(const VLiveCurrentValues& values)
{
    windows.rideInfo->UpdateMeasured(values);
    windows.parameters->Update(values);
}
