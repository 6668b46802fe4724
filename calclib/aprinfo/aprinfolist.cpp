/*
 * Reshapes and filters lists of coordinate records: it merges equal values, turns stepwise values
 * into a polyline with ramps and collects the stretches without unit codes. GetRampProfile runs
 * MergeEqualNeighbours before and after dropping records, because each boundary it ramps over
 * should separate two different values. The small tests serve as predicates for GetRange. The gap
 * filling for set speeds changes its list in place and relies on the records already being in
 * ascending order.
 */
#include "calclib/aprinfo/aprinfolist.h"

#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/coords/waycoord.h"

namespace {

// Metres of ramp per unit of difference between neighbouring values.
constexpr double RampFactor = 5.0;

// Length of the ramp on one side of a boundary: 1520 against 1524 gives 5 * 4 = 20 m. Subtracting
// as doubles keeps the difference clear of integer overflow.
double RampLength(const VAprinfoIndexRecord& first, const VAprinfoIndexRecord& second)
{
    return RampFactor * std::abs(static_cast<double>(second.value) - static_cast<double>(first.value));
}

} // namespace

std::vector<VAprinfoIndexRecord> MergeEqualNeighbours(const std::vector<VAprinfoIndexRecord>& records)
{
    std::vector<VAprinfoIndexRecord> merged;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // The last merged record carries the value of the previous input record, so comparing
        // inputs is enough. Value 4 on [0, 10) and again on [15, 20) becomes 4 on [0, 20).
        if (i > 0 && records[i].value == records[i - 1].value)
            merged.back().end = records[i].end;
        else
            merged.push_back(records[i]);
    }
    return merged;
}

std::vector<VAprinfoProfilePoint> GetRampProfile(const std::vector<VAprinfoIndexRecord>& records)
{
    const auto merged = MergeEqualNeighbours(records);

    // An interior record keeps its place only when it is longer than its two ramps.
    std::vector<VAprinfoIndexRecord> kept;
    for (std::size_t i = 0; i < merged.size(); ++i)
    {
        const bool interior = i > 0 && i + 1 < merged.size();
        // The neighbours are the merged ones, even if they are dropped themselves. In 1520, 1524,
        // 1520 the middle record needs 20 + 20 m: at 40 m it goes, at 41 m it stays.
        if (!interior || merged[i].end - merged[i].base > RampLength(merged[i - 1], merged[i]) + RampLength(merged[i], merged[i + 1]))
            kept.push_back(merged[i]);
    }
    for (std::size_t i = 1; i < kept.size(); ++i)
    {
        if (kept[i].base > kept[i - 1].end)
        {
            // Both records move to one point: [0, 100) and [130, 200) meet at 115.
            const double middle = (kept[i].base + kept[i - 1].end) * 0.5;
            kept[i].base = middle;
            kept[i - 1].end = middle;
        }
    }
    // Dropping a record can bring two equal values together, which must become one record again
    // before the ramps are laid.
    const auto closed = MergeEqualNeighbours(kept);

    std::vector<VAprinfoProfilePoint> points;
    if (closed.empty())
        return points;
    points.push_back({closed.front().base, static_cast<double>(closed.front().value)});
    for (std::size_t j = 0; j + 1 < closed.size(); ++j)
    {
        const double ramp = RampLength(closed[j], closed[j + 1]);
        // The test keeps the point after the record's base. For 1520 on [0, 100) and 1524 on [100,
        // 200) the profile has points at 0, 80, 120 and 200 m.
        if (closed[j].end - closed[j].base > ramp)
            points.push_back({closed[j].end - ramp, static_cast<double>(closed[j].value)});
        if (closed[j + 1].end - closed[j + 1].base > ramp)
            points.push_back({closed[j + 1].base + ramp, static_cast<double>(closed[j + 1].value)});
    }
    points.push_back({closed.back().end, static_cast<double>(closed.back().value)});
    return points;
}

