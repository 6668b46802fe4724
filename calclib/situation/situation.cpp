#include "calclib/situation/situation.h"

#include "calclib/derived/speedbase.h"
#include "calclib/options/detectoptions.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/log/log.h"
#include "baselib/math/angle.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/meanwindow.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cmath>

namespace {

// The cached lookups take the record holding x, the end excluded for kms and divisions.
auto HalfOpen(double x)
{
    return [x](const VAprinfoBasicRecord& record) { return record.base <= x && x < record.end; };
}

auto Closed(double x)
{
    return [x](const VAprinfoBasicRecord& record) { return record.base <= x && x <= record.end; };
}

// The curves with the values of their marks times the car side factor.
template <class Curve>
std::vector<Curve> OnCarSides(std::vector<Curve> curves, std::int32_t factor)
{
    if (factor < 0)
        for (Curve& curve : curves)
            for (VAprinfoCrvLabel& mark : curve.label)
                mark.value = -mark.value;
    return curves;
}

} // namespace

VSituation::VSituation() = default;

VSituation::VSituation(const VAprinfo& source)
{
    Update(source);
}

VSituation::VSituation(const VSituation& other)
{
    *this = other;
}

VSituation& VSituation::operator=(const VSituation& other)
{
    if (this == &other)
        return *this;
    carNumber = other.carNumber;
    vpsVendor = other.vpsVendor;
    vpsModel = other.vpsModel;
    aprinfo = other.aprinfo;
    hasSpeeds = other.hasSpeeds;
    carOrientation = other.carOrientation;
    moveDirection = other.moveDirection;
    rideTimeBase = other.rideTimeBase;
    rideStartTime = other.rideStartTime;
    trailType = other.trailType;
    carSideFactor = other.carSideFactor;
    tripFolder = other.tripFolder;
    logName = other.logName;
    kmCache = other.kmCache;
    divisionCache = other.divisionCache;
    speedCache = other.speedCache;
    overrideSpeeds = other.overrideSpeeds;
    zones = other.zones;
    switches = other.switches;
    chamJoints = other.chamJoints;
    insJoints = other.insJoints;
    correctedJoints = other.correctedJoints;
    measuredJointsLeft = other.measuredJointsLeft;
    measuredJointsRight = other.measuredJointsRight;
    crossings = other.crossings;
    bridges = other.bridges;
    tunnels = other.tunnels;
    gnssPoints = other.gnssPoints;
    correctionNotes = other.correctionNotes;
    passportLevelLine = other.passportLevelLine;
    passportPlanLine = other.passportPlanLine;
    gaugeNormLine = other.gaugeNormLine;
    wearNormLine = other.wearNormLine;
    workLevelLine = other.workLevelLine;
    workPlanLine = other.workPlanLine;
    markers = other.markers;
    std::scoped_lock guard(pkSpeedsLock, other.pkSpeedsLock);
    pkSpeeds = other.pkSpeeds;
    return *this;
}

void VSituation::Update(const VAprinfo& source)
{
    aprinfo = std::make_shared<const VAprinfo>(source);
    hasSpeeds = aprinfo->HasSpeeds();
    kmCache.Assign(aprinfo->GetSectionKmList());
    divisionCache.Assign(aprinfo->GetSectionDivisions());
    speedCache.Assign(aprinfo->GetSpeedList(aprinfo->absCoordBase, aprinfo->absCoordEnd, false));
    markers.assign(aprinfo->markers_passport.GetItems().begin(), aprinfo->markers_passport.GetItems().end());
    markers.insert(markers.end(), aprinfo->markers.GetItems().begin(), aprinfo->markers.GetItems().end());
    switches.Assign(aprinfo->GetSectionSwitches());
    {
        std::lock_guard<std::mutex> guard(pkSpeedsLock);
        pkSpeeds.clear();
    }
    chamJoints = aprinfo->GetSectionChamJointList();
    insJoints = aprinfo->GetSectionInsJointList();
    crossings = aprinfo->GetSectionCrossingList();
    bridges = aprinfo->GetBridgeList(aprinfo->absCoordBase, aprinfo->absCoordEnd, true);
    tunnels = aprinfo->GetTunnelList(aprinfo->absCoordBase, aprinfo->absCoordEnd, true);
    gnssPoints = aprinfo->GetSectionGnssList();
    const auto planCurves = source.GetSectionPassportPlanCurves();
    const auto levelCurves = source.GetSectionPassportLevelCurves();
    const auto widths = source.GetSectionPassportWidth();
    passportPlanLine = VZeroLine(planCurves, true);
    passportLevelLine = VZeroLine(levelCurves, true);
    gaugeNormLine = VZeroLine(widths, 1520, &VAprinfoWidthRecord::width_begin, &VAprinfoWidthRecord::width_end);
    wearNormLine = VZeroLine(widths, 0, &VAprinfoWidthRecord::wear_begin, &VAprinfoWidthRecord::wear_end);
    VLogStream(LOG_LEVEL_DEBUG) << L"Источник кривых: " << source.crvPassport.dataSource;
    MakeWorkLines(planCurves, levelCurves);
}

