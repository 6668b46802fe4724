#pragma once

// What the import of a measurement file into a new station-way trip file needs: the station way
// the ride covered, the trip file to create and the measurement file to read. The import dialog
// fills it step by step; the import reads it.

#include "t6flib/files/filename.h"

#include <cstdint>
#include <string>

struct VImportStationTrailParams
{
    VFileName TargetFile;
    std::wstring RoadCode;
    std::wstring StationCode;
    std::wstring StationName;
    std::wstring ParkName;
    std::wstring WayCode;
    VFileName SourceFile;

    // Empties the codes and names and points the target at the home folder without a name; the
    // source stays.
    void Clear();
    // Points the source at the home folder without a name.
    void ResetSourceFolder();
    // With road, station and way codes all set: the target becomes
    // "St<station>_<way>_<seconds in base 36>.r6f" in the folder, from the current time on, the
    // first second whose file does not exist yet. Otherwise nothing changes.
    void MakeTargetName(const std::wstring& folder);
    // The same, counting from the given second instead of the current time.
    void MakeTargetName(const std::wstring& folder, std::uint32_t seconds);
};
