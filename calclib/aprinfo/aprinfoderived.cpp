/*
 * Puts lists supplied by the caller into the container and answers questions about the records it
 * holds. Lists that must cover the whole section are checked before anything is changed, so a
 * result of false leaves the old records in place. Profile labels and passport curves are instead
 * filtered one by one, and those outside the section are left out. Problems found by the curve
 * checks go both to the log and into a text for the caller.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>

namespace {

// The longest hole between two speed records that a replacement closes, m.
constexpr double MaxSpeedGap = 5.0;

// The records run from exactly `base` to exactly `end`.
template <class T>
bool SpansSection(const std::vector<T>& records, double base, double end)
{
    // The comparison is exact, so the outer ends must equal the section's own coordinates to the
    // last bit. Order and holes between the records are not examined here.
    return !records.empty() && records.front().base == base && records.back().end == end;
}

// The list holds the given records as loaded data.
template <class T>
void Replace(VAprinfoParameter<T>& list, const std::vector<T>& records)
{
    ReplaceRecords(list, records);
    // Sets the records apart from those FillDefaults makes up, which carry the mark.
    list.isDefault = false;
}

} // namespace

std::int32_t VAprinfo::GetCheckSectionType(std::int32_t paramCode)
{
    // Several codes can share one type: the five width codes all give 1. A code not listed throws,
    // so no return value stands for an unknown one.
    switch (paramCode)
    {
    case LEVEL:
        return 0;
    case WIDTH:
    case WIDTH_FRONT:
    case WIDTH_BACK:
    case PPR_WIDTH:
    case ACTIVE_WIDTH:
        return 1;
    case PPR_POD_LEFT:
        return 2;
    case PPR_POD_RIGHT:
        return 3;
    case WEAR_LEFT:
    case PPR_IZN_LEFT:
        return 4;
    case WEAR_RIGHT:
    case PPR_IZN_RIGHT:
        return 5;
    case PPR_IZN_EXT_LEFT:
        return 6;
    case PPR_IZN_EXT_RIGHT:
        return 7;
    case BALLAST_ARM_LEFT:
        return 8;
    case BALLAST_ARM_RIGHT:
        return 9;
    case BALLAST_DEPTH_PERCENT:
        return 10;
    default:
        throw VSimpleException(L"неверный тип контрольной секции", L"имя типа контрольной секции", V_SOURCE);
    }
}

bool VAprinfo::ReplacePchList(const std::vector<VAprinfoDistRecord>& records)
{
    if (!SpansSection(records, absCoordBase, absCoordEnd))
        return false;
    Replace(pchList, records);
    return true;
}

bool VAprinfo::ReplaceDivisionList(const std::vector<VAprinfoDivisionRecord>& records)
{
    if (!SpansSection(records, absCoordBase, absCoordEnd))
        return false;
    Replace(divisionList, records);
    return true;
}

bool VAprinfo::ReplaceWayCatList(const std::vector<VAprinfoIndexRecord>& records)
{
    if (!SpansSection(records, absCoordBase, absCoordEnd))
        return false;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // Neighbours must meet exactly; the small holes allowed between speed records are refused
        // here. A record of zero length passes, a coordinate that is not a number does not.
        if (!(records[i].base <= records[i].end) || (i > 0 && records[i].base != records[i - 1].end))
            return false;
    }
    Replace(wayCatList, records);
    return true;
}

bool VAprinfo::ReplaceSpeedList(const std::vector<VAprinfoSpeedRecord>& records, std::int32_t status,
                                const std::wstring& description)
{
    if (!SpansSection(records, absCoordBase, absCoordEnd))
        return false;
    // A record ending before the one in front of it would be turned backwards by closing the
    // holes, so the list must be in coordinate order.
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        if (!(records[i].base <= records[i].end))
            return false;
        // The difference is negative for overlapping records, so only a hole can exceed the limit:
        // after an end at 100, a base of 98 or 103 is accepted and 106 is refused.
        if (i > 0 && !(records[i].base - records[i - 1].end <= MaxSpeedGap && records[i].end >= records[i - 1].end))
            return false;
    }
    std::vector<VAprinfoSpeedRecord> contiguous = records;
    // Each base moves to the end in front of it, so 0 to 100 and 103 to 200 become 0 to 100 and
    // 100 to 200. The ends stay, so the list still reaches the end of the section.
    for (std::size_t i = 1; i < contiguous.size(); ++i)
        contiguous[i].base = contiguous[i - 1].end;
    Replace(speedList, contiguous);
    speedStatus = status;
    speedDescription = description;
    return true;
}

bool VAprinfo::ReplaceProfLabels(const std::vector<VAprinfoProfLabel>& labels)
{
    // An empty input is logged but counts as success, and the old labels stay because the list is
    // cleared only after this test.
    if (labels.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Отсутствуют опорные метки профиля на участке ремонта";
        return true;
    }
    profList.Clear();
    for (const VAprinfoProfLabel& label : labels)
    {
        // Labels exactly on either end are kept. If none lies inside, the list ends up empty and
        // the result is still true.
        if (absCoordBase <= label.coord && label.coord <= absCoordEnd)
            profList.Add(label);
        else
            VLogStream(LOG_LEVEL_WARN) << L"Пропущена метка профиля за пределами пути: "
                                       << WayCoordToString(GetRealCoord(label.coord));
    }
    return true;
}

std::wstring VAprinfo::SetPassportCurves(const std::vector<VAprinfoPlanCurve>& planCurves,
                                         const std::vector<VAprinfoLevelCurve>& levelCurves)
{
    crvPassport.Clear();
    // A curve reaching past either end is left out whole, not cut to fit, and the report does not
    // mention it.
    const auto inside = [this](const VAprinfoBaseCurve& curve) {
        return curve.base >= absCoordBase && curve.end <= absCoordEnd;
    };
    std::wstring report;
    for (const VAprinfoPlanCurve& curve : planCurves)
        if (inside(curve))
            crvPassport.curvePlanList.Add(curve);
    // The check follows once all plan curves are in. Its result can be ignored, since each problem
    // adds at least a line break and an empty report therefore means none.
    ReportProblems(crvPassport.CheckPlanOverlaps(absCoordBase, absCoordEnd, *this), report);
    for (const VAprinfoLevelCurve& curve : levelCurves)
        if (inside(curve))
            crvPassport.curveLevelList.Add(curve);
    ReportProblems(crvPassport.CheckLevelOverlaps(absCoordBase, absCoordEnd, *this), report);
    return report;
}

std::vector<lix::interval<double>> VAprinfo::GetUnsetSpeedSections(const lix::interval<double>& range) const
{
    std::vector<lix::interval<double>> sections;
    for (const VAprinfoSpeedRecord& record : speedList.GetItems())
    {
        if (record.spd.IsDefined())
            continue;
        // Each undefined record gives its own part, cut to the range; adjoining parts are not
        // joined.
        const lix::interval<double> part = GetRecordRange(record).intersect(range);
        if (part.is_valid())
            sections.push_back(part);
    }
    return sections;
}

bool VAprinfo::ReportProblems(const std::vector<std::wstring>& texts, std::wstring& out)
{
    for (const std::wstring& text : texts)
    {
        VLogStream(LOG_LEVEL_ERROR) << text;
        out += text + L"\n";
    }
    // Speaks for this call alone: `out` is appended to and may already hold texts from an earlier
    // check.
    return texts.empty();
}

std::uint64_t VAprinfo::CountPresentCurves(const VAprinfoParameter<VAprinfoPlanCurve>& curves)
{
    const std::vector<VAprinfoPlanCurve>& items = curves.GetItems();
    // The list can also hold records that mark the absence of a curve, so its size is not the
    // number of curves.
    return static_cast<std::uint64_t>(
        std::count_if(items.begin(), items.end(), [](const VAprinfoPlanCurve& curve) { return curve.isThere != 0; }));
}

double VAprinfo::GetPresentCurveSpan(const VAprinfoParameter<VAprinfoPlanCurve>& curves)
{
    // A flag is needed because 0 is itself a possible coordinate. The span includes the gaps
    // between curves: 100 to 300 and 500 to 900 give 800, not 600.
    bool found = false;
    double lowest = 0;
    double highest = 0;
    for (const VAprinfoPlanCurve& curve : curves.GetItems())
    {
        if (curve.isThere == 0)
            continue;
        lowest = found ? std::min(lowest, curve.base) : curve.base;
        highest = found ? std::max(highest, curve.end) : curve.end;
        found = true;
    }
    return found ? highest - lowest : 0;
}

lix::interval<double> VAprinfo::GetRecordRange(const VAprinfoBasicRecord& record)
{
    return {record.base, record.end};
}
