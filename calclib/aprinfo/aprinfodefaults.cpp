#include "calclib/aprinfo/aprinfo.h"

#include <cmath>
#include <limits>

namespace {

// The km length of the manual build, m.
constexpr double ManualKmLength = 1000;
// The speed the manual build sets for passenger, freight and empty freight trains, km/h.
constexpr std::int32_t ManualSpeed = 40;


// An empty list gets the record and counts as made up; a list with records stays.
template <class T>
void AddDefault(VAprinfoParameter<T>& list, const T& record)
{
    if (list.GetCount() != 0)
        return;
    list.Add(record);
    list.isDefault = true;
}

// An empty list counts as made up.
template <class T>
void MarkDefault(VAprinfoParameter<T>& list)
{
    if (list.GetCount() == 0)
        list.isDefault = true;
}

template <class T>
T CoveringIndex(double base, double end, std::int32_t value)
{
    T record = MakeRecord<T>(base, end);
    record.value = value;
    return record;
}

// The way category of the highest passenger speed; -1 (no speed) counts as the slowest.
std::int32_t WayCategory(std::int32_t speed)
{
    static constexpr std::pair<std::int32_t, std::int32_t> categories[] = {
        {200, -1}, {140, 0}, {120, 1}, {100, 2}, {80, 3}, {60, 4}, {40, 5},
    };
    for (const auto& [above, category] : categories)
        if (speed > above)
            return category;
    return 6;
}

// A curve set without curves on a side gets an absent curve over the section and the zero lines
// of the straights; a plan side whose curves gave no norms gets the norm of a straight.
void FillCurveDefaults(VAprinfoCurves& curves, const VAprinfo& aprinfo, double base, double end)
{
    if (curves.curvePlanList.GetCount() == 0)
    {
        curves.CheckPlanOverlaps(base, end, aprinfo);
        curves.curvePlanList.isDefault = true;
        curves.zlPlanList.isDefault = true;
        curves.zlRichList.isDefault = true;
    }
    if (curves.curveLevelList.GetCount() == 0)
    {
        curves.CheckLevelOverlaps(base, end, aprinfo);
        curves.curveLevelList.isDefault = true;
        curves.zlLevelList.isDefault = true;
    }
    VAprinfoWidthRecord width = MakeRecord<VAprinfoWidthRecord>(base, end);
    width.Radius = 50000;
    width.width_begin = 1520;
    width.width_end = 1520;
    AddDefault(curves.widthList, width);
    if (curves.threadList.GetCount() == 0)
    {
        ReplaceRecords(curves.threadList, aprinfo.threadStraightList.GetItems());
        curves.threadList.isDefault = aprinfo.threadStraightList.isDefault;
    }
}

} // namespace

