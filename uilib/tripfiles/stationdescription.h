#pragma once

#include "baselib/time/timelib.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <string>

class VMultiData;
template <class T>
class VCacheFields;

// One station-way trip file of the trip folder, as the station file list shows it. The two
// attachment counts come from the database, never from the file, and travel with the cache.
class VStationDescription
{
public:
    VStationDescription() = default;
    // Reads the file at once when readNow is set.
    VStationDescription(const VFileName& file, bool readNow);

    bool Save(VMultiData& store, std::uint64_t position) const;
    bool Load(const VMultiData& store, std::uint64_t position);
    // Refreshes the fields from the file when its stamp changed; false when the file does not
    // exist or could not be read. The attachment counts stay.
    bool ReadFromFile();
    // The record's fields by key name.
    static const VCacheFields<VStationDescription>& CacheFields();

    VFileName file;
    std::int64_t modified = 0;
    std::int64_t size = 0;
    VTime tripDate;
    bool inBase = false;
    std::wstring stationCode;
    std::wstring stationName;
    std::wstring park;
    std::wstring wayCode;
    std::int32_t attachedToKnown = 0;
    std::int32_t attached = 0;
    std::int32_t curves = 0;
    std::int32_t profileMarks = 0;
};