std::vector<lix::interval<double>> GetNoCodeIntervals(const VAprinfoParameter<VAprinfoDivisionRecord>& divisions,
                                                      const lix::interval<double>& interval)
{
    std::vector<lix::interval<double>> result;
    for (const auto& record : divisions.GetItems())
    {
        if (!record.pchCode.empty() || !record.pchuCode.empty() || !record.pdCode.empty() || !record.pdbCode.empty())
            continue;
        // The parts are cut to the interval and follow the list order; adjoining ones are not
        // joined.
        const auto part = lix::interval<double>(record.base, record.end).intersect(interval);
        if (part.is_valid())
            result.push_back(part);
    }
    return result;
}

bool IsValueOneOrTwo(const VAprinfoIndexRecord& record)
{
    return record.value == 1 || record.value == 2;
}

bool IsValueNonZero(const VAprinfoIndexRecord& record)
{
    return record.value != 0;
}

bool HasPositiveLength(const VAprinfoKmRecord& record)
{
    return record.len > 0;
}

bool HasSetSpeeds(const VAprinfoTempSpeedRecord& record)
{
    return record.spd.IsDefined();
}

std::function<bool(const VAprinfoBasicRecord&)> IsBaseInSection(double sectionBase, double sectionEnd)
{
    // The bounds are captured by value, so the test can outlive this call.
    return [sectionBase, sectionEnd](const VAprinfoBasicRecord& record) {
        return sectionBase <= record.base && record.base <= sectionEnd;
    };
}

std::function<bool(const VAprinfoBasicRecord&)> IntersectsSection(double sectionBase, double sectionEnd)
{
    return [sectionBase, sectionEnd](const VAprinfoBasicRecord& record) {
        // Touching is not enough: a record [0, 10) does not intersect a section that starts at 10.
        return record.base < sectionEnd && record.end > sectionBase;
    };
}

template <>
bool VAprinfoParameter<VAprinfoSpeedRecord>::FillSpeedGaps(double a, double b, const VAprinfo* aprinfo,
                                                           std::wstring& report)
{
    // Holes up to this long are closed by stretching, longer ones get a record without speeds, m.
    constexpr double maxStretchedSpeedGap = 100.0;
    report.clear();
    if (records.empty())
    {
        report = L" список пуст";
        return false;
    }
    // Fillers wait here until the walk is over. Added at once they would land at the back of the
    // list, where the loop and records.back() would take them for original records.
    std::vector<VAprinfoSpeedRecord> fillers;
    // Reports the hole [from, to] when it is longer than 2 m; true when the neighbour is to be
    // stretched over it, else a record without speeds is collected for it.
    const auto hole = [&](double from, double to) {
        if (to - from > MaxStretch && aprinfo != nullptr)
            report += L" " + WayCoordToShortString(aprinfo->GetRealCoord(from)) + L"-" +
                      WayCoordToShortString(aprinfo->GetRealCoord(to));
        // A hole of 60 m is stretched over and one of 200 m gets a filler; both are reported when
        // aprinfo is given.
        if (to - from <= maxStretchedSpeedGap)
            return true;
        VAprinfoSpeedRecord filler;
        filler.base = from;
        filler.end = to;
        fillers.push_back(filler);
        return false;
    };
    if (records.front().base > a && hole(a, records.front().base))
        records.front().base = a;
    for (std::size_t i = 1; i < records.size(); ++i)
        if (records[i].base > records[i - 1].end && hole(records[i - 1].end, records[i].base))
            records[i - 1].end = records[i].base;
    if (b > records.back().end && hole(records.back().end, b))
        records.back().end = b;
    if (!fillers.empty())
    {
        for (const VAprinfoSpeedRecord& filler : fillers)
            Add(filler);
        // Add appends at the back, so the ascending order that the lookups need has to be
        // restored.
        Sort();
    }
    return true;
}
