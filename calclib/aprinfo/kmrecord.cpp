/*
 * Converts between absolute coordinates and the metres of a km, and builds, lays out and stores
 * the km's pickets. The sign of the length decides the counting direction in nearly all of this: a
 * descending km counts from its end down to its base. Pickets are first built in counting order,
 * then reversed for a descending km, because the stored list runs in ascending absolute order.
 * FillPk cuts pickets from the km's length, while SetPkLengths goes the other way and derives the
 * km's length and one of its ends from the pickets. Lookups rely on base, end, length and start
 * metre agreeing.
 */
#include "calclib/aprinfo/kmrecord.h"

#include "calclib/aprinfo/recordform.h"

#include <algorithm>
#include <cmath>

using recordform::FieldsSize;
using recordform::ReadFields;
using recordform::WriteFields;

namespace {

// Gives each picket in order its place from `base` up, one after the other.
void LayOutUp(std::vector<VAprinfoPkRecord>& pickets, double base)
{
    // The length is taken without its sign, so base stays below end on a descending km too. Each
    // picket begins exactly where the one before ended, which leaves no gaps.
    for (VAprinfoPkRecord& picket : pickets)
    {
        picket.base = base;
        picket.end = base + std::abs(picket.len);
        base = picket.end;
    }
}

} // namespace

// The section comes from the km, so the km must be the one holding this picket. On a descending km
// over 5000 to 6000 with start metre 0, a picket over 5000 to 5100 gets a section from metre 1000
// to metre 900.
VPicket VAprinfoPkRecord::GetPicket(const VAprinfoKmRecord& kmRecord) const
{
    VPicket picket;
    picket.size = 52;
    picket.km = km;
    picket.pk = pk;
    picket.len = len;
    picket.section.start = kmRecord.GetWayCoord(base);
    picket.section.end = kmRecord.GetWayCoord(end);
    picket.base = base;
    picket.end = end;
    return picket;
}

// The start metre of the picket is left out of both stored forms; for the key/value form the km
// works it out again on loading.
std::uint64_t VAprinfoPkRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(km, pk, len);
}

bool VAprinfoPkRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, km, pk, len);
}

bool VAprinfoPkRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) && ReadFields(block, offset, km, pk, len);
}

bool VAprinfoPkRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"km", km).Put(L"pk", pk).Put(L"len", len);
    return true;
}

bool VAprinfoPkRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"km", km).Get(L"pk", pk).Get(L"len", len);
    return true;
}

// With end above base the length is positive and the km counts upwards. The ends belong to the
// base class, so they are set in the body, where this-> tells them from the parameters of the same
// name.
VAprinfoKmRecord::VAprinfoKmRecord(std::int32_t number, double base, double end)
    : km(number), len(static_cast<float>(end - base))
{
    this->base = base;
    this->end = end;
}

// On a descending km over 5000 to 6000 with start metre 0, metre 300 lies at 5700. There a metre
// below the start gives the upper end, the reverse of an ascending km.
double VAprinfoKmRecord::GetAbsCoord(float m, bool extrapolate) const
{
    if (!extrapolate)
    {
        if (m < start_m)
            return len < 0 ? end : base;
        if (m > start_m + std::abs(len))
            return len < 0 ? base : end;
    }
    const float d = m - start_m;
    return len < 0 ? end - d : base + d;
}

// The inverse of GetAbsCoord inside the km: 5700 in the same descending km gives 6000 - 5700 =
// metre 300. Both ends count as inside.
VWayCoord VAprinfoKmRecord::GetWayCoord(double x) const
{
    if (x < base)
        return {km, len > 0 ? start_m : start_m + std::abs(len)};
    if (x > end)
        return {km, len > 0 ? start_m + len : start_m};
    return {km, static_cast<float>(len < 0 ? (end - x) + start_m : (x - base) + start_m)};
}

// Both limits are included, so a km of 1000 m from metre 0 contains metre 0 and metre 1000.
bool VAprinfoKmRecord::ContainsMetre(float m) const
{
    return start_m <= m && m <= start_m + std::abs(len);
}