void VSituation::SetCarSideFactor(std::int32_t factor)
{
    if (factor == carSideFactor)
        return;
    carSideFactor = factor;
    MakeWorkLines(aprinfo->GetSectionPassportPlanCurves(), aprinfo->GetSectionPassportLevelCurves());
}

void VSituation::MakeWorkLines(const std::vector<VAprinfoPlanCurve>& planCurves,
                               const std::vector<VAprinfoLevelCurve>& levelCurves)
{
    const std::vector<VAprinfoPlanCurve> plan = OnCarSides(planCurves, carSideFactor);
    const std::vector<VAprinfoLevelCurve> level = OnCarSides(levelCurves, carSideFactor);
    if (DetectOptions().IsInstruction436())
    {
        workPlanLine = VZeroLine(plan, std::make_shared<VZeroLineTraitsPlan>(true));
        workLevelLine = VZeroLine(level, plan, std::make_shared<VZeroLineTraitsLevel>());
    }
    else
    {
        workPlanLine = VZeroLine(plan, false);
        workLevelLine = VZeroLine(level, false);
    }
}

VWayCoord VSituation::GetRealCoord(double x) const { return aprinfo->GetRealCoord(x); }

VAprinfoKmRecord VSituation::GetKmRecord(double km) const
{
    return aprinfo->GetKmRecord(static_cast<std::int32_t>(std::trunc(km)));
}

VAprinfoKmRecord VSituation::FindNearestKm(double x) const
{
    const VAprinfoKmRecord* best = nullptr;
    double bestDistance = 0;
    for (const VAprinfoKmRecord& km : kmCache.GetRecords())
    {
        const double distance = std::fabs(km.base - x);
        if (best == nullptr || distance < bestDistance)
        {
            best = &km;
            bestDistance = distance;
        }
    }
    return best != nullptr ? *best : VAprinfoKmRecord();
}

VAprinfoKmRecord VSituation::FindKmByGnss(double latitude, double longitude) const
{
    // Labels within this many metres identify the km.
    constexpr double LABEL_RANGE = 100;
    const VAprinfoGNSSLabel* nearest = nullptr;
    double nearestDistance = 0;
    for (const VAprinfoGNSSLabel& label : gnssPoints)
    {
        const double distance = std::hypot(DegreesToRadians(label.latitude) - latitude,
                                           DegreesToRadians(label.longitude) - longitude);
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = &label;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr ||
        GreatCircleDistance(latitude, longitude, DegreesToRadians(nearest->latitude),
                            DegreesToRadians(nearest->longitude)) >= LABEL_RANGE)
        return VAprinfoKmRecord();
    return FindNearestKm(nearest->coord);
}

std::int32_t VSituation::GetKmNum(double x) const { return kmCache.Find(HalfOpen(x)).km; }

std::uint64_t VSituation::GetKmIndex(double x) const { return kmCache.FindIndex(HalfOpen(x)); }

