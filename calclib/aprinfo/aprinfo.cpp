/*
 * Converts between absolute coordinates and km-and-metre coordinates over the km list, and carries
 * the numbering past the list's ends with made-up kms of 1000 m. Lookups by number go through the
 * numbering direction and a binary search, while lookups by coordinate search the record ends.
 * Both need records in coordinate order with numbers that steadily rise or steadily fall. The
 * section bounds are shared state: SetKmList derives them from the records, and GetRealCoord
 * extends the numbering from them, so a change to the list must keep the bounds in step.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double SyntheticKmLength = 1000;

// The standard km length of the process's settings, cut toward zero; 1000 when it is no length.
std::int32_t SettingKmLength()
{
    const double value = std::trunc(DebugOptionValue<debugtags::DEFAULT_KM_LENGTH>());
    // The negated test also sends NaN to the fallback. A setting of 0.7 is cut to 0 and gives
    // 1000, while 999.9 gives 999.
    if (!(value > 0 && value <= std::numeric_limits<std::int32_t>::max()))
        return static_cast<std::int32_t>(SyntheticKmLength);
    return static_cast<std::int32_t>(value);
}

// Takes 64 bits so that an extrapolated number can be tested before it is narrowed to a 32-bit km
// number.
bool IsKmNumber(std::int64_t number)
{
    return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

void VAprinfoCurves::Clear()
{
    curvePlanList.Clear();
    curveLevelList.Clear();
    zlLevelList.Clear();
    zlPlanList.Clear();
    zlRichList.Clear();
    widthList.Clear();
    threadList.Clear();
}

VAprinfo::VAprinfo(std::int32_t paramCode)
    : message(L"Загрузка не производилась"),
      defaultKmLength(SettingKmLength()), paramCode(paramCode)
{
    // The types must be in the set first, because the next call creates lists just for the types
    // it finds there.
    ResetCheckSectionTypes();
    SyncCheckSections();
}

void VAprinfo::Clear()
{
    message = L"Загрузка не производилась";
    error = false;
    mode.clear();
    loadMode = NotLoaded;
    dirCode.clear();
    dirName.clear();
    wayName.clear();
    section = VWaySection();
    absCoordBase = 0;
    absCoordEnd = 0;
    dateComp = VTime();
    kmList.Clear();
    pchList.Clear();
    divisionList.Clear();
    wayCatList.Clear();
    lineClassList.Clear();
    pntList.Clear();
    bridgeList.Clear();
    tonnelList.Clear();
    switchList.Clear();
    speedList.Clear();
    speedTmpList.Clear();
    speedProjList.Clear();
    speedStatus = 0;
    nwidthStraightList.Clear();
    nlevelStraightList.Clear();
    threadStraightList.Clear();
    spalaList.Clear();
    holeList.Clear();
    routeList.Clear();
    wobLeftList.Clear();
    wobRightList.Clear();
    profList.Clear();
    repairList.Clear();
    crossingList.Clear();
    chamJointList.Clear();
    testrunList.Clear();
    chrouteList.Clear();
    railsType.Clear();
    railsBrace.Clear();
    insJointList.Clear();
    trafficList.Clear();
    rfidList.Clear();
    subgradeList.Clear();
    wayClassList.Clear();
    // Only the contents go: the map keeps its keys, so a type that had a list before still has
    // one, now empty.
    for (auto& entry : checkSections)
        entry.second.Clear();
    gnssList.Clear();
    crvFact.Clear();
    crvPassport.Clear();
}

std::wstring VAprinfo::GetLoadModeName(std::int32_t mode)
{
    switch (mode)
    {
    case Manual:
        return L"Сформировано вручную";
    case FromFile:
        return L"Из файла";
    case FromDatabaseRideDate:
        return L"Из БД на время проезда";
    case FromDatabaseCurrentDate:
        return L"Из БД на текущее время";
    case FromDatabaseRepair:
        return L"Из БД - оценка ремонта";
    default:
        return L"Не загружено";
    }
}

void VAprinfo::ResetCheckSectionTypes()
{
    for (std::int32_t type = 0; type <= LastDefaultCheckSectionType; ++type)
        checkSectionTypes.insert(type);
}

void VAprinfo::SyncCheckSections()
{
    for (std::int32_t type : checkSectionTypes)
        checkSections.try_emplace(type);
}

void VAprinfo::SetWay(const std::wstring& dirCodeText, const std::wstring& wayNameText)
{
    dirCode = dirCodeText;
    wayName = wayNameText;
}

void VAprinfo::SetKmList(const std::vector<VAprinfoKmRecord>& records)
{
    // The list is emptied before the records are read, so `records` must not refer to the list's
    // own storage.
    kmList.Clear();
    for (const VAprinfoKmRecord& record : records)
        kmList.Add(record);
    // The bounds follow the order given, the first record's base and the last record's end, so the
    // records must arrive in coordinate order.
    absCoordBase = records.empty() ? 0 : records.front().base;
    absCoordEnd = records.empty() ? 0 : records.back().end;
}

std::int32_t VAprinfo::GetKmDirection() const
{
    const std::vector<VAprinfoKmRecord>& kms = kmList.GetItems();
    if (kms.empty())
        return 0;
    const VAprinfoKmRecord& first = kms.front();
    const VAprinfoKmRecord& last = kms.back();
    if (last.km != first.km)
        return last.km > first.km ? 1 : -1;
    // With a single km number the direction has to come from the sign of the length, read against
    // the sign of the number: km 5 with length 1000 and km -5 with length -1000 both give 1.
    // SyntheticKm applies the same rule in reverse.
    if (first.km >= 0)
        return first.len > 0 ? 1 : -1;
    return first.len < 0 ? 1 : -1;
}

std::size_t VAprinfo::NumberBound(std::int32_t km) const
{
    const std::int64_t d = GetKmDirection();
    const std::vector<VAprinfoKmRecord>& kms = kmList.GetItems();
    const auto found = std::partition_point(kms.begin(), kms.end(), [&](const VAprinfoKmRecord& record) {
        // Multiplying by the direction turns falling numbers into rising ones, as the search
        // requires. For kms 12, 11, 10 and the number 11 it compares -12 < -11, then -11 < -11,
        // and stops at position 1. The 64-bit `d` keeps the negated lowest 32-bit number from
        // overflowing.
        return d * record.km < d * km;
    });
    return static_cast<std::size_t>(found - kms.begin());
}

std::int64_t VAprinfo::FindKmIndex(std::int32_t km) const
{
    const std::size_t pos = NumberBound(km);
    const std::vector<VAprinfoKmRecord>& kms = kmList.GetItems();
    // The bound may land on a later number: in a list of 10 and 12, looking for 11 stops at 12, so
    // the number itself must be compared.
    if (pos < kms.size() && kms[pos].km == km)
        return static_cast<std::int64_t>(pos);
    return -1;
}

bool VAprinfo::IsKmInList(std::int32_t km) const
{
    const std::int64_t d = GetKmDirection();
    // The direction is 0 for an empty list, and testing it first keeps the end records from being
    // read then. A number skipped inside the range still counts as in the list, which is why
    // callers go on to check FindKmIndex.
    return d != 0 && d * kmList.GetItem(0).km <= d * km && d * km <= d * kmList.GetLastItem().km;
}

bool VAprinfo::IsFirstKm(std::int32_t km) const
{
    return kmList.GetCount() > 0 && FindKmIndex(km) == 0;
}

bool VAprinfo::IsLastKm(std::int32_t km) const
{
    // Without the count test an empty list would answer true, since the missing index -1 equals a
    // count of 0 minus 1.
    return kmList.GetCount() > 0 && FindKmIndex(km) == static_cast<std::int64_t>(kmList.GetCount()) - 1;
}

VAprinfoKmRecord VAprinfo::SyntheticKm(std::int32_t km, double base) const
{
    VAprinfoKmRecord record(km, base, base + SyntheticKmLength);
    // The length is negative when the number's magnitude shrinks along the coordinate, as for km
    // -5 in a rising numbering. Without kms the direction is 0 and the length stays positive.
    record.len = static_cast<std::int64_t>(km) * GetKmDirection() < 0 ? -SyntheticKmLength : SyntheticKmLength;
    return record;
}

VAprinfoKmRecord VAprinfo::GetKmRecord(std::int32_t km) const
{
    const std::int64_t index = FindKmIndex(km);
    if (index >= 0)
        return kmList.GetItem(index);
    if (kmList.GetCount() == 0)
        return SyntheticKm(km, static_cast<double>(static_cast<float>(km) * 1000.0f));
    const std::int64_t d = GetKmDirection();
    const VAprinfoKmRecord& first = kmList.GetItem(0);
    const VAprinfoKmRecord& last = kmList.GetLastItem();
    // The differences are taken in 64 bits because two km numbers can lie further apart than 32
    // bits hold. If the last km 12 ends at 13000, km 14 is 2 past it and starts at 13000 + 1 *
    // 1000 = 14000. If the first km 10 starts at 10000, km 8 starts at 10000 - 2 * 1000 = 8000.
    const std::int64_t afterLast = d * (static_cast<std::int64_t>(km) - last.km);
    if (afterLast > 0)
        return SyntheticKm(km, last.end + static_cast<double>(afterLast - 1) * SyntheticKmLength);
    const std::int64_t beforeFirst = d * (static_cast<std::int64_t>(first.km) - km);
    if (beforeFirst > 0)
        return SyntheticKm(km, first.base - static_cast<double>(beforeFirst) * SyntheticKmLength);
    // A number the numbering skips: the made-up km follows the record numbered before it.
    const std::size_t pos = NumberBound(km);
    return SyntheticKm(km, pos == 0 ? first.base - SyntheticKmLength : kmList.GetItem(pos - 1).end);
}

float VAprinfo::GetKmLength(std::int32_t km) const
{
    // For an empty list this gives 0, because the direction is 0.
    if (!IsKmInList(km))
        return static_cast<float>(GetKmDirection() * SyntheticKmLength);
    const std::int64_t index = FindKmIndex(km);
    if (index < 0)
        throw VSimpleException(L"Выход за пределы массива", std::to_wstring(km));
    return kmList.GetItem(index).len;
}

VWaySection VAprinfo::GetKmWaySection(std::int32_t km) const
{
    VWaySection result;
    if (!IsKmInList(km))
    {
        result.start = VWayCoord(km, 0);
        result.end = VWayCoord(km, static_cast<float>(SyntheticKmLength));
        return result;
    }
    const std::int64_t index = FindKmIndex(km);
    if (index < 0)
        throw VSimpleException(L"Выход за пределы массива", std::to_wstring(km));
    const VAprinfoKmRecord& record = kmList.GetItem(index);
    result.start = VWayCoord(km, record.start_m);
    // The extent comes from the absolute bounds rather than from `len`, whose negative sign would
    // put the end before the start.
    result.end = VWayCoord(km, record.start_m + static_cast<float>(record.end - record.base));
    return result;
}

VWaySection VAprinfo::GetKmSection(std::int32_t km) const
{
    VWaySection result;
    // Testing the index instead of the range lets a number skipped by the numbering take the plain
    // 0 to 1000 answer, where GetKmWaySection throws.
    if (FindKmIndex(km) < 0)
    {
        result.start = VWayCoord(km, 0);
        result.end = VWayCoord(km, static_cast<float>(SyntheticKmLength));
        return result;
    }
    const VAprinfoKmRecord record = GetKmRecord(km);
    result.start = VWayCoord(km, record.start_m);
    result.end = VWayCoord(km, record.start_m + std::fabs(record.len));
    return result;
}

bool VAprinfo::IsValidWayCoord(const VWayCoord& coord) const
{
    return GetKmRecord(coord.km).ContainsMetre(coord.m);
}

VWayCoord VAprinfo::GetRealCoord(double x) const
{
    // Infinities get the empty coordinate as well as NaN, so the divisions and integer conversions
    // below work on finite values.
    if (!std::isfinite(x))
        return {};
    if (kmList.GetCount() == 0)
    {
        const double km = std::trunc(x / SyntheticKmLength);
        // The clamp comes before the conversion because casting a double beyond the 64-bit range
        // is undefined. Cutting toward zero makes 2500 km 2 at 500 m, and -1500 km -1 at -500 m.
        if (!IsKmNumber(static_cast<std::int64_t>(std::clamp(km, -1e18, 1e18))))
            return {};
        return {static_cast<std::int32_t>(km), static_cast<float>(x - km * SyntheticKmLength)};
    }
    // One search gives both the km holding x and, for a gap, its neighbours.
    const std::vector<VAprinfoKmRecord>& kms = kmList.GetItems();
    // Ends are exclusive: an x equal to one km's end belongs to the km that starts there.
    const auto next = std::partition_point(kms.begin(), kms.end(),
                                           [x](const VAprinfoKmRecord& record) { return record.end <= x; });
    if (next != kms.end() && next->base <= x)
        return next->GetWayCoord(x);

    const std::int64_t d = GetKmDirection();
    // Beyond the section the grid of made-up kms goes on from the section's ends.
    if (x >= absCoordEnd || x < absCoordBase)
    {
        const bool up = x >= absCoordEnd;
        // Counts the whole made-up kms between the section's end and x. With last km 12 ending the
        // section at 13000 in a rising numbering, x = 14500 gives 1 step, base 14000 and number 12
        // + 2 = 14.
        double steps = std::floor(up ? (x - absCoordEnd) / SyntheticKmLength : (absCoordBase - x) / SyntheticKmLength);
        // So many steps lead far outside the 32-bit km numbers anyway, and stopping here keeps the
        // later 64-bit conversion in range.
        if (steps > 1e12)
            return {};
        double base = up ? absCoordEnd + steps * SyntheticKmLength : absCoordBase - (steps + 1) * SyntheticKmLength;
        // Rounding of the division may put x just outside the computed km.
        if (x < base)
        {
            base -= SyntheticKmLength;
            steps += up ? -1 : 1;
        }
        else if (x >= base + SyntheticKmLength)
        {
            // This branch is also needed without any rounding: with the section starting at 10000,
            // x = 8000 gives 2 steps and base 7000, although x already belongs to the km based at
            // 8000. Base and steps must move together, since the number is derived from the steps.
            base += SyntheticKmLength;
            steps += up ? 1 : -1;
        }
        const std::int64_t number = up ? kms.back().km + d * (static_cast<std::int64_t>(steps) + 1)
                                       : kms.front().km - d * (static_cast<std::int64_t>(steps) + 1);
        if (!IsKmNumber(number))
            return {};
        return SyntheticKm(static_cast<std::int32_t>(number), base).GetWayCoord(x);
    }
    // Inside the section but in no km: the nearest km, at its nearer end.
    if (next == kms.end())
        return kms.back().GetWayCoord(x);
    if (next == kms.begin())
        return next->GetWayCoord(x);
    const auto previous = std::prev(next);
    // A tie goes to the earlier km: in a gap from 11000 to 11010, x = 11005 is answered from the
    // km before it.
    return (x - previous->end <= next->base - x ? previous : next)->GetWayCoord(x);
}

double VAprinfo::GetAbsCoord(const VWayCoord& coord, bool extrapolate) const
{
    // Found records are used in place: no copy of their pickets per call.
    const std::int64_t index = FindKmIndex(coord.km);
    if (index >= 0)
        return kmList.GetItems()[static_cast<std::size_t>(index)].GetAbsCoord(coord.m, extrapolate);
    return GetKmRecord(coord.km).GetAbsCoord(coord.m, extrapolate);
}

VWaySection VAprinfo::GetRealSection(const lix::interval<double>& range) const
{
    VWaySection result;
    result.start = GetRealCoord(range.begin);
    result.end = GetRealCoord(range.end);
    return result;
}

lix::interval<double> VAprinfo::GetAbsSection(const VWaySection& waySection, bool extrapolate) const
{
    return {GetAbsCoord(waySection.start, extrapolate), GetAbsCoord(waySection.end, extrapolate)};
}

std::vector<VAprinfoKmRecord> VAprinfo::GetKmList(double a, double b, bool clip) const
{
    return kmList.GetRange(a, b, HasPositiveLength, clip);
}

std::vector<VAprinfoKmRecord> VAprinfo::GetSectionKmList() const
{
    std::vector<VAprinfoKmRecord> result;
    const std::vector<VAprinfoKmRecord>& kms = kmList.GetItems();
    // Kms that merely touch the section are left out, both one ending exactly at its start and one
    // starting exactly at its end.
    auto record = std::partition_point(kms.begin(), kms.end(),
                                       [this](const VAprinfoKmRecord& r) { return r.end <= absCoordBase; });
    for (; record != kms.end() && record->base < absCoordEnd; ++record)
    {
        if (record->len > 0)
            result.push_back(*record);
    }
    return result;
}

VPicket VAprinfo::GetPk(double x) const
{
    if (std::isnan(x))
        return {};
    const std::int64_t index = FindKmIndex(GetRealCoord(x).km);
    // GetRealCoord may answer with a made-up km, which has no record and so no picket.
    if (index < 0)
        return {};
    const VAprinfoKmRecord& record = kmList.GetItem(index);
    const auto picket = std::partition_point(record.pk.begin(), record.pk.end(),
                                             [x](const VAprinfoPkRecord& p) { return p.end <= x; });
    // The km may be just the nearest one to an x in a gap, or its pickets may not cover it whole,
    // so the picket found must still be checked to hold x.
    if (picket == record.pk.end() || picket->base > x)
        return {};
    return picket->GetPicket(record);
}

std::vector<VPicket> VAprinfo::GetKmPkList(std::int32_t km) const
{
    const std::int64_t index = FindKmIndex(km);
    if (index < 0)
        return {};
    return kmList.GetItem(index).GetPickets();
}

std::vector<VPicket> VAprinfo::GetPkList(double a, double b, bool clip) const
{
    std::vector<VPicket> result;
    const std::int64_t d = GetKmDirection();
    if (d == 0 || std::isnan(a) || std::isnan(b))
        return result;
    const std::int32_t ka = GetRealCoord(a).km;
    const std::int32_t kb = GetRealCoord(b).km;
    if (d * kb < d * ka)
        return result;
    // Made-up kms have no pickets: only the records numbered ka to kb can give any.
    const std::vector<VAprinfoKmRecord>& kms = kmList.GetItems();
    for (std::size_t pos = NumberBound(ka); pos < kms.size() && d * kms[pos].km <= d * kb; ++pos)
    {
        // Of neighbouring records sharing a number, the first alone gives pickets, in line with
        // FindKmIndex, which also finds the first.
        if (pos > 0 && kms[pos - 1].km == kms[pos].km)
            continue;
        for (const VPicket& picket : kms[pos].GetPickets())
        {
            // Strict comparisons drop pickets that only touch the range: for a = 10100 the picket
            // from 10000 to 10100 is left out.
            if (picket.base < b && picket.end > a)
                result.push_back(picket);
        }
    }
    if (clip && !result.empty())
    {
        // Just the outer pickets can stick out of the range. When there is a single one, `first`
        // and `last` are the same object and both cuts apply to it. Each cut changes the absolute
        // bound and the way coordinate together so that they keep naming the same point.
        VPicket& first = result.front();
        if (a > GetAbsCoord(first.section.start, false))
        {
            first.base = a;
            first.section.start = GetRealCoord(a);
        }
        VPicket& last = result.back();
        if (b < GetAbsCoord(last.section.end, false))
        {
            last.end = b;
            last.section.end = GetRealCoord(b);
        }
    }
    return result;
}

bool VAprinfo::IntersectsSection(const VInterval& range) const
{
    // Ordering the bounds gives VInterval a lower and an upper end even when absCoordBase is the
    // larger of the two.
    return range.Intersects(
        VInterval(std::min(absCoordBase, absCoordEnd), std::max(absCoordBase, absCoordEnd), true, true));
}