// The lengths are compared exactly, without tolerance, so a picket of 99.9 m already makes the km
// non-standard.
bool VAprinfoKmRecord::IsStandard() const
{
    if (std::abs(len) != 1000 || start_m != 0 || pk.size() != 10)
        return false;
    for (std::size_t i = 0; i < pk.size(); ++i)
    {
        // The list follows the absolute coordinate, so a descending km starts with picket 10 and
        // ends with picket 1, each with length -100.
        const bool standard = len > 0 ? pk[i].pk == static_cast<std::int32_t>(i) + 1 && pk[i].len == 100
                                      : pk[i].pk == 10 - static_cast<std::int32_t>(i) && pk[i].len == -100;
        if (!standard)
            return false;
    }
    return true;
}

// For start metre 250 and length 200 the cuts give 51, 100 and 49 m in pickets 3, 4 and 5. The
// first is longer than 50 m and stays, the last joins picket 4, which becomes 149 m long.
void VAprinfoKmRecord::FillPk()
{
    const float s = start_m;
    const float e = s + std::abs(len);
    const float sign = len > 0 ? 1.0f : -1.0f;
    std::vector<VAprinfoPkRecord> pickets;
    // Metres that are not finite or lie beyond any real km (100 km) are damaged data and give no
    // pickets, which also bounds the pickets of one km to a thousand.
    constexpr float farMetre = 1e5f;
    if (std::abs(s) < farMetre && std::abs(e) < farMetre)
    {
        // Pickets below the one holding the start metre are skipped without a walk over them.
        for (std::int32_t c = s > 101 ? static_cast<std::int32_t>(std::floor((s - 1) / 100)) : 1;; ++c)
        {
            const float lo = static_cast<float>(c - 1) * 100 + 1;
            const float hi = lo + 100;
            // The starting number can be one too low: metre 201 starts at picket 2, which ends at
            // 201, and is skipped here.
            if (s >= hi)
                continue;
            // The loop has no condition of its own, so this is its only way out; the limit on the
            // metres above makes sure it is reached.
            if (e <= lo)
                break;
            VAprinfoPkRecord& picket = pickets.emplace_back();
            picket.km = km;
            picket.pk = c;
            picket.start_m = std::max(s, lo);
            picket.len = sign * (std::min(e, hi) - std::max(s, lo));
        }
    }
    // A short picket at either end joins its neighbour.
    if (pickets.size() > 1 && std::abs(pickets.front().len) <= 50)
    {
        // Both lengths carry the sign of the km, so adding them lengthens the neighbour in either
        // direction.
        pickets[1].len += pickets.front().len;
        pickets.erase(pickets.begin());
    }
    // The size is tested again because the first merge may have left a single picket: 21 and 29 m
    // become one of 50 m, which has no neighbour and stays.
    if (pickets.size() > 1 && std::abs(pickets.back().len) <= 50)
    {
        pickets[pickets.size() - 2].len += pickets.back().len;
        pickets.pop_back();
    }
    // Has to come before the layout, which hands out places from base upwards in list order.
    if (len <= 0)
        std::reverse(pickets.begin(), pickets.end());
    LayOutUp(pickets, base);
    pk = std::move(pickets);
}