std::uint64_t VSituation::GetDivisionIndex(double x) const { return divisionCache.FindIndex(HalfOpen(x)); }

std::uint64_t VSituation::GetAdminIndex(double x) const
{
    constexpr std::uint64_t none = VSituationCache<VAprinfoKmRecord>::NotFound;
    const std::uint64_t km = GetKmIndex(x);
    if (HasSpeedStatus4())
        return km;
    const std::uint64_t division = GetDivisionIndex(x);
    if (km == none || division == none)
        return none;
    return (division << 32) | (km & 0xFFFFFFFFu);
}

std::wstring VSituation::GetDistantionType(double x) const
{
    const auto& record = divisionCache.Find(HalfOpen(x));
    return record.pchCode.empty() && !record.IsPresent() ? std::wstring() : record.distType;
}

std::wstring VSituation::GetPchNum(double x) const { return divisionCache.Find(HalfOpen(x)).pchCode; }

std::wstring VSituation::GetPchuNum(double x) const { return divisionCache.Find(HalfOpen(x)).pchuCode; }

std::wstring VSituation::GetAdminSectionPostfix(double x) const
{
    const std::int32_t km = GetKmNum(x);
    const VAprinfoDivisionRecord division = divisionCache.Find(HalfOpen(x));
    std::wstring text = (boost::wformat(L"Км-%|04|") % km).str();
    if (!division.pchCode.empty())
        text += L"_" + division.distType + L"-" + division.pchCode;
    if (division.IsPresent())
    {
        text += L"_ПЧУ-" + division.pchuCode + L"_ПД-" + division.pdCode;
        if (!division.pdbCode.empty())
            text += L"_ПДБ-" + division.pdbCode;
    }
    return text;
}

std::wstring VSituation::GetAdminSectionString(double x) const
{
    const std::int32_t km = GetKmNum(x);
    const VAprinfoDivisionRecord division = divisionCache.Find(HalfOpen(x));
    return L"Км: " + std::to_wstring(km) + L", " +
           (division.pchCode.empty() ? std::wstring(L"Выход за пределы направления") : division.GetFullName(L"/"));
}

VPicket VSituation::GetPk(double x) const { return aprinfo->GetPk(x); }

std::wstring VSituation::GetPntName(double x) const { return aprinfo->GetPntName(x, 1, false); }

std::wstring VSituation::GetRoadCode(double x) const { return aprinfo->GetRoadCode(x); }

std::wstring VSituation::GetRoadName(double x) const { return aprinfo->GetRoadName(x); }

const std::wstring& VSituation::GetDirCode() const { return aprinfo->GetDirCode(); }

const std::wstring& VSituation::GetWayName() const { return aprinfo->GetWayName(); }

std::wstring VSituation::GetDistancesText() const
{
    const std::wstring text = aprinfo->GetDistancesText();
    return text.empty() ? aprinfo->dateComp.FormatDate() : text;
}

VTime VSituation::GetDateRide() const { return aprinfo->dateRide; }

bool VSituation::IsInsideDirection(double x) const { return aprinfo->IsInsideDirection(x); }

bool VSituation::HasSpeedStatus4() const { return aprinfo->speedStatus == 4; }

VSpeeds VSituation::GetSpeeds(double x) const
{
    if (overrideSpeeds)
        return *overrideSpeeds;
    return speedCache.Find(Closed(x)).spd;
}

std::int32_t VSituation::GetSpeed(double x, VSpeedCategory category) const
{
    if (overrideSpeeds)
        return overrideSpeeds->GetSpeed(category);
    return aprinfo->GetSpeed(category, x);
}

VSpeeds VSituation::GetTempSpeeds(double x) const { return aprinfo->GetTempSpeeds(x); }

std::int32_t VSituation::GetTempSpeedReason(double x) const { return aprinfo->GetTempSpeedReason(x); }

std::int32_t VSituation::GetTempSpeedReasonGroup(double x) const
{
    const std::int32_t reason = GetTempSpeedReason(x);
    return reason >= 9 && reason <= 12 ? reason - 8 : 0;
}

