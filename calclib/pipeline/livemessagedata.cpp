/*
 * Builds messages through one constructor, which stamps them with the current time. The factories
 * either hand their content straight to it or set the one field their kind uses afterwards, with
 * the text empty and the way coordinate at its default.
 */
#include "calclib/pipeline/livemessagedata.h"

#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"

VLiveMessageData::VLiveMessageData(std::int32_t kind, const std::wstring& text, const VWayCoord& wayCoord)
    : kind(kind), text(text), wayCoord(wayCoord), time(VTime::CurrentTime())
{
}

VLiveMessageData VLiveMessageData::MakeOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    VLiveMessageData message(KIND_OVERSTEP, std::wstring(), VWayCoord());
    message.overstep = overstep;
    return message;
}

VLiveMessageData VLiveMessageData::MakeKm(const boost::shared_ptr<VLiveKmData>& km)
{
    VLiveMessageData message(KIND_KM, std::wstring(), VWayCoord());
    message.kmData = km;
    return message;
}

VLiveMessageData VLiveMessageData::MakePendingKm(std::int32_t km)
{
    return VLiveMessageData(KIND_KM_PENDING, std::wstring(), VWayCoord(km, 0));
}

VLiveMessageData VLiveMessageData::MakeRideFolder(const std::wstring& folder)
{
    return VLiveMessageData(KIND_RIDE_FOLDER, folder, VWayCoord());
}

VLiveMessageData VLiveMessageData::MakeRideTime(const VTime& rideTime)
{
    VLiveMessageData message(KIND_RIDE_TIME, std::wstring(), VWayCoord());
    // Replaces the clock time the constructor took: in this kind the field carries the ride's new
    // time, not the moment of making.
    message.time = rideTime;
    return message;
}
