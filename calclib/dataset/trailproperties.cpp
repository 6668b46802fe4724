/*
 * Keeps the extra trip values in a sorted map and moves them to and from one block of the trip
 * file. Load fetches the block and hands it to Read, which fills the map; Save measures the map,
 * creates a block of that size and writes the pairs back. The getters and setters work on the map
 * alone, so a change reaches the file only through Save. VTripHeader asks this store first for the
 * ride identities and falls back to its own numbers.
 */
#include "calclib/dataset/trailproperties.h"

#include "calclib/options/detectoptions.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/filename.h"

namespace {

// The record version the block of trip values is written with.
constexpr std::int32_t BLOCK_VERSION = 1;

} // namespace

bool VTrailProperties::Load(VBaseDataFile& file)
{
    if (loaded)
        return true;
    // Set does not mark the store as loaded, so values set before the first Load are dropped here.
    values.clear();
    VDataBlock block;
    if (!block.Load(file, BLOCK_TYPE, false))
        return false;
    loaded = Read(block);
    block.Clear();
    // The block is released after a failed read too. The store then stays unloaded, and a later
    // Load tries again from an empty map.
    VDataBlock::Release(file, BLOCK_TYPE);
    return loaded;
}

bool VTrailProperties::Read(VDataBlock& block)
{
    const bool older = block.GetBlockType() == BLOCK_TYPE;
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; i < block.GetRecordCount(); ++i)
    {
        std::wstring key;
        std::wstring value;
        if (!block.ReadTaggedString(key, offset) || !block.ReadTaggedString(value, offset))
            return false;
        if (older && key == L"ACCOMPANIED`")
            key = L"ACCOMPANIED";
        else if (older && key.empty())
            key = L"PROG_VERSION";
        // The renaming comes first, so an old spelling and the right one count as the same key,
        // and the earlier in the block wins.
        values.emplace(std::move(key), std::move(value));
    }
    return true;
}

bool VTrailProperties::Save(VBaseDataFile& file) const
{
    // The block is created with a fixed size, so this sum must cover the same texts that the loop
    // below writes.
    std::uint64_t size = 0;
    for (const auto& [key, value] : values)
        size += VDataBlock::TaggedStringSize(key) + VDataBlock::TaggedStringSize(value);
    VDataBlock block;
    if (values.empty() ||
        !block.Create(BLOCK_TYPE, ELEMENT_USER_DEFINED, size, values.size(), 0, BLOCK_VERSION, false, false))
        return false;
    std::uint64_t offset = 0;
    for (const auto& [key, value] : values)
        if (!block.WriteTaggedString(key, offset) || !block.WriteTaggedString(value, offset))
            return false;
    return block.Save(file);
}

void VTrailProperties::Clear()
{
    values.clear();
    loaded = false;
}

const std::wstring& VTrailProperties::GetStatusText() const
{
    // Static, because the caller receives a reference.
    static const std::wstring text = L"Отсутствует блок данных в файле";
    return text;
}

std::wstring VTrailProperties::Get(const std::wstring& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? std::wstring() : found->second;
}

void VTrailProperties::Set(const std::wstring& key, const std::wstring& value)
{
    values[key] = value;
}

std::wstring VTrailProperties::GetOrOption(const std::wstring& key, const VDetectOptions& options) const
{
    // A key stored with an empty value also falls back to the option.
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

// Replaces all seven values, also with empty ones. An empty vendor or model makes its getter use
// the detection option.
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

// An empty id still counts as present, so VTripHeader returns it instead of its own number.
void VTrailProperties::SetRideIds(const VRideIds& ids)
{
    Set(L"MACHINE_ID", ids.machineId);
    Set(L"RIDE_ID", ids.rideId);
    Set(L"SESSION_ID", ids.sessionId);
}