template <class Better>
VSpeeds VSituation::SpeedsInRange(double a, double b, Better better) const
{
    const double lower = std::min(a, b);
    const double upper = std::max(a, b);
    const std::vector<VAprinfoSpeedRecord>& sectionSpeeds = speedCache.GetRecords();
    const auto first = std::partition_point(sectionSpeeds.begin(), sectionSpeeds.end(),
                                            [lower](const VAprinfoSpeedRecord& r) { return r.end <= lower; });
    auto last = std::partition_point(first, sectionSpeeds.end(),
                                     [upper](const VAprinfoSpeedRecord& r) { return r.base < upper; });
    // Nothing overlaps: the first record after the interval answers.
    if (first == last && last != sectionSpeeds.end())
        ++last;
    VSpeeds result;
    for (VSpeedCategory category : AllSpeedCategories())
    {
        auto chosen = last;
        for (auto record = first; record != last; ++record)
            if (chosen == last || better(record->spd.GetSpeed(category), chosen->spd.GetSpeed(category)))
                chosen = record;
        if (chosen != last)
            result.SetSpeed(category, chosen->spd.GetSpeed(category));
    }
    return result;
}

VSpeeds VSituation::GetSpeedsInRange(double a, double b) const
{
    if (overrideSpeeds)
        return *overrideSpeeds;
    return SpeedsInRange(a, b, std::greater<std::int32_t>());
}

VSpeeds VSituation::GetMinSpeedsInRange(double a, double b) const
{
    return SpeedsInRange(a, b, std::less<std::int32_t>());
}

VSpeeds VSituation::GetMaxSpeeds() const
{
    if (overrideSpeeds)
        return *overrideSpeeds;
    return aprinfo->GetMaxSpeeds(aprinfo->absCoordBase, aprinfo->absCoordEnd);
}

VSpeeds VSituation::GetPkSpeeds(double x) const
{
    if (overrideSpeeds)
        return *overrideSpeeds;
    const VPicket picket = aprinfo->GetPk(x);
    std::lock_guard<std::mutex> guard(pkSpeedsLock);
    const auto key = std::make_pair(picket.km, picket.pk);
    auto found = pkSpeeds.find(key);
    if (found == pkSpeeds.end())
        found = pkSpeeds.emplace(key, aprinfo->GetMaxSpeeds(picket.base, picket.end)).first;
    return found->second;
}

std::set<VSpeedCategory> VSituation::GetSetCategories(double a, double b) const
{
    const VSpeeds speeds = GetSpeedsInRange(a, b);
    std::set<VSpeedCategory> categories;
    for (VSpeedCategory category : AllSpeedCategories())
        if (category != 2 && category != 3 && speeds.GetSpeed(category) != NoSpeed)
            categories.insert(category);
    return categories;
}

bool VSituation::IsHighSpeed(const VInterval& range) const
{
    return GetSpeedsInRange(range.lower, range.upper).GetMaxSpeed() > 140;
}

std::vector<VAprinfoSpeedRecord> VSituation::GetSpeedList(double a, double b) const
{
    return aprinfo->GetSpeedList(a, b, false);
}

std::vector<VAprinfoTempSpeedRecord> VSituation::GetTempSpeedList(double a, double b) const
{
    return aprinfo->GetTempSpeedList(a, b, false);
}

template <class SpeedOf>
double VSituation::HalfAnpBase(double x, SpeedOf speedOf) const
{
    return GetBaseAt(ANP_BASE(), [&](double p) { return speedOf(GetSpeeds(p)); }, x) / 2;
}

double VSituation::GetHalfAnpBase(double x) const
{
    return HalfAnpBase(x, [](const VSpeeds& speeds) { return speeds.GetMaxSpeed(); });
}

double VSituation::GetHalfAnpBaseBySpeed(double x) const
{
    return HalfAnpBase(x, [](const VSpeeds& speeds) { return speeds.GetBaseSpeed(); });
}

