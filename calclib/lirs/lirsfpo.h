#pragma once

// The repair-assessment tables of the ЛИРС packages read their records from a key/value store
// that a program outside the system writes into the trip.

#include <cstdint>
#include <string>
#include <string_view>

class VMultiData;
class VSpeeds;
struct VPicture;

// What the creation failure of a repair-assessment table adds to the file name.
inline constexpr const wchar_t* FPO_TABLE_SUFFIX = L" (ФПО)";

// More records than any trip's oversteps or curves: a count above it is not trusted.
constexpr std::int64_t MAX_FPO_RECORD_COUNT = 1000000;

// The number of records the store announces under `key` (0 when absent). A count below 1 gives
// no records. A count above MAX_FPO_RECORD_COUNT, or above the store's number of entries (every
// record the outside program writes has at least one key, so such a count cannot be true and
// would only fill the table with default lines), is refused with an error record naming the key
// and the count and gives none either, so the table keeps its header line alone.
std::int64_t GetFpoRecordCount(const VMultiData& store, const std::wstring& key);

// The fields of record i of a repair-assessment table under its prefix ("ctrfpo.picket"): a key
// that is absent or of another type reads as 0, 0.0, empty text or no speeds/picture.
class VFpoRecord
{
public:
    VFpoRecord(const VMultiData& store, std::wstring prefix, std::uint64_t index);

    bool Has(std::wstring_view field) const;
    std::int64_t Int(std::wstring_view field) const;
    double Double(std::wstring_view field) const;
    std::wstring Text(std::wstring_view field) const;
    const VSpeeds& Speeds(std::wstring_view field) const;
    const VPicture& Picture(std::wstring_view field) const;

private:
    const std::wstring& Key(std::wstring_view field) const;

    const VMultiData& store;
    std::wstring prefix;
    std::uint64_t index;
    // Kept from key to key.
    mutable std::wstring key;
};
