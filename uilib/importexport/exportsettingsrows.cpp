#include "uilib/importexport/exportsettingsrows.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/make_shared.hpp>

#include <filesystem>

namespace {

// The trip's value of the key, else the option's. The data set's own fallback would take the
// options stored in the trip, or the defaults, instead of the current ones.
std::wstring TripOrOption(VDataSet* dataSet, const std::wstring& key, const VDetectOptions& options)
{
    if (dataSet)
        if (std::wstring value = dataSet->GetTrailProperties().Get(key); !value.empty())
            return value;
    return options.GetOption(key).GetValue();
}

} // namespace

std::vector<VExportSettingsRow> GetExportSettingsRows(const std::vector<std::wstring>& files,
                                                      const VDetectOptions& options)
{
    std::vector<VExportSettingsRow> rows;
    rows.reserve(files.size());
    for (const std::wstring& path : files)
    {
        VExportSettingsRow row;
        row.fileName = std::filesystem::path(path).filename().wstring();
        const auto dataSet = boost::make_shared<VDataSet>();
        // A readable trip without a stored a-priori block still has its properties.
        dataSet->Open(VFileName(path), 1);
        const bool read = dataSet->IsOpen() && dataSet->Load(HEADER_ADDON);
        VDataSet* trip = read ? dataSet.get() : nullptr;
        row.vendor = TripOrOption(trip, L"VPS_VENDOR", options);
        row.vps = TripOrOption(trip, L"VPS", options);
        row.vektonCode = TripOrOption(trip, L"VPS_VEKTON", options);
        dataSet->CloseFile();
        row.widthSource = options.GetOption(L"WIDTH_SOURCE").GetValue();
        row.zazorSource = options.GetOption(L"ZAZOR_SOURCE").GetValue();
        row.temperatureSource = options.GetOption(L"TEMPERATURE_SOURCE").GetValue();
        row.vektonCodeValid = IsAsciiAlphanumeric(row.vektonCode);
        rows.push_back(std::move(row));
    }
    return rows;
}
