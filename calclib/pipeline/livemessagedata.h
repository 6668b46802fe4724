#pragma once

// The message a processing chain hands to its observers beside the measured data: a track event
// or an operator mark at a way coordinate, an overstep, a finished kilometre, and on a ride a
// restart, a new ride time, the ride's folder or a rail gap. It is copied by value; the overstep
// and the kilometre are shared by the copies. The fields a kind does not use keep the values the
// constructor gives them.

#include "calclib/pipeline/livezazor.h"
#include "baselib/time/timelib.h"
#include "t6flib/coords/waycoord.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VBasicOverstep;
class VLiveKmData;
class VNotificationWriter;

struct VLiveMessageData
{
    enum : std::int32_t
    {
        KIND_NONE = 0,
        KIND_APRINFO_EVENT = 1,
        KIND_OPERATOR_MARK = 2,
        KIND_OVERSTEP = 3,
        KIND_KM = 4,
        // A ride's own: the registration restarts, the ride time changed (time), the folder of
        // the ride's files (text), a rail gap was measured (gap), the car has passed a kilometre
        // that is not rated yet (wayCoord: the kilometre, 0 m).
        KIND_RESTART = 5,
        KIND_RIDE_TIME = 6,
        KIND_RIDE_FOLDER = 7,
        KIND_GAP = 8,
        KIND_KM_PENDING = 9
    };

    std::int32_t kind = KIND_NONE;
    // The event or mark text (kinds 1 and 2), the ride folder (kind 7).
    std::wstring text;
    // Where the event or mark lies (kinds 1 and 2); 0 km 0 m otherwise.
    VWayCoord wayCoord;
    boost::shared_ptr<VBasicOverstep> overstep;
    boost::shared_ptr<VLiveKmData> kmData;
    // Local time at which the message was made; the new ride time (kind 6).
    VTime time;
    // The rail gap (kind 8).
    VLiveZazor gap;

    // The time is now.
    VLiveMessageData(std::int32_t kind, const std::wstring& text, const VWayCoord& wayCoord);
    // A kind-3 message of the overstep and a kind-4 message of the kilometre.
    static VLiveMessageData MakeOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    static VLiveMessageData MakeKm(const boost::shared_ptr<VLiveKmData>& km);
    // A kind-9 message of a kilometre passed and waiting for its rating.
    static VLiveMessageData MakePendingKm(std::int32_t km);
    // A kind-7 message of the folder a ride's fragment writes into, made now.
    static VLiveMessageData MakeRideFolder(const std::wstring& folder);
    // A kind-6 message of the ride's new date and time.
    static VLiveMessageData MakeRideTime(const VTime& rideTime);

    // Appends the message as one row to its processing log, folder + prefix + the suffix of its
    // kind, opening the log with its head when the file does not exist; hands an overstep to the
    // notification writer when there is one. Kind 0 and unknown kinds touch nothing. Never
    // throws for a log that cannot be written: the processing goes on, the program log says why.
    // Written in calclib/reports/processinglogs.cpp, beside CloseProcessingLogs.
    void WriteHtml(const std::wstring& folder, const std::wstring& prefix, VNotificationWriter* notifications) const;
};
