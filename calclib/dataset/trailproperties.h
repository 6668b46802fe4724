#pragma once

#include <cstdint>
#include <map>
#include <string>

class VBaseDataFile;
class VDataBlock;
class VDetectOptions;

// The identities of a ride as the car and the database know them.
struct VRideIds
{
    std::wstring machineId;
    std::wstring rideId;
    std::wstring sessionId;
};

// The additional trip values (HEADER_ADDON): texts by key, kept in the trip file as one block of
// pairs of tagged texts (key, then value, in key order). An absent key reads as empty text; a key
// counts as present even with an empty value.
class VTrailProperties
{
public:
    // Block type of the store in the trip file.
    static constexpr std::int32_t BLOCK_TYPE = 239;

    // True at once when loaded; else reads the first block of the type, false with GetStatusText
    // when the file has none or it does not read to its end.
    bool Load(VBaseDataFile& file);
    // Adds the pairs of a block read already: its record count of pairs, key then value (UTF-8 or
    // UTF-16 tagged texts). The first value of a key stays. In a block of BLOCK_TYPE a key
    // "ACCOMPANIED`" is "ACCOMPANIED" and an empty key "PROG_VERSION", as older recorders wrote
    // them. False when a text cannot be read; the pairs read before stay.
    bool Read(VDataBlock& block);
    // Writes the block (version 1, element type 10, one record per pair, UTF-8 tagged texts) in
    // place of the earlier one; false when there is nothing to write or the write fails.
    bool Save(VBaseDataFile& file) const;
    void Clear();
    bool IsLoaded() const { return loaded; }
    bool IsEmpty() const { return values.empty(); }
    const std::wstring& GetStatusText() const;

    bool Has(const std::wstring& key) const { return values.count(key) != 0; }
    std::wstring Get(const std::wstring& key) const;
    // Inserts the key or replaces its value.
    void Set(const std::wstring& key, const std::wstring& value);

    std::wstring GetVps() const { return Get(L"VPS"); }
    std::wstring GetBoardNumber() const { return Get(L"VPS_NUMBER"); }
    std::wstring GetVpsVektonCode() const { return Get(L"VPS_VEKTON"); }
    // The stored value when not empty, else the detection option of the same key.
    std::wstring GetVpsVendor(const VDetectOptions& options) const;
    std::wstring GetVpsModel(const VDetectOptions& options) const;
    std::wstring GetChief() const { return Get(L"CHIEF"); }
    std::wstring GetAccompanied() const { return Get(L"ACCOMPANIED"); }
    std::wstring GetProgVersion() const { return Get(L"PROG_VERSION"); }
    // The full path of DFX_PATH; empty when absent or without a file name.
    std::wstring GetDfxPath() const;

    void SetTrailProperties(const std::wstring& vps, const std::wstring& boardNumber, const std::wstring& vektonCode,
                            const std::wstring& vendor, const std::wstring& model, const std::wstring& chief,
                            const std::wstring& accompanied);
    void SetRideIds(const VRideIds& ids);
    void SetProgVersion(const std::wstring& version) { Set(L"PROG_VERSION", version); }

private:
    std::wstring GetOrOption(const std::wstring& key, const VDetectOptions& options) const;

    std::map<std::wstring, std::wstring> values;
    bool loaded = false;
};
