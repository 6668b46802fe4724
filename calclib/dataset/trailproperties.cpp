#include "calclib/dataset/trailproperties.h"

#include "calclib/options/detectoptions.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

bool VTrailProperties::Load(VBaseDataFile& file)
{
    if (loaded)
        return true;
    values.Clear();
    loaded = values.Load(file, BLOCK_TYPE);
    if (!loaded)
        values.Clear();
    return loaded;
}

bool VTrailProperties::Save(VBaseDataFile& file) const
{
    return !IsEmpty() && values.Save(file, BLOCK_TYPE);
}

void VTrailProperties::Clear()
{
    values.Clear();
    loaded = false;
}

const std::wstring& VTrailProperties::GetStatusText() const
{
    static const std::wstring text = L"Отсутствует блок данных в файле";
    return text;
}

std::wstring VTrailProperties::Get(const std::wstring& key) const
{
    return values.GetString(key, std::wstring());
}

void VTrailProperties::Set(const std::wstring& key, const std::wstring& value)
{
    values.SetString(key, value);
}

std::wstring VTrailProperties::GetOrOption(const std::wstring& key, const VDetectOptions& options) const
{
    const std::wstring value = Get(key);
    return value.empty() ? options.GetOption(key).GetValue() : value;
}

std::wstring VTrailProperties::GetVpsVendor(const VDetectOptions& options) const
{
    return GetOrOption(L"VPS_VENDOR", options);
}

std::wstring VTrailProperties::GetVpsModel(const VDetectOptions& options) const
{
    return GetOrOption(L"VPS_MODEL", options);
}

std::wstring VTrailProperties::GetDfxPath() const
{
    if (!Has(L"DFX_PATH"))
        return std::wstring();
    const VFileName name(Get(L"DFX_PATH"));
    return name.GetName().empty() ? std::wstring() : name.GetPath();
}

void VTrailProperties::SetTrailProperties(const std::wstring& vps, const std::wstring& boardNumber,
                                          const std::wstring& vektonCode, const std::wstring& vendor,
                                          const std::wstring& model, const std::wstring& chief,
                                          const std::wstring& accompanied)
{
    Set(L"VPS", vps);
    Set(L"VPS_NUMBER", boardNumber);
    Set(L"VPS_VEKTON", vektonCode);
    Set(L"VPS_VENDOR", vendor);
    Set(L"VPS_MODEL", model);
    Set(L"CHIEF", chief);
    Set(L"ACCOMPANIED", accompanied);
}

void VTrailProperties::SetRideIds(const VRideIds& ids)
{
    Set(L"MACHINE_ID", ids.machineId);
    Set(L"RIDE_ID", ids.rideId);
    Set(L"SESSION_ID", ids.sessionId);
}
