/*
 * Resets the import's settings and finds a free target name from the station, the way and a time;
 * the two overloads share one search, the shorter one starting it at the current time.
 */
#include "calclib/inm/importstationtrailparams.h"

#include <ctime>

void VImportStationTrailParams::Clear()
{
    RoadCode.clear();
    StationCode.clear();
    StationName.clear();
    ParkName.clear();
    WayCode.clear();
    TargetFile.SetHomeFolder();
}

void VImportStationTrailParams::ResetSourceFolder()
{
    SourceFile.SetHomeFolder();
}

void VImportStationTrailParams::MakeTargetName(const std::wstring& folder)
{
    MakeTargetName(folder, static_cast<std::uint32_t>(std::time(nullptr)));
}

void VImportStationTrailParams::MakeTargetName(const std::wstring& folder, std::uint32_t seconds)
{
    if (RoadCode.empty() || StationCode.empty() || WayCode.empty())
        return;
    // Exists tests the whole path, so the folder is set before the first name is tried.
    TargetFile.SetFolder(folder);
    // The name is cleaned by VFileName, so the file tested is the one that would be created.
    for (;; ++seconds)
    {
        TargetFile.SetName(L"St" + StationCode + L"_" + WayCode + L"_" + ToBase36(seconds) + L".r6f");
        if (!TargetFile.Exists())
            return;
    }
}