// With lengths 0, 100, 100, 0 for pickets 1 to 4, direction -1, not forward and end at 5000,
// pickets 2 and 3 remain. The start metre is 100, the length -200, picket 2 covers 4900 to 5000,
// picket 3 covers 4800 to 4900, and base becomes 4800.
void VAprinfoKmRecord::SetPkLengths(const std::map<std::int32_t, std::int32_t>& lengths, std::int32_t direction,
                                    bool forward)
{
    std::vector<VAprinfoPkRecord> pickets;
    for (const auto& [number, length] : lengths)
    {
        VAprinfoPkRecord& picket = pickets.emplace_back();
        picket.km = km;
        picket.pk = number;
        picket.len = static_cast<float>(direction * length);
    }
    const auto first = std::find_if(pickets.begin(), pickets.end(), [](const auto& p) { return p.len != 0; });
    const auto last = std::find_if(pickets.rbegin(), pickets.rend(), [](const auto& p) { return p.len != 0; });
    if (first == pickets.end())
    {
        len = 0;
        start_m = 0;
        if (forward)
            end = base;
        else
            base = end;
        return;
    }
    // The base of the reverse iterator points one past the last picket of some length, so that
    // picket is kept. Zero lengths between two others stay in the list, and GetPickets passes over
    // them.
    pickets = std::vector<VAprinfoPkRecord>(first, last.base());

    len = 0;
    // Follows from the number of the first picket kept: picket 3 starts the km at metre 200.
    start_m = static_cast<float>(pickets.front().pk - 1) * 100;
    float metre = start_m;
    // Runs before the reversal, while the list is still in the ascending number order of the map
    // and so in counting order.
    for (VAprinfoPkRecord& picket : pickets)
    {
        picket.start_m = metre;
        len += picket.len;
        metre += std::abs(picket.len);
    }
    if (direction < 0)
        std::reverse(pickets.begin(), pickets.end());
    if (forward)
    {
        LayOutUp(pickets, base);
        end = pickets.back().end;
    }
    else
    {
        // Here end is the fixed side, so places are handed out from the top of the list downwards
        // and base is the result.
        double top = end;
        for (auto picket = pickets.rbegin(); picket != pickets.rend(); ++picket)
        {
            picket->end = top;
            picket->base = top - std::abs(picket->len);
            top = picket->base;
        }
        base = pickets.front().base;
    }
    pk = std::move(pickets);
}

// The sections are worked out from the km at the time of the call, so they are copies that do not
// follow later changes.
std::vector<VPicket> VAprinfoKmRecord::GetPickets() const
{
    std::vector<VPicket> pickets;
    for (const VAprinfoPkRecord& picket : pk)
        if (picket.len != 0)
            pickets.push_back(picket.GetPicket(*this));
    return pickets;
}

// For a descending km with start metre 100 and pickets 3 and 2 of -100 m each, picket 2 gets 100
// and picket 3 gets 200.
void VAprinfoKmRecord::SetPkStartMetres()
{
    float metre = start_m;
    const auto place = [&metre](VAprinfoPkRecord& picket) {
        picket.start_m = metre;
        metre += std::abs(picket.len);
    };
    // The pickets lie in ascending absolute order, which is the counting order of an ascending km.
    if (len < 0)
        std::for_each(pk.rbegin(), pk.rend(), place);
    else
        std::for_each(pk.begin(), pk.end(), place);
}

// The pickets are not part of the byte form.
std::uint64_t VAprinfoKmRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(km, len, start_m);
}

bool VAprinfoKmRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, km, len, start_m);
}

// The older form ends before the start metre, which is then 0.
bool VAprinfoKmRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    if (!VAprinfoBasicRecord::Read(block, offset) || !ReadFields(block, offset, km, len))
        return false;
    // The signature tells the two layouts apart, so it is tested only after the base part has been
    // read.
    if (signature != Signature)
    {
        // Set explicitly, since the object may still hold a start metre from earlier use.
        start_m = 0;
        return true;
    }
    return ReadFields(block, offset, start_m);
}

// The pickets go in as a list beside the plain fields, which the byte form does not do.
bool VAprinfoKmRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"km", km).Put(L"len", len).Put(L"start_m", start_m).PutList(L"pk", pk);
    return true;
}

// The stored pickets are kept as they are, so that a picket table of any layout comes back as it
// was saved, and a km saved without pickets comes back without them, as from a legacy block.
bool VAprinfoKmRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"km", km).Get(L"len", len).Get(L"start_m", start_m).GetList(L"pk", pk);
    // Needs the length, start metre and pickets all loaded, as the sign of the length decides from
    // which side to count.
    SetPkStartMetres();
    return true;
}
