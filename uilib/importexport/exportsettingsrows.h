#pragma once

// The car and source settings that go into the diagnostics-system export package of each trip
// file, as the operator confirms them before the export.

#include <string>
#include <vector>

class VDetectOptions;

struct VExportSettingsRow
{
    // The file's name with its extension, without the folder.
    std::wstring fileName;
    std::wstring vendor;
    std::wstring vps;
    std::wstring vektonCode;
    std::wstring widthSource;
    std::wstring zazorSource;
    std::wstring temperatureSource;
    // The car id holds only Latin letters and digits (an empty one passes); the confirmation
    // marks it otherwise, and the operator may still confirm.
    bool vektonCodeValid = true;
};

// One row per file in list order. The vendor, the VPS name and the car id come from the trip's
// properties; each one that is empty, or that cannot be read (a file that does not open), is the
// option of the same key. The three sources are the options' values, the same in every row. Each
// file is opened for reading and closed again.
std::vector<VExportSettingsRow> GetExportSettingsRows(const std::vector<std::wstring>& files,
                                                      const VDetectOptions& options);
