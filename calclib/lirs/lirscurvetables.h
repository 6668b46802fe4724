#pragma once

// What the per-curve tables of the curve packages share: which curves of the marked-curve list
// they describe, the texts of their number fields, their column registration and the records of
// their repair-assessment forms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VCurve;
class VDataSet;
class VLIRS_Processor;
class VMultiData;

// Whether the curve numbered `number` (its list position from 1) has rows in a curve table:
// false, with the error record "Кривая №<n> имеет неверный порядок меток" or "Кривая №<n> лежит
// за пределами границ пути", when its marks fail the check with signs or its middle lies outside
// the trip's section. Side-track curves are left out before, silently.
bool IsCurveWritable(VDataSet& dataSet, const VCurve& curve, std::uint64_t number);

// What the creation failure of a repair-assessment table adds to the file name.
inline constexpr const wchar_t* FPO_TABLE_SUFFIX = L" (ФПО)";

// The columns of a table just closed, in header order, without descriptions.
void AddColumnsNoDesc(VLIRS_Processor& processor, const std::vector<std::wstring>& columns);

// The fields of record i of a repair-assessment table under its prefix ("ctrfpo.picket"): a key
// that is absent or of another type reads as 0, 0.0 or empty text.
class VFpoRecord
{
public:
    VFpoRecord(const VMultiData& store, const std::wstring& prefix, std::int64_t i)
        : store(store), prefix(prefix), index(static_cast<std::uint64_t>(i))
    {
    }
    std::int64_t Int(std::wstring_view field) const;
    double Double(std::wstring_view field) const;
    std::wstring Text(std::wstring_view field) const;

private:
    const std::wstring& Key(std::wstring_view field) const;

    const VMultiData& store;
    std::wstring prefix;
    std::uint64_t index;
    // Kept from key to key.
    mutable std::wstring key;
};
