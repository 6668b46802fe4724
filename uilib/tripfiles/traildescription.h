#pragma once

#include "baselib/time/timelib.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <string>
#include <vector>

// One trip stored in the database, of a main way or of a station way, as the trip list shows
// it. The file has the local trip folder when the file lies there, else no folder.
struct VTrailDescription
{
    bool stationTrail = false;
    std::int64_t trailId = 0;
    std::int32_t trailType = -1;
    VFileName file;
    std::wstring carNumber;
    VTime tripDate;
    VTime loadDate;
    VWaySection section;
    std::wstring dirCode;
    std::wstring wayCode;
    std::wstring stationCode;
    std::wstring stationName;
    std::wstring park;
    std::vector<std::wstring> roadCodes;
    std::int32_t curves = 0;
    bool optics = false;
    std::int32_t passportCurves = 0;
    std::int32_t oversteps = 0;
    std::int32_t normInstruction = 0;
    std::int32_t statistics = 0;
    std::int32_t gaps = 0;
    std::int32_t profile = 0;
    std::int32_t accelerations = 0;
    std::int32_t planSpeeds = 0;
    std::int32_t prNgr = 0;
    std::int32_t attachedToKnown = 0;
    std::int32_t attached = 0;
    std::int32_t wayMarkers = 0;
    bool referenceFile = false;
    std::int32_t dirType = -1;
    std::int32_t curveInstruction = 0;
    std::int32_t gapPictures = 0;
};
