#pragma once

// One speed-restricting overstep of a ride as the export hands it to the operator's incident
// systems: the overstep, where the car was when it was found and which ride it belongs to. A plain
// value: copies share the overstep and copy everything else.

#include "baselib/time/timelib.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VBasicOverstep;
struct VGpsPoint;
struct VTrackLocation;

// How far the export of a record has got.
enum VLimExportState : std::int32_t
{
    LIM_EXPORT_NEW = 0,
    LIM_EXPORT_RUNNING = 1,
    LIM_EXPORT_FAILED = 2,
    LIM_EXPORT_WEB_DONE = 3,
    LIM_EXPORT_FTP_DONE = 4,
    LIM_EXPORT_DISABLED = 5,
};

struct VLiveLimExportRecord
{
    // A VLimExportState.
    std::int32_t state = LIM_EXPORT_NEW;
    // Local time at which the record was made.
    VTime created;
    // The ride date of the ride settings.
    VTime rideDate;
    // The place of the car when the record was made, not of the overstep; the direction and
    // road names are kept for the dialog only.
    std::wstring directionCode;
    std::wstring directionName;
    std::wstring wayName;
    std::wstring roadCode;
    std::wstring roadName;
    // Empty when the a-priori information maps the road to none.
    std::wstring vektonWayCode;
    boost::shared_ptr<VBasicOverstep> overstep;
    // Degrees; the altitude as recorded.
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    bool latitudeSet = false;
    bool longitudeSet = false;
    bool altitudeSet = false;
    std::uint64_t number = 0;
    // 0 "Рабочий", 1 "Контрольный", 2 "Сверочный", 3 "Дополнительный", 4 "Отладочный".
    std::int32_t rideKind = 0;
    // 0 main way, 1 route, 2 station way (VLiveSelectionMode).
    std::int32_t wayKind = 0;

    // The state as the export dialog shows it; empty for a code outside 0 to 5.
    std::wstring GetStateText() const;
    // Direction code, "-", way name.
    std::wstring GetWayText() const;
    // The incident document of this record (WriteKmXml of restrictionxml.h).
    std::wstring WriteKmXml() const;
};

// The record of an overstep found now: state 0, made at the current local time, the location
// texts copied, the overstep shared, latitude and longitude turned from radians into degrees, the
// altitude and the three presence flags as given. Nothing fails.
VLiveLimExportRecord MakeOverstepExportRecord(const VTrackLocation& location,
                                              const boost::shared_ptr<VBasicOverstep>& overstep,
                                              const VTime& rideDate, const VGpsPoint& position, std::uint64_t number,
                                              std::int32_t rideKind, std::int32_t wayKind);
