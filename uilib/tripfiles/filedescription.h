#pragma once

#include "baselib/time/timelib.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <string>

class VMultiData;
template <class T>
class VCacheFields;

// One main-way trip file of the trip folder, as the file list shows it. The modification time
// and the size are the change stamp: a file whose stamp did not change is not read again.
class VFileDescription
{
public:
    VFileDescription() = default;
    // Reads the file at once when readNow is set.
    VFileDescription(const VFileName& file, bool readNow);

    // Writes the record's keys for the list position, in the order of the fields below.
    bool Save(VMultiData& store, std::uint64_t position) const;
    // Reads the keys of the position; a missing key reads as the store's default (0, empty,
    // false), so a missing "TypeOfTrail" or "DirType" loads 0. The file has no folder afterwards.
    bool Load(const VMultiData& store, std::uint64_t position);
    // Refreshes the fields from the file when its stamp changed; false when the file does not
    // exist or could not be read. The new stamp stays even when the reading fails.
    bool ReadFromFile();
    // The record's fields by key name.
    static const VCacheFields<VFileDescription>& CacheFields();

    VFileName file;
    std::int64_t modified = 0;
    std::int64_t size = 0;
    VTime tripDate;
    bool inBase = false;
    std::wstring sessionId;
    std::wstring machineId;
    std::wstring rideId;
    std::wstring peregon;
    std::wstring dirCode;
    std::wstring wayCode;
    VWaySection section;
    std::int32_t trailType = -1;
    std::int32_t curves = 0;
    std::int32_t modelCurves = 0;
    std::int32_t oversteps = 0;
    std::int32_t profileMarks = 0;
    std::int32_t picturesLeft = 0;
    std::int32_t picturesRight = 0;
    std::int32_t raPicturesLeft = 0;
    std::int32_t raPicturesRight = 0;
    std::int32_t trackMeasures = 0;
    std::int32_t pprGraphs = 0;
    std::int32_t dirType = -1;
    bool havePpr = false;
    bool haveKos = false;
    std::int32_t gapsLeft = 0;
    std::int32_t gapsRight = 0;
    std::int32_t pprGapsLeft = 0;
    std::int32_t pprGapsRight = 0;
    std::int32_t raGapsLeft = 0;
    std::int32_t raGapsRight = 0;

private:
    void ReadTrip();
};
