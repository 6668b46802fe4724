/*
 * Copies records of the a-priori lists into chart points, so the providers need the a-priori
 * information only while they are built or refilled. Each builder asks for one list, drops the
 * records it should not show and passes the rest to Add. Interval records become bars with a start
 * and a length, while the marks of passport curves become points without size. Refill empties the
 * list before adding, so it can be repeated for one window after another without piling up points.
 */
#include "grlib/providers/aprinfodata.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"

void VAprinfoPointsData::Clear()
{
    points.clear();
}

// The arguments pair each position with its size, whereas VDataPoint takes both positions first
// and then both sizes, hence the changed order. The last field is 0 for every point added here.
void VAprinfoPointsData::Add(double x, double sizeX, double y, double sizeY, const std::wstring& label)
{
    points.push_back(VDataPoint{x, y, sizeX, sizeY, label, 0});
}

namespace {

// Whether the record overlaps (from, to), both ends excluded.
bool Overlaps(const VAprinfoBasicRecord& record, double from, double to)
{
    return from < record.end && record.base < to;
}

} // namespace

VAprinfoBridgeData::VAprinfoBridgeData(const VAprinfo& aprinfo, double from, double to, bool kind2)
{
    Refill(aprinfo, from, to, kind2);
}

// The list is filtered once more by Overlaps, so the strict ends hold whatever the list call
// returns at the borders. A bar keeps its full length even where it reaches outside the window: 90
// to 130 in (100, 200) starts at 90 with length 40.
void VAprinfoBridgeData::Refill(const VAprinfo& aprinfo, double from, double to, bool kind2)
{
    Clear();
    for (const auto& record : aprinfo.GetBridgeList(from, to, kind2))
        if (Overlaps(record, from, to))
            Add(record.base, record.end - record.base, 0, 0, L"");
}

VAprinfoTunnelData::VAprinfoTunnelData(const VAprinfo& aprinfo, double from, double to, bool kind2)
{
    Refill(aprinfo, from, to, kind2);
}

void VAprinfoTunnelData::Refill(const VAprinfo& aprinfo, double from, double to, bool kind2)
{
    Clear();
    for (const auto& record : aprinfo.GetTunnelList(from, to, kind2))
        if (Overlaps(record, from, to))
            Add(record.base, record.end - record.base, 0, 0, L"");
}

void VAprinfoChamferedJointData::Refill(const VAprinfo& aprinfo, double from, double to)
{
    Clear();
    for (const auto& record : aprinfo.GetChamJointList(from, to))
        if (Overlaps(record, from, to))
            Add(record.base, record.end - record.base, 0, 0, L"ур.п");
}

VAprinfoCrossingData::VAprinfoCrossingData(const VAprinfo& aprinfo, double from, double to)
{
    Refill(aprinfo, from, to);
}

// The crossings are taken as the list returns them, without the Overlaps test, which would drop
// one lying exactly on an end of the window.
void VAprinfoCrossingData::Refill(const VAprinfo& aprinfo, double from, double to)
{
    Clear();
    for (const auto& crossing : aprinfo.GetCrossingList(from, to))
        Add(crossing.coord, BAR_LENGTH, 0, 0, L"");
}

VAprinfoCurveSectionData::VAprinfoCurveSectionData(const VAprinfo& aprinfo, double from, double to)
{
    // The emptiness test guards front() and back(), which are undefined on an empty list. The bar
    // follows the marks and not the base and end of the curve.
    for (const auto& curve : aprinfo.GetPassportPlanCurves(from, to))
        if (Overlaps(curve, from, to) && !curve.label.empty())
            Add(curve.label.front().coord, curve.label.back().coord - curve.label.front().coord, 0, 0, L"");
}

VAprinfoRadiusSectionData::VAprinfoRadiusSectionData(const VAprinfo& aprinfo, double from, double to)
{
    for (const auto& curve : aprinfo.GetPassportPlanCurves(from, to))
    {
        if (!Overlaps(curve, from, to))
            continue;
        const auto& marks = curve.label;
        // The highest mark read is 2(n - 1) + 2 = 2n, so n radii need 2n + 1 marks: two radii need
        // five. The check runs before the loop, so a curve is shown with all its radii or not at
        // all.
        if (marks.size() < 2 * curve.radius.size() + 1)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Паспортная кривая " << curve.id << L" (" << curve.base << L" - "
                                       << curve.end << L" м): радиусов " << curve.radius.size() << L", меток "
                                       << marks.size() << L"; кривая не показана";
            continue;
        }
        // Radius 0 spans marks 1 to 2 and radius 1 spans marks 3 to 4; the stretches from mark 0
        // to 1 and from 2 to 3 get no bar.
        for (std::size_t j = 0; j < curve.radius.size(); ++j)
        {
            const double x = marks[2 * j + 1].coord;
            const std::wstring radius = StringToWString(ClassicNumberText(curve.radius[j].radius));
            Add(x, marks[2 * j + 2].coord - x, 0, 0, L"R=" + radius);
        }
    }
}

// The records arrive already cut to the window, so a repair that only touches it has no length
// left, and the base < end test drops it.
VAprinfoRepairSectionData::VAprinfoRepairSectionData(const VAprinfo& aprinfo, double from, double to)
{
    for (const auto& repair : aprinfo.GetRepairList(from, to, true))
        if (repair.base < repair.end)
            Add(repair.base, repair.end - repair.base, 0, 0,
                repair.type_descr + L" " + repair.end_date.FormatDate());
}

VAprinfoSpeedSectionData::VAprinfoSpeedSectionData(const VAprinfo& aprinfo, double from, double to)
    : VAprinfoSpeedSectionData(aprinfo, from, to, DetectOptions())
{
}

VAprinfoSpeedSectionData::VAprinfoSpeedSectionData(const VAprinfo& aprinfo, double from, double to,
                                                   const VDetectOptions& options)
{
    // The cut records are tested for length as the repairs are. The highest speed goes into size Y
    // with Y at 0, so the bar's height shows the speed: a top speed of 120 gives a bar from 0 to
    // 120.
    for (const auto& record : aprinfo.GetSpeedList(from, to, true))
    {
        if (!(record.base < record.end))
            continue;
        const std::wstring label = options.IsInstruction436() ? record.spd.ToShortString() : record.spd.ToString();
        Add(record.base, record.end - record.base, 0, record.spd.GetMaxSpeed(), label);
    }
}

// No window is applied: the marks of all curves of the section go into one list, curve after
// curve. The X bounds are taken from the first and last point, so they rely on the list's order
// along the way.
VAprinfoCurvesData::VAprinfoCurvesData(const VAprinfo& aprinfo)
{
    for (const auto& curve : aprinfo.GetSectionPassportPlanCurves())
        for (const auto& mark : curve.label)
            Add(mark.coord, 0, mark.value, 0, L"");
}

VAprinfoLevelData::VAprinfoLevelData(const VAprinfo& aprinfo)
{
    for (const auto& curve : aprinfo.GetSectionPassportLevelCurves())
        for (const auto& mark : curve.label)
            Add(mark.coord, 0, mark.value, 0, L"");
}