void VAprinfo::FillDefaults()
{
    if (kmList.GetCount() == 0)
        return;
    for (std::uint64_t i = 0; i < kmList.GetCount(); ++i)
    {
        VAprinfoKmRecord& km = kmList.GetItem(i);
        if (km.pk.empty())
            km.FillPk();
    }

    const double a = absCoordBase;
    const double b = absCoordEnd;
    AddDefault(nwidthStraightList, CoveringIndex<VAprinfoIndexRecord>(a, b, 1520));
    AddDefault(nlevelStraightList, CoveringIndex<VAprinfoIndexRecord>(a, b, 0));
    AddDefault(wobLeftList, MakeRecord<VAprinfoWobRecord>(a, b));
    AddDefault(wobRightList, MakeRecord<VAprinfoWobRecord>(a, b));
    VAprinfoPntRecord stage = MakeRecord<VAprinfoPntRecord>(a, b);
    stage.axis = (a + b) * 0.5;
    AddDefault(pntList, stage);
    VAprinfoDistRecord distance = MakeRecord<VAprinfoDistRecord>(a, b);
    distance.pchCode = L"0";
    AddDefault(pchList, distance);
    AddDefault(divisionList, MakeRecord<VAprinfoDivisionRecord>(a, b));
    if (speedList.GetCount() == 0)
        speedStatus = 0;
    AddDefault(speedList, MakeRecord<VAprinfoSpeedRecord>(a, b));
    AddDefault(speedExpList, MakeRecord<VAprinfoSpeedRecord>(a, b));
    AddDefault(speedProjList, MakeRecord<VAprinfoSpeedRecord>(a, b));
    AddDefault(speedTmpList, MakeRecord<VAprinfoTempSpeedRecord>(a, b));
    VAprinfoSpalaRecord sleepers = CoveringIndex<VAprinfoSpalaRecord>(a, b, 2);
    sleepers.value_original = 2;
    AddDefault(spalaList, sleepers);
    AddDefault(bridgeList, CoveringIndex<VAprinfoIndexRecord>(a, b, 0));
    AddDefault(tonnelList, CoveringIndex<VAprinfoIndexRecord>(a, b, 0));

    if (wayCatList.GetCount() == 0)
    {
        for (const VAprinfoDistRecord& record : pchList.GetItems())
            wayCatList.Add(CoveringIndex<VAprinfoIndexRecord>(
                record.base, record.end, WayCategory(GetMaxSpeed(SPEED_PASSENGER, record.base, record.end))));
        wayCatList.isDefault = true;
    }

    AddDefault(holeList, CoveringIndex<VAprinfoIndexRecord>(a, b, 36));
    AddDefault(switchList, MakeRecord<VAprinfoSwitchRecord>(a, b));
    AddDefault(routeList, MakeRecord<VAprinfoBasicRecord>(a, b));
    AddDefault(threadStraightList, CoveringIndex<VAprinfoIndexRecord>(a, b, 1));

    FillCurveDefaults(crvPassport, *this, a, b);
    FillCurveDefaults(crvFact, *this, a, b);

    AddDefault(chrouteList, CoveringIndex<VAprinfoIndexRecord>(a, b, 0));
    for (auto& entry : checkSections)
        AddDefault(entry.second, MakeRecord<VAprinfoControlAreaRecord>(a, b));

    AddDefault(repairList, MakeRecord<VAprinfoRepairRecord>(a, b));
    AddDefault(testrunList, MakeRecord<VAprinfoTestrunRecord>(a, b));
    VAprinfoRailRecord rails = CoveringIndex<VAprinfoRailRecord>(a, b, 2);
    rails.descr = L"р65";
    rails.head = 75;
    AddDefault(railsType, rails);
    VAprinfoIndexDescrRecord fastening = CoveringIndex<VAprinfoIndexDescrRecord>(a, b, 1);
    fastening.descr = L"К2";
    AddDefault(railsBrace, fastening);
    AddDefault(chamJointList, CoveringIndex<VAprinfoChamJointRecord>(a, b, 0));
    AddDefault(trafficList, MakeRecord<VAprinfoTrafficRecord>(a, b));
    AddDefault(wayClassList, CoveringIndex<VAprinfoIndexRecord>(a, b, 0));
    AddDefault(subgradeList, MakeRecord<VAprinfoObjectDescrRecord>(a, b));

    MarkDefault(insJointList);
    MarkDefault(crossingList);
    MarkDefault(profList);
    MarkDefault(rfidList);
    MarkDefault(gnssList);
}

bool VAprinfo::MakeManual(double a, double b, std::int32_t firstKm)
{
    if (!std::isfinite(a) || !std::isfinite(b) || a > b)
        return false;
    // The kms are laid out first, so that a range whose km numbers would not fit, or too far out
    // for a step of one km to move on, leaves the container as it was.
    std::vector<VAprinfoKmRecord> kms;
    const double count = std::ceil((b - a) / ManualKmLength);
    if (static_cast<double>(firstKm) + count - 1 > std::numeric_limits<std::int32_t>::max())
        return false;
    for (double base = a; b > base;)
    {
        const bool whole = b - base > ManualKmLength;
        const double end = whole ? base + ManualKmLength : b;
        if (!(end > base))
            return false;
        VAprinfoKmRecord km(firstKm + static_cast<std::int32_t>(kms.size()), base, end);
        km.len = static_cast<float>(whole ? ManualKmLength : b - base);
        kms.push_back(km);
        base = end;
    }

    absCoordBase = a;
    absCoordEnd = b;
    for (const VAprinfoKmRecord& km : kms)
        kmList.Add(km);
    VAprinfoSpeedRecord speeds = MakeRecord<VAprinfoSpeedRecord>(a, b);
    speeds.spd = VSpeeds(ManualSpeed, ManualSpeed, ManualSpeed);
    speedList.Add(speeds);
    FillDefaults();
    loadMode = Manual;
    message.clear();
    return true;
}