double VSituation::GetRadius(double x) const
{
    if (!IsOutsideZones(x))
        return std::floor(RadiusToCurvature(RichToCurvature(workPlanLine.GetMaxValue(x))) + 0.5);
    return GetPassportRadius(x);
}

double VSituation::GetPassportRadius(double x) const
{
    const double curvature = RichToCurvatureByChord(passportPlanLine.GetMaxValue(x), 17.4, 4.1);
    return std::floor(std::fabs(RadiusToCurvature(curvature)) + 0.5);
}

double VSituation::GetZeroLineRadius(double x) const
{
    return std::floor(RadiusToCurvature(RichToCurvature(workPlanLine.GetMaxValue(x))) + 0.5);
}

double VSituation::GetPlanCurvature(double x) const { return RichToCurvature(workPlanLine.GetValue(x)); }

double VSituation::GetPlanZeroLine(double x) const { return workPlanLine.GetValue(x); }

double VSituation::GetPassportPlanValue(double x) const { return passportPlanLine.GetValue(x); }

double VSituation::GetWorkLevelValue(double x) const { return workLevelLine.GetValue(x); }

double VSituation::GetLevelMaxValue(double x) const
{
    return IsOutsideZones(x) ? GetPassportLevelMaxValue(x) : GetWorkLevelMaxValue(x);
}

double VSituation::GetPassportLevelMaxValue(double x) const
{
    return std::floor(passportLevelLine.GetMaxValue(x) + 0.5);
}

double VSituation::GetWorkLevelMaxValue(double x) const { return std::floor(workLevelLine.GetMaxValue(x) + 0.5); }

double VSituation::LevelNorm(double x, const VZeroLine& line, std::int32_t normSide) const
{
    const double v = line.GetValue(x);
    // The straight norm, dropped where the curve elevates the other way (0 counts as positive).
    // A zero norm stays 0 whatever the line does there, so the line is looked up only for a
    // norm that is not.
    const auto dropped = [](double norm, double value) {
        return value != 0 && (value < 0) != (norm < 0) ? 0.0 : norm;
    };
    const auto norm = [&](double p) -> double {
        const std::int32_t level = normSide * aprinfo->GetNormLevel(p);
        return level == 0 ? 0.0 : dropped(level, line.GetValue(p));
    };
    const std::int32_t here = normSide * aprinfo->GetNormLevel(x);
    double r = here == 0 ? 0.0 : dropped(here, v);
    if (norm(x - 10) != norm(x + 10))
    {
        // Where the norm changes nearby, its mean over the stretch.
        VMeanWindow window;
        window.Put(r);
        for (int step = 1; step <= 20; ++step)
        {
            window.Put(norm(x + step * 0.5));
            window.Put(norm(x - step * 0.5));
        }
        r = window.GetMean();
    }
    return std::min(r, 0.0) <= v && v <= std::max(r, 0.0) ? r : v;
}

double VSituation::GetNormWidth(double x) const
{
    double g = aprinfo->GetNormWidth(x);
    if (aprinfo->GetNormWidth(x - 5) != aprinfo->GetNormWidth(x + 5))
    {
        VMeanWindow window;
        for (int d = -5; d <= 5; ++d)
            window.Put(aprinfo->GetNormWidth(x + d));
        g = window.GetMean();
    }
    return std::max(g, gaugeNormLine.GetValue(x));
}

double VSituation::GetNormWidthMax(double x) const
{
    return std::max(gaugeNormLine.GetMaxValue(x), static_cast<double>(aprinfo->GetNormWidth(x)));
}

double VSituation::GetNormWidthMin(double x) const
{
    return std::max(gaugeNormLine.GetMinValue(x), static_cast<double>(aprinfo->GetNormWidth(x)));
}

double VSituation::GetNormWear(double x) const
{
    return std::floor(wearNormLine.GetValue(passportPlanLine.GetMaxPoint(x).x) + 0.5);
}

bool VSituation::IsStandardGauge(double x) const
{
    const std::int32_t sleepers = aprinfo->GetSpala(x);
    return (sleepers == 1 || (sleepers == 3 && DetectOptions().IsInstruction617())) &&
           gaugeNormLine.GetValue(x) == 1520;
}

std::int32_t VSituation::GetRichSide(double x) const
{
    if (!IsInsideDirection(x))
        return 0;
    const double value = workPlanLine.GetValue(x);
    if (value > 0)
        return -1;
    if (value < 0)
        return 1;
    return carSideFactor * aprinfo->GetStraightThread(x);
}

bool VSituation::IsPrjRestricted(double x) const
{
    return IsPrjEnabled() && PrjRule(x, GetSpeeds(x), GetRadius(x));
}

bool VSituation::IsPrjRestricted(double x, const VSpeeds& speeds, double radius) const
{
    return IsPrjEnabled() && PrjRule(x, speeds, radius);
}

bool VSituation::PrjRule(double x, const VSpeeds& speeds, double radius) const
{
    const std::int32_t sleepers = GetSpalaType(x);
    return speeds.GetSpeed(2) > 60 && radius <= (sleepers == 2 ? 850 : 650);
}

bool VSituation::IsPrjEnabled()
{
    // Looked up by its hash: the checks ask for every half-wave, and a key text would be built
    // and hashed each time.
    static const std::uint64_t key = HashWString(L"ENABLE_PRJ");
    const VDetectOptions& options = DetectOptions();
    return !options.IsInstruction436() && !options.GetOptionByHash(key).IsNo();
}

std::vector<VAprinfoPlanCurve> VSituation::GetPassportPlanCurves(double a, double b) const
{
    return aprinfo->GetPassportPlanCurves(a, b);
}

std::int32_t VSituation::GetRailsType(double x) const { return aprinfo->GetRailsType(x); }

std::vector<VAprinfoRailRecord> VSituation::GetRailsTypeList(double a, double b) const
{
    return aprinfo->GetRailsTypeList(a, b, true);
}

std::int32_t VSituation::GetSpalaType(double x) const
{
    if (!IsInsideDirection(x))
        return -1;
    const std::int32_t type = aprinfo->GetSpala(x);
    return type == 3 && !DetectOptions().IsInstruction617() ? 0 : type;
}

std::int32_t VSituation::GetHoleDiameter(double x) const { return aprinfo->GetHoleDiameter(x); }

bool VSituation::IsOnLongStructure(double x) const
{
    return (aprinfo->GetBridge(x) != 0 && aprinfo->GetBridgeLength(x) >= 25) ||
           (aprinfo->GetTunnel(x) != 0 && aprinfo->GetTunnelLength(x) >= 25);
}

std::int32_t VSituation::GetWayClass(double x) const
{
    const std::int64_t index = aprinfo->wayClassList.FindIndex(x);
    return index < 0 ? -1 : aprinfo->wayClassList.GetItem(index).value;
}

std::int32_t VSituation::GetSubgradeMark(double x) const
{
    const std::int64_t index = aprinfo->GetSubgradeIndex(x);
    return index < 0 ? 0 : aprinfo->subgradeList.GetItem(index).isThere;
}

std::int32_t VSituation::GetSubgradeIndex(double x) const
{
    return static_cast<std::int32_t>(aprinfo->GetSubgradeIndex(x));
}

std::vector<VAprinfoObjectDescrRecord> VSituation::GetSubgrades(double a, double b) const
{
    return aprinfo->GetSubgradeList(a, b);
}

std::vector<VAprinfoDivisionRecord> VSituation::GetDivisions(double a, double b) const
{
    return aprinfo->GetDivisionList(a, b, false);
}

std::vector<VAprinfoPntRecord> VSituation::GetPntList(double a, double b) const { return aprinfo->GetPntList(a, b); }

std::vector<VAprinfoRepairRecord> VSituation::GetRepairs(double a, double b) const
{
    return aprinfo->GetRepairList(a, b, true);
}

std::vector<VAprinfoTestrunRecord> VSituation::GetTestruns(double a, double b) const
{
    return aprinfo->GetTestrunList(a, b);
}

bool VSituation::HasWob(double x, std::int32_t side) const
{
    if (side == -1)
        return aprinfo->HasWobLeft(x);
    return side == 1 && aprinfo->HasWobRight(x);
}

std::vector<VAprinfoWobRecord> VSituation::GetWobs(double a, double b, std::int32_t side) const
{
    return side == -1 ? aprinfo->GetWobLeftList(a, b) : aprinfo->GetWobRightList(a, b);
}

float VSituation::GetCheckSectionMeanWidth(std::int32_t type, double x) const
{
    return IsInCheckSection(type, x) ? aprinfo->GetCheckSectionMo(type, x) : 0.0f;
}

float VSituation::GetCheckSectionSkoWidth(std::int32_t type, double x) const
{
    return IsInCheckSection(type, x) ? aprinfo->GetCheckSectionSko(type, x) : 0.0f;
}

bool VSituation::IsInCheckSection(std::int32_t type, double x) const { return aprinfo->IsCheckSection(type, x); }

std::vector<VAprinfoBasicLabel> VSituation::GetInsulatedJoints(const VInterval& range) const
{
    std::vector<VAprinfoBasicLabel> joints;
    std::copy_if(insJoints.begin(), insJoints.end(), std::back_inserter(joints),
                 [&range](const VAprinfoBasicLabel& joint) { return range.Contains(joint.coord); });
    return joints;
}

bool VSituation::IsNearInsulatedJoint(const VInterval& range) const
{
    const VInterval widened(range.lower - 6, range.upper + 6, range.lowerInclusive, range.upperInclusive);
    return std::any_of(insJoints.begin(), insJoints.end(),
                       [&widened](const VAprinfoBasicLabel& joint) { return widened.Contains(joint.coord); });
}

bool VSituation::IsNearChamJoint(const VInterval& range) const
{
    // The list covers the section with records of value 0 between the joints: those are no joints.
    const VInterval widened(range.lower - 10, range.upper + 10, true, true);
    return std::any_of(chamJoints.begin(), chamJoints.end(), [&widened](const VAprinfoChamJointRecord& joint) {
        return joint.value != 0 && widened.Intersects(VInterval(joint.base, joint.end, true, true));
    });
}

bool VSituation::IsOutsideZones(double x) const { return !FindZone(x).second; }

std::pair<std::size_t, bool> VSituation::FindZone(double x) const
{
    const auto zone = std::find_if(zones.begin(), zones.end(), [x](const VInterval& z) { return z.Contains(x); });
    if (zone == zones.end())
        return {zones.empty() ? 0 : zones.size() - 1, false};
    return {static_cast<std::size_t>(zone - zones.begin()), true};
}

std::int32_t VSituation::GetRampedSpeed(VSpeedCategory category, double x) const
{
    if (overrideSpeeds)
        return overrideSpeeds->GetSpeed(category);
    return aprinfo->GetSpeedWithTransitions(category, x);
}

double VSituation::GetP50Correction(double x) const
{
    // Looked up by its hash: the wear channels ask for every frame.
    static const std::uint64_t key = HashWString(L"USE_P50_CORRECTION");
    if (!DetectOptions().GetOptionByHash(key).IsYes())
        return 0;
    const std::int32_t type = GetRailsType(x);
    return type == 4 ? 3 : type == 5 ? 5 : 0;
}

double VSituation::GetPlanRadius(double x) const
{
    const double curvature = RichToCurvatureByChord(GetPlanZeroLine(x), 17.4, 4.1);
    return std::floor(std::fabs(RadiusToCurvature(curvature)) + 0.5);
}

VSpeeds VSituation::GetTempSpeedsInRange(double a, double b) const
{
    return aprinfo->GetMinTempSpeeds(a, b);
}


VSituation& CurrentSituation()
{
    return VSingleton<VSituation>::Instance();
}

VSituation& CheckedCurrentSituation()
{
    return VSingleton<VSituation>::CheckInitialized(CurrentSituation());
}

void InstallSituation(const VAprinfo& source)
{
    VSituation& current = CurrentSituation();
    current = VSituation(source);
    current.SetLoaded(true);
}
