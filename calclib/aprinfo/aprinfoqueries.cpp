/*
 * Answers questions about a way at one coordinate or over a range, reading the record lists held
 * by VAprinfo. Point queries go through RecordAt, which finds the record holding x, and fall back
 * to a fixed value when there is none. Range queries either fold the overlapping records into one
 * number or return copies of them, and the section variants pass absCoordBase and absCoordEnd as
 * the range. The lookups need lists in ascending order of base, or of coord for labels. Apart from
 * SetExitPoint, which rebuilds chrouteList, the methods here are const.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returned as ordinary text by the name queries, so a caller that has to tell a miss from a name
// should ask IsInsideDirection for the pchList queries.
const wchar_t* const OutsideDirection = L"Выход за пределы направления";
// The answer of GetPassportRadius when no curve record holds x or no pair of its marks encloses x.
constexpr float NoPassportRadius = 50000;
// Start value of the minimum in GetWayCategory, hence also its answer for a range without records
// and the upper limit of its result.
constexpr std::int32_t LowestWayCategory = 7;
// A ramp between speed zones changes the speed by at least this much per metre, km/h.
constexpr double MinSpeedSlope = 0.5;

// The record holding x, nullptr when none does.
template <class T>
const T* RecordAt(const VAprinfoParameter<T>& list, double x)
{
    // The pointer refers to the list's own storage, so it must not be kept across a change of the
    // list. A coordinate in a gap, outside the list or NaN gives nullptr.
    const std::int64_t index = list.FindIndex(x);
    return index < 0 ? nullptr : &list.GetItems()[static_cast<std::size_t>(index)];
}

// A field of the record holding x, or `none`.
template <class T, class Result, class Field>
Result ValueAt(const VAprinfoParameter<T>& list, double x, Result none, Field field)
{
    // The type of `none` fixes the result type, which is why callers write 0u or std::int64_t{0}.
    // The value is returned by copy and does not depend on the list afterwards.
    const T* record = RecordAt(list, x);
    return record ? static_cast<Result>(std::invoke(field, *record)) : none;
}

// Records overlapping the open interval (a, b), so one that merely touches a or b is left out.
// Without clip they keep their full extent and may reach beyond the range.
template <class T>
std::vector<T> RangeOf(const VAprinfoParameter<T>& list, double a, double b, bool clip)
{
    return list.GetRange(a, b, clip);
}

// Like RangeOf, but the record type itself decides through IsPresent what counts as an object; T
// has to provide that member.
template <class T>
std::vector<T> PresentOf(const VAprinfoParameter<T>& list, double a, double b, bool clip)
{
    return list.GetRange(a, b, &T::IsPresent, clip);
}

// The larger speed; -1 only when both are not set.
std::int32_t MaxOf(std::int32_t running, std::int32_t speed)
{
    // A plain maximum is enough because the unset speed, -1, lies below the set ones.
    return std::max(running, speed);
}

// The smaller set speed; -1 only when both are not set.
std::int32_t MinOf(std::int32_t running, std::int32_t speed)
{
    // An unset speed has to be skipped explicitly, or -1 would win every minimum. Folding -1, 80,
    // -1, 60 from the left gives 60.
    if (!IsSpeedSet(speed))
        return running;
    return IsSpeedSet(running) ? std::min(running, speed) : speed;
}

// The speeds of a category over the records overlapping (a, b), folded from -1.
template <class T, class Fold>
std::int32_t FoldSpeeds(const VAprinfoParameter<T>& list, VRecordLayout layout, VSpeedCategory category, double a,
                        double b, Fold fold)
{
    // NoSpeed is neutral for both MaxOf and MinOf, so it remains when nothing overlaps or no
    // overlapping record sets the category. With a = b the query finds a record that strictly
    // contains the point, but none at a boundary between two records.
    std::int32_t result = NoSpeed;
    list.ForEachOverlapping(a, b, false, layout,
                            [&](const T& record) { result = fold(result, record.spd.GetSpeed(category)); });
    return result;
}

template <class Query, class Fold>
std::int32_t FoldCategories(const VSpeedCategorySet& categories, Query query, Fold fold)
{
    // An empty set of categories gives NoSpeed.
    std::int32_t result = NoSpeed;
    for (VSpeedCategory category : categories)
        result = fold(result, query(category));
    return result;
}

template <class Query>
VSpeeds SpeedsOfAllCategories(Query query)
{
    // The query runs once per category, so a range query walks its records again for each of them.
    VSpeeds result;
    for (VSpeedCategory category : AllSpeedCategories())
        result.SetSpeed(category, query(category));
    return result;
}

// The radius element a mark segment of the curve refers to; throws when the curve lacks it.
const VAprinfoPlanRadius& RadiusElement(const VAprinfoPlanCurve& curve, std::size_t i)
{
    // This also covers a caller that passes radius.size() - 1 for an empty list: the unsigned
    // value wraps to a huge index and the exception is thrown.
    if (i >= curve.radius.size())
        throw VSimpleException(L"Выход за пределы массива", L"", V_SOURCE);
    return curve.radius[i];
}

// The distance in km with as many decimals as a reader needs: none above 5 km, one above 1 km.
std::wstring DistanceText(double km)
{
    std::wostringstream text;
    // The classic locale fixes the decimal point whatever the global locale is. Examples: 7.4
    // gives 7, 2.34 gives 2.3 and 0.456 gives 0.46; exactly 5 still gets one decimal and exactly 1
    // gets two.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(km > 5 ? 0 : km > 1 ? 1 : 2) << km;
    return text.str();
}

bool IsCurveZeroLineType(std::int32_t zlType)
{
    // The type queries answer 0 where no record holds x, so such a point does not count as lying
    // on a curve.
    return zlType == 2 || zlType == 3 || zlType == 4;
}

// Length of the whole record holding x, not the distance left from x. The value of the record is
// not looked at, so a record with code 0 yields its length too.
double LengthAt(const VAprinfoParameter<VAprinfoIndexRecord>& list, double x)
{
    const VAprinfoIndexRecord* record = RecordAt(list, x);
    return record ? record->end - record->base : 0;
}

float ZeroLineAt(const VAprinfoParameter<VAprinfoZLRecord>& list, double x)
{
    const VAprinfoZLRecord* record = RecordAt(list, x);
    // The increment at x is added to the value at the start of the record. A result of 0 can mean
    // a line at zero or no record; the zero line type queries use the same lookup with their own
    // fallback.
    return record ? static_cast<float>(record->value_base + record->GetIncrement(x, true)) : 0;
}

// Bridges or tunnels: code 1, with `withCode2` also code 2.
std::vector<VAprinfoIndexRecord> CodedObjects(const VAprinfoParameter<VAprinfoIndexRecord>& list, double a, double b,
                                              bool withCode2)
{
    // The objects are returned uncut, so one that begins before a or ends after b keeps its true
    // ends.
    if (withCode2)
        return list.GetRange(a, b, IsValueOneOrTwo, false);
    return PresentOf(list, a, b, false);
}

// A statistic of the check section of the type at x; 0 where none is there.
float CheckSectionValue(const std::map<std::int32_t, VAprinfoParameter<VAprinfoControlAreaRecord>>& sections,
                        std::int32_t type, double x, float VAprinfoControlAreaRecord::*field)
{
    const auto list = sections.find(type);
    if (list == sections.end())
        return 0;
    const VAprinfoControlAreaRecord* record = RecordAt(list->second, x);
    // A record marked as not there is treated like a missing one. A 0 may also be a stored
    // statistic, so IsCheckSection is the way to tell the two apart.
    return record && record->isThere ? record->*field : 0;
}

// The first label in [x - d, x + d), nullptr when none lies there.
const VAprinfoBasicLabel* LabelNear(const VAprinfoParameter<VAprinfoBasicLabel>& list, double x, double d)
{
    const std::vector<VAprinfoBasicLabel>& labels = list.GetItems();
    const auto label = std::partition_point(labels.begin(), labels.end(),
                                            [&](const VAprinfoBasicLabel& l) { return l.coord < x - d; });
    // The first label in the window is taken, not the nearest one. With x = 100 and d = 5 a label
    // at 95 is found and one at 105 is not; d = 0 finds nothing.
    return label != labels.end() && label->coord < x + d ? &*label : nullptr;
}

// The gauge norm at x, linear along the width record holding it; 1520 where none does.
float WidthNormAt(const VAprinfoParameter<VAprinfoWidthRecord>& list, double x)
{
    const VAprinfoWidthRecord* record = RecordAt(list, x);
    if (!record)
        return 1520;
    if (!(record->end > record->base))
        return record->width_begin;
    // A record going from 1520 to 1530 over [0, 50) gives a share of 0.5 at x = 25, hence 1525.
    const double share = (x - record->base) / (record->end - record->base);
    return static_cast<float>(record->width_begin + (record->width_end - record->width_begin) * share);
}

} // namespace

VSpeeds VAprinfo::GetSpeeds(double x) const
{
    return ValueAt(speedList, x, VSpeeds(), &VAprinfoSpeedRecord::spd);
}

// NoSpeed stands both for a coordinate without a record and for a record that does not set this
// category.
std::int32_t VAprinfo::GetSpeed(VSpeedCategory category, double x) const
{
    const VAprinfoSpeedRecord* record = RecordAt(speedList, x);
    return record ? record->spd.GetSpeed(category) : NoSpeed;
}

// Temporary restrictions may overlap, and a single record found by FindIndex answers here. To get
// the strictest of several restrictions use GetMinTempSpeed, which folds over them.
VSpeeds VAprinfo::GetTempSpeeds(double x) const
{
    return ValueAt(speedTmpList, x, VSpeeds(), &VAprinfoTempSpeedRecord::spd);
}

std::int32_t VAprinfo::GetTempSpeedReason(double x) const
{
    // The lookup is the same as in GetTempSpeeds, so the reason and the speeds at one x come from
    // the same record.
    return ValueAt(speedTmpList, x, 0, &VAprinfoTempSpeedRecord::reason_id);
}

VSpeeds VAprinfo::GetTestrunSpeeds(double x) const
{
    return ValueAt(testrunList, x, VSpeeds(), &VAprinfoTestrunRecord::spd);
}

std::uint32_t VAprinfo::GetTestrunMachine(double x) const
{
    return ValueAt(testrunList, x, 0u, &VAprinfoTestrunRecord::machine);
}

std::int32_t VAprinfo::GetNormWidth(double x) const
{
    return ValueAt(nwidthStraightList, x, 1520, &VAprinfoIndexRecord::value);
}

std::int32_t VAprinfo::GetNormLevel(double x) const
{
    return ValueAt(nlevelStraightList, x, 0, &VAprinfoIndexRecord::value);
}

std::int32_t VAprinfo::GetStraightThread(double x) const
{
    return ValueAt(threadStraightList, x, 1, &VAprinfoIndexRecord::value);
}

// The curve passport takes precedence and the list for straights answers where no curve record
// holds x. When neither has a record the result is 1, the fallback of GetStraightThread.
std::int32_t VAprinfo::GetThread(double x) const
{
    const VAprinfoIndexRecord* record = RecordAt(crvPassport.threadList, x);
    return record ? record->value : GetStraightThread(x);
}

std::int32_t VAprinfo::GetHoleDiameter(double x) const
{
    return ValueAt(holeList, x, 36, &VAprinfoIndexRecord::value);
}

std::int32_t VAprinfo::GetBridge(double x) const
{
    return ValueAt(bridgeList, x, 0, &VAprinfoIndexRecord::value);
}

double VAprinfo::GetBridgeLength(double x) const
{
    return LengthAt(bridgeList, x);
}

std::int32_t VAprinfo::GetTunnel(double x) const
{
    return ValueAt(tonnelList, x, 0, &VAprinfoIndexRecord::value);
}

double VAprinfo::GetTunnelLength(double x) const
{
    return LengthAt(tonnelList, x);
}

std::int32_t VAprinfo::GetChroute(double x) const
{
    return ValueAt(chrouteList, x, 0, &VAprinfoIndexRecord::value);
}

// The fallback is -1 here, while most of the index queries nearby use 0 or a norm value.
std::int32_t VAprinfo::GetWayClass(double x) const
{
    return ValueAt(wayClassList, x, -1, &VAprinfoIndexRecord::value);
}

std::int32_t VAprinfo::GetSpala(double x) const
{
    return ValueAt(spalaList, x, 0, &VAprinfoSpalaRecord::value);
}

// The fallback differs from that of GetSpala: where no record holds x this gives 2 and GetSpala
// gives 0.
std::int32_t VAprinfo::GetSpalaOriginal(double x) const
{
    return ValueAt(spalaList, x, 2, &VAprinfoSpalaRecord::value_original);
}

double VAprinfo::GetSleeperAllowance(double x) const
{
    const VAprinfoSpalaRecord* record = RecordAt(spalaList, x);
    // A point without a record gets 50, the same as a record with any value other than 2.
    return record && record->value == 2 ? 30 : 50;
}

std::int32_t VAprinfo::GetRailsType(double x) const
{
    return ValueAt(railsType, x, 0, &VAprinfoRailRecord::value);
}

double VAprinfo::GetRailHeight(double x) const
{
    switch (GetRailsType(x))
    {
    case 1:
        return 192;
    case 4:
        return 152;
    case 5:
        return 140;
    // Takes in the remaining type codes and also the 0 that GetRailsType gives where no record
    // holds x.
    default:
        return 180;
    }
}

double VAprinfo::GetLightRailAllowance(double x) const
{
    switch (GetRailsType(x))
    {
    case 4:
        return 3;
    case 5:
        return 5;
    default:
        return 0;
    }
}

std::wstring VAprinfo::GetPchShortName(double x) const
{
    const VAprinfoDistRecord* record = RecordAt(pchList, x);
    return record ? record->GetShortName() : L"ПЧ-0";
}

std::wstring VAprinfo::GetPchName(double x) const
{
    return ValueAt(pchList, x, std::wstring(OutsideDirection), &VAprinfoDistRecord::pchName);
}

std::wstring VAprinfo::GetPchCode(double x) const
{
    return ValueAt(pchList, x, std::wstring(), &VAprinfoDistRecord::pchCode);
}

std::wstring VAprinfo::GetRoadName(double x) const
{
    return ValueAt(pchList, x, std::wstring(OutsideDirection), &VAprinfoDistRecord::roadName);
}

// Outside the list the result is a message and not a number, so it should not be parsed as a code
// without a check.
std::wstring VAprinfo::GetRoadCode(double x) const
{
    const VAprinfoDistRecord* record = RecordAt(pchList, x);
    return record ? std::to_wstring(record->roadCode) : OutsideDirection;
}

// The direction is defined by pchList alone: a gap between its records counts as outside, whatever
// the other lists hold there.
bool VAprinfo::IsInsideDirection(double x) const
{
    return RecordAt(pchList, x) != nullptr;
}

std::int32_t VAprinfo::GetPntCode(double x) const
{
    return ValueAt(pntList, x, 0, &VAprinfoPntRecord::code);
}

// Direction 1 means growing coordinates, and any other value is handled as the reverse. The
// direction selects the end the distance is measured to and, between stations, which of the two
// names is used.
std::wstring VAprinfo::GetPntName(double x, std::int32_t direction, bool withDistance) const
{
    const VAprinfoPntRecord* record = RecordAt(pntList, x);
    if (!record)
        return OutsideDirection;
    const bool forward = direction == 1;
    std::wstring suffix;
    if (withDistance)
    {
        // For a record [1000, 4000) and x = 1600 the distance is 2400 m in direction 1, shown as
        // 2.4, and 600 m in reverse, shown as 0.60.
        const double left = forward ? std::abs(record->end - x) : std::abs(x - record->base);
        suffix = L" [ещё " + DistanceText(left / 1000) + L" км]";
    }
    if (record->isThere)
        return L"Ст. " + record->name + suffix;
    return (forward ? record->name : record->nameReverse) + suffix;
}

// Names the range by its stations. An end that lies on a record which is not a station moves one
// record outwards; with station A, stretch, station B, stretch, station C, a range from the first
// stretch to the second gives A - C, and the opposite range gives C - A. The record reached by the
// step is not tested again, so the list is expected to alternate stations and stretches.
std::wstring VAprinfo::GetRangeStationsText(double a, double b) const
{
    const std::vector<VAprinfoPntRecord>& points = pntList.GetItems();
    if (points.empty())
        return L" ";
    // A single record has to be handled before the steps below, which turn back to a neighbour and
    // so need at least two records.
    if (points.size() == 1)
        return points.front().name;
    const std::size_t last = points.size() - 1;
    const auto indexAt = [&](double x) {
        const std::int64_t index = pntList.FindIndex(x);
        if (index >= 0)
            return static_cast<std::size_t>(index);
        // A coordinate that no record holds is taken to the last record from absCoordEnd on, and
        // to the first one otherwise.
        return x >= absCoordEnd ? last : std::size_t(0);
    };
    // One step along the list, turned back at its ends.
    const auto before = [](std::size_t i) { return i == 0 ? std::size_t(1) : i - 1; };
    const auto after = [last](std::size_t i) { return i == last ? last - 1 : i + 1; };
    std::size_t c = indexAt(a);
    std::size_t d = indexAt(b);
    const bool forward = a < b;
    // Outwards means towards smaller coordinates for the start of a forward range and towards
    // larger ones for the start of a reverse range; the other end mirrors this.
    if (!points[c].isThere)
        c = forward ? before(c) : after(c);
    if (!points[d].isThere)
        d = forward ? after(d) : before(d);
    return points[c].name + L" - " + points[d].name;
}

std::wstring VAprinfo::GetSectionRangeText() const
{
    return WayCoordToString(GetRealCoord(absCoordBase)) + L" - " + WayCoordToString(GetRealCoord(absCoordEnd));
}

// Replaces the whole list with two records that meet at x: GetChroute then gives 1 before x and -1
// from x on, because a record includes its base and excludes its end.
void VAprinfo::SetExitPoint(double x)
{
    constexpr double LARGEST = std::numeric_limits<float>::max();
    chrouteList.Clear();
    // Clear leaves the flag as it was, so it is reset here to mark the content as set and not made
    // up.
    chrouteList.isDefault = false;
    VAprinfoIndexRecord up;
    up.base = -LARGEST;
    up.end = x;
    up.value = 1;
    VAprinfoIndexRecord down;
    down.base = x;
    down.end = LARGEST;
    down.value = -1;
    // The record with the smaller base goes first, since Add does not sort and FindIndex needs
    // ascending order.
    chrouteList.Add(up);
    chrouteList.Add(down);
}

std::wstring VAprinfo::GetLineClassDescr(double x) const
{
    // The fallback text applies where no record holds x; a record with an empty description gives
    // an empty string.
    return ValueAt(lineClassList, x, std::wstring(L"Не задан"), &VAprinfoLineClassRecord::descr_line_class);
}

std::wstring VAprinfo::GetLineSpecDescr(double x) const
{
    return ValueAt(lineClassList, x, std::wstring(L"Не задана"), &VAprinfoLineClassRecord::descr_line_spec);
}

// A record may cover x and still say that nothing is there, so finding a record is not enough and
// its flag is the answer.
bool VAprinfo::HasSwitch(double x) const
{
    return ValueAt(switchList, x, false, &VAprinfoSwitchRecord::isThere);
}

bool VAprinfo::HasWobLeft(double x) const
{
    return ValueAt(wobLeftList, x, false, &VAprinfoWobRecord::isThere);
}

bool VAprinfo::HasWobRight(double x) const
{
    return ValueAt(wobRightList, x, false, &VAprinfoWobRecord::isThere);
}

std::wstring VAprinfo::GetWobLeftNum(double x) const
{
    // The number is taken without looking at isThere, so HasWobLeft is the query that tells
    // whether the object exists.
    return ValueAt(wobLeftList, x, std::wstring(), &VAprinfoWobRecord::num);
}

std::wstring VAprinfo::GetWobRightNum(double x) const
{
    return ValueAt(wobRightList, x, std::wstring(), &VAprinfoWobRecord::num);
}

bool VAprinfo::HasSubgradeDeformation(double x) const
{
    return ValueAt(subgradeList, x, false, &VAprinfoObjectDescrRecord::isThere);
}

// A position in subgradeList itself, or -1. It counts the records that GetSubgradeList filters
// out, so it cannot be used as an index into that result, and it holds until the list changes.
std::int64_t VAprinfo::GetSubgradeIndex(double x) const
{
    return subgradeList.FindIndex(x);
}

bool VAprinfo::IsCheckSection(std::int32_t type, double x) const
{
    // Sections are kept in one list per type, and a type that has no list simply gives false.
    const auto list = checkSections.find(type);
    return list != checkSections.end() && ValueAt(list->second, x, false, &VAprinfoControlAreaRecord::isThere);
}

float VAprinfo::GetCheckSectionMo(std::int32_t type, double x) const
{
    return CheckSectionValue(checkSections, type, x, &VAprinfoControlAreaRecord::mo);
}

float VAprinfo::GetCheckSectionSko(std::int32_t type, double x) const
{
    return CheckSectionValue(checkSections, type, x, &VAprinfoControlAreaRecord::sko);
}

std::int64_t VAprinfo::GetPassportCurveId(double x) const
{
    return ValueAt(crvPassport.curvePlanList, x, std::int64_t{0}, &VAprinfoPlanCurve::id);
}

std::int32_t VAprinfo::GetPassportCurveOrientation(double x) const
{
    return ValueAt(crvPassport.curvePlanList, x, 0, &VAprinfoPlanCurve::orientation);
}

std::int32_t VAprinfo::GetPassportCurveSide(double x) const
{
    // The side is the orientation with its sign turned; 0, the answer where no curve holds x,
    // stays 0.
    return -GetPassportCurveOrientation(x);
}

std::int64_t VAprinfo::GetPassportRadiusCount(double x) const
{
    const VAprinfoPlanCurve* curve = RecordAt(crvPassport.curvePlanList, x);
    return curve ? static_cast<std::int64_t>(curve->radius.size()) : 0;
}

// Finds the pair of marks around x and derives the radius from the segment number. With two radius
// elements and six marks, segments 1 and 2 use element 0, segment 3 the smaller of elements 0 and
// 1, and segments 4 and 5 element 1. A curve whose marks call for an element it does not have
// makes RadiusElement throw.
float VAprinfo::GetPassportRadius(double x) const
{
    const VAprinfoPlanCurve* curve = RecordAt(crvPassport.curvePlanList, x);
    if (!curve)
        return NoPassportRadius;
    // Marks pair up: transition, circular part, transition, ... ; segment i lies between marks
    // i - 1 and i.
    const std::size_t n = curve->label.size();
    for (std::size_t i = 1; i < n; ++i)
    {
        // Both marks are included, so at a shared mark the earlier segment answers.
        if (!(curve->label[i - 1].coord <= x && x <= curve->label[i].coord))
            continue;
        // Even segments are the circular parts: segment 2 has element 0 and segment 4 has element
        // 1.
        if (i % 2 == 0)
            return static_cast<float>(RadiusElement(*curve, i / 2 - 1).radius);
        // The first transition has one circular neighbour, so it takes that radius; the last
        // transition below does the same with the last element.
        if (i == 1)
            return static_cast<float>(RadiusElement(*curve, 0).radius);
        if (i == n - 1)
            return static_cast<float>(RadiusElement(*curve, curve->radius.size() - 1).radius);
        // A transition between two circular parts takes the smaller of their radii. Segment 3
        // compares elements (3 - 1) / 2 = 1 and (3 - 3) / 2 = 0.
        return static_cast<float>(
            std::min(RadiusElement(*curve, (i - 1) / 2).radius, RadiusElement(*curve, (i - 3) / 2).radius));
    }
    return NoPassportRadius;
}

// Stricter than GetPassportRadius: it answers on circular parts and throws elsewhere, with
// separate messages for no record, no curve and a point off the circular parts.
VAprinfoPlanRadius VAprinfo::GetPassportRadiusElement(double x) const
{
    const VAprinfoPlanCurve* curve = RecordAt(crvPassport.curvePlanList, x);
    if (!curve)
        throw VSimpleException(L"Ошибка Aprinfo", L"Точка за пределами направления", V_SOURCE);
    if (!curve->isThere)
        throw VSimpleException(L"Ошибка Aprinfo", L"В выбранной точке отсутствует кривая", V_SOURCE);
    // Circular part i lies between marks 2i + 1 and 2i + 2, so element 0 uses marks 1 and 2. The
    // second condition stops the loop when the curve has fewer marks than its elements need.
    for (std::size_t i = 0; i < curve->radius.size() && 2 * i + 2 < curve->label.size(); ++i)
    {
        if (curve->label[2 * i + 1].coord <= x && x <= curve->label[2 * i + 2].coord)
            return curve->radius[i];
    }
    throw VSimpleException(L"Ошибка Aprinfo", L"Выбранная точка не лежит на круговой кривой", V_SOURCE);
}

float VAprinfo::GetPassportLevelZeroLine(double x) const
{
    return ZeroLineAt(crvPassport.zlLevelList, x);
}

float VAprinfo::GetPassportPlanZeroLine(double x) const
{
    return ZeroLineAt(crvPassport.zlPlanList, x);
}

std::int32_t VAprinfo::GetPassportLevelZeroLineType(double x) const
{
    return ValueAt(crvPassport.zlLevelList, x, 0, &VAprinfoZLRecord::zlType);
}

std::int32_t VAprinfo::GetPassportPlanZeroLineType(double x) const
{
    return ValueAt(crvPassport.zlPlanList, x, 0, &VAprinfoZLRecord::zlType);
}

bool VAprinfo::IsOnPassportLevelCurve(double x) const
{
    return IsCurveZeroLineType(GetPassportLevelZeroLineType(x));
}

bool VAprinfo::IsOnPassportPlanCurve(double x) const
{
    return IsCurveZeroLineType(GetPassportPlanZeroLineType(x));
}

// Reads the width records of the passport curves, while GetWidthNorm reads those of crvFact; both
// share the interpolation and the fallback of 1520.
float VAprinfo::GetPassportWidthNorm(double x) const
{
    return WidthNormAt(crvPassport.widthList, x);
}

float VAprinfo::GetWidthNorm(double x) const
{
    return WidthNormAt(crvFact.widthList, x);
}

std::int32_t VAprinfo::GetMaxSpeed(VSpeedCategory category, double a, double b) const
{
    // The set speeds lie end to end, so their ends ascend and a halving search may skip straight
    // to the first overlapping record.
    return FoldSpeeds(speedList, VRecordLayout::END_TO_END, category, a, b, MaxOf);
}

std::int32_t VAprinfo::GetMinSpeed(VSpeedCategory category, double a, double b) const
{
    return FoldSpeeds(speedList, VRecordLayout::END_TO_END, category, a, b, MinOf);
}

std::int32_t VAprinfo::GetMinTempSpeed(VSpeedCategory category, double a, double b) const
{
    // Temporary restrictions may be nested, so their ends need not ascend. The walk has to start
    // at the first record, or a long restriction that began much earlier could be missed.
    return FoldSpeeds(speedTmpList, VRecordLayout::NESTED, category, a, b, MinOf);
}

std::int32_t VAprinfo::GetMaxSpeedOf(const VSpeedCategorySet& categories, double a, double b) const
{
    return FoldCategories(categories, [&](VSpeedCategory c) { return GetMaxSpeed(c, a, b); }, MaxOf);
}

std::int32_t VAprinfo::GetMinSpeedOf(const VSpeedCategorySet& categories, double a, double b) const
{
    return FoldCategories(categories, [&](VSpeedCategory c) { return GetMinSpeed(c, a, b); }, MinOf);
}

VSpeeds VAprinfo::GetMaxSpeeds(double a, double b) const
{
    return SpeedsOfAllCategories([&](VSpeedCategory c) { return GetMaxSpeed(c, a, b); });
}

VSpeeds VAprinfo::GetMinSpeeds(double a, double b) const
{
    return SpeedsOfAllCategories([&](VSpeedCategory c) { return GetMinSpeed(c, a, b); });
}

VSpeeds VAprinfo::GetMinTempSpeeds(double a, double b) const
{
    return SpeedsOfAllCategories([&](VSpeedCategory c) { return GetMinTempSpeed(c, a, b); });
}

// The set speed at x, lowered near a slower zone as if the speed changed along a ramp. For 60 up
// to 1000, 100 on [1000, 1200) and 60 after it, at x = 1050 the slope is the larger of 40 / 200
// and 0.5, so the previous zone allows 60 + 0.5 * 50 = 85, the next one 60 + 0.5 * 150 = 135, and
// the result is 85.
std::int32_t VAprinfo::GetSpeedWithTransitions(VSpeedCategory category, double x) const
{
    const std::int64_t found = speedList.FindIndex(x);
    if (found < 0)
        return NoSpeed;
    const std::vector<VAprinfoSpeedRecord>& records = speedList.GetItems();
    const auto speedOf = [&](std::size_t i) { return records[i].spd.GetSpeed(category); };
    const std::size_t i = static_cast<std::size_t>(found);
    const std::int32_t w = speedOf(i);
    if (!IsSpeedSet(w))
        return NoSpeed;
    // The nearest zones of another speed on either side (or the list's ends); the steps cover
    // only the records of this speed next to x.
    std::size_t p = i;
    // Adjacent records with the same speed are passed over, so a boundary between them causes no
    // ramp. If the start of the list is reached, the neighbour has speed w itself and does not
    // lower the result.
    while (p > 0 && speedOf(p) == w)
        --p;
    std::size_t q = i;
    while (q + 1 < records.size() && speedOf(q) == w)
        ++q;
    // FindIndex returned a record with base <= x < end, so the length is positive and can be
    // divided by.
    const double length = std::abs(records[i].end - records[i].base);
    // A zone that sets no speed of the category does not limit this one.
    const auto ramp = [&](std::int32_t neighbour, double distance) {
        if (!IsSpeedSet(neighbour))
            return static_cast<double>(w);
        // Dividing by the length lets the ramp reach w within the length of the record, even when
        // the zone is too short for the minimum slope.
        const double slope = std::max(std::abs(w - neighbour) / length, MinSpeedSlope);
        // A faster neighbour gives w plus a non-negative amount, which the final minimum cuts back
        // to w, so slower zones are the ones that matter.
        return std::min(neighbour, w) + slope * distance;
    };
    // The distance counts from the end of the zone with the other speed, so records of speed w
    // lying between that zone and x lengthen the ramp.
    const double fromPrevious = ramp(speedOf(p), x - std::min(records[i].base, records[p].end));
    const double toNext = ramp(speedOf(q), std::max(records[q].base, records[i].end) - x);
    return static_cast<std::int32_t>(std::nearbyint(std::min({fromPrevious, toNext, static_cast<double>(w)})));
}

bool VAprinfo::HasHighSpeedInRange(double a, double b) const
{
    bool high = false;
    // Touching records count here, unlike in the speed folds: a record that ends exactly at a or
    // starts exactly at b is also examined.
    speedList.ForEachOverlapping(a, b, true, VRecordLayout::END_TO_END, [&high](const VAprinfoSpeedRecord& record) {
        high = high || record.spd.HasHighSpeed();
    });
    return high;
}

bool VAprinfo::HasHighSpeed() const
{
    const std::vector<VAprinfoSpeedRecord>& records = speedList.GetItems();
    return std::any_of(records.begin(), records.end(),
                       [](const VAprinfoSpeedRecord& record) { return record.spd.HasHighSpeed(); });
}

bool VAprinfo::HasSpeeds() const
{
    const std::vector<VAprinfoSpeedRecord>& records = speedList.GetItems();
    return std::any_of(records.begin(), records.end(),
                       [](const VAprinfoSpeedRecord& record) { return record.spd.IsDefined(); });
}

std::int32_t VAprinfo::GetWayCategory(double a, double b) const
{
    std::int32_t result = LowestWayCategory;
    wayCatList.ForEachOverlapping(a, b, false, VRecordLayout::END_TO_END, [&result](const VAprinfoIndexRecord& record) {
        // A smaller number wins, so the range gets the highest category found in it.
        result = std::min(result, record.value);
    });
    return result;
}

bool VAprinfo::HasInsJoint(double x, double d) const
{
    return LabelNear(insJointList, x, d) != nullptr;
}

VWayCoord VAprinfo::GetInsJointWayCoord(double x, double d) const
{
    const VAprinfoBasicLabel* joint = LabelNear(insJointList, x, d);
    // VWayCoord(0, 0) stands for no joint. HasInsJoint with the same x and d uses the same search
    // and tells whether the coordinate is real.
    return joint ? GetRealCoord(joint->coord) : VWayCoord(0, 0);
}

std::wstring VAprinfo::GetVektonWayCode(const std::wstring& roadCode) const
{
    const auto code = vektonWayCode.find(roadCode);
    return code == vektonWayCode.end() ? std::wstring() : code->second;
}

std::wstring VAprinfo::GetVektonVersion() const
{
    std::u16string greatest;
    // Comparing in UTF-16 makes the order independent of the width of wchar_t. The comparison goes
    // character by character and not by number, so "10" ranks below "9".
    for (const VAprinfoDistRecord& record : pchList.GetItems())
        greatest = std::max(greatest, WStringToUtf16(record.vektonVer));
    return Utf16ToWString(greatest);
}

std::wstring VAprinfo::GetDistancesText() const
{
    std::vector<std::wstring> versions;
    std::wstring text;
    for (const VAprinfoDistRecord& record : GetSectionPchList())
    {
        const std::wstring& version = record.vektonVer;
        // Empty versions are skipped and repeated ones are listed once, in order of first
        // appearance: A, B, A gives "A, B".
        if (version.empty() || std::find(versions.begin(), versions.end(), version) != versions.end())
            continue;
        versions.push_back(version);
        text += (text.empty() ? L"" : L", ") + version;
    }
    return text;
}

std::wstring VAprinfo::GetDirWayString() const
{
    return dirCode + L"-" + wayName + L" (" + dirName + L")";
}

std::vector<VAprinfoDistRecord> VAprinfo::GetPchList(double a, double b, bool clip) const
{
    return RangeOf(pchList, a, b, clip);
}

std::vector<VAprinfoDistRecord> VAprinfo::GetSectionPchList() const
{
    // Cut to the section, so the first and last records do not reach beyond its ends.
    return GetPchList(absCoordBase, absCoordEnd, true);
}

std::vector<VAprinfoDivisionRecord> VAprinfo::GetDivisionList(double a, double b, bool clip) const
{
    return PresentOf(divisionList, a, b, clip);
}

std::vector<VAprinfoDivisionRecord> VAprinfo::GetSectionDivisions() const
{
    return GetDivisionList(absCoordBase, absCoordEnd, true);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetBridgeList(double a, double b, bool withCode2) const
{
    return CodedObjects(bridgeList, a, b, withCode2);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetSectionBridgeList(bool withCode2) const
{
    return GetBridgeList(absCoordBase, absCoordEnd, withCode2);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetTunnelList(double a, double b, bool withCode2) const
{
    return CodedObjects(tonnelList, a, b, withCode2);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetSectionTunnelList(bool withCode2) const
{
    return GetTunnelList(absCoordBase, absCoordEnd, withCode2);
}

std::vector<VAprinfoChamJointRecord> VAprinfo::GetChamJointList(double a, double b) const
{
    // Any code other than 0 qualifies here, in contrast to the bridges and tunnels, where
    // particular codes are selected.
    return chamJointList.GetRange(a, b, IsValueNonZero, false);
}

std::vector<VAprinfoChamJointRecord> VAprinfo::GetSectionChamJointList() const
{
    return GetChamJointList(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoObjectDescrRecord> VAprinfo::GetSubgradeList(double a, double b) const
{
    return PresentOf(subgradeList, a, b, false);
}

std::vector<VAprinfoPntRecord> VAprinfo::GetPntList(double a, double b) const
{
    return RangeOf(pntList, a, b, false);
}

std::vector<VAprinfoSpeedRecord> VAprinfo::GetSpeedList(double a, double b, bool clip) const
{
    return RangeOf(speedList, a, b, clip);
}

std::vector<VAprinfoSpeedRecord> VAprinfo::GetSectionSpeedList() const
{
    // Not clipped: the first and last records keep their full extent and may start before the
    // section or end after it.
    return GetSpeedList(absCoordBase, absCoordEnd, false);
}

std::vector<VAprinfoTempSpeedRecord> VAprinfo::GetTempSpeedList(double a, double b, bool clip) const
{
    // Records that set no speed are left out here but kept by GetSectionTempSpeedList, so the two
    // can differ over the same range.
    return speedTmpList.GetRange(a, b, HasSetSpeeds, clip);
}

std::vector<VAprinfoTempSpeedRecord> VAprinfo::GetSectionTempSpeedList() const
{
    return RangeOf(speedTmpList, absCoordBase, absCoordEnd, false);
}

std::vector<VAprinfoSpalaRecord> VAprinfo::GetSpalaList(double a, double b, bool clip) const
{
    return RangeOf(spalaList, a, b, clip);
}

std::vector<VAprinfoRailRecord> VAprinfo::GetRailsTypeList(double a, double b, bool clip) const
{
    return RangeOf(railsType, a, b, clip);
}

std::vector<VAprinfoIndexDescrRecord> VAprinfo::GetRailsBraceList(double a, double b, bool clip) const
{
    return RangeOf(railsBrace, a, b, clip);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetNormLevelList(double a, double b, bool clip) const
{
    return RangeOf(nlevelStraightList, a, b, clip);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetThreadStraightList(double a, double b, bool clip) const
{
    return RangeOf(threadStraightList, a, b, clip);
}

std::vector<VAprinfoRepairRecord> VAprinfo::GetRepairList(double a, double b, bool clip) const
{
    return PresentOf(repairList, a, b, clip);
}

std::vector<VAprinfoSwitchRecord> VAprinfo::GetSwitchList(double a, double b) const
{
    return PresentOf(switchList, a, b, false);
}

std::vector<VAprinfoSwitchRecord> VAprinfo::GetSectionSwitches() const
{
    return GetSwitchList(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoTestrunRecord> VAprinfo::GetTestrunList(double a, double b) const
{
    return PresentOf(testrunList, a, b, false);
}

std::vector<VAprinfoWobRecord> VAprinfo::GetWobLeftList(double a, double b) const
{
    return PresentOf(wobLeftList, a, b, false);
}

std::vector<VAprinfoWobRecord> VAprinfo::GetWobRightList(double a, double b) const
{
    return PresentOf(wobRightList, a, b, false);
}

std::vector<VAprinfoIndexRecord> VAprinfo::GetWayClassList(double a, double b) const
{
    return RangeOf(wayClassList, a, b, false);
}

std::vector<VAprinfoLineClassRecord> VAprinfo::GetLineClassList(double a, double b) const
{
    // Records without a positive class are dropped, and the rest are cut to [a, b] with no option
    // to keep their full extent.
    return lineClassList.GetRange(a, b, [](const VAprinfoLineClassRecord& r) { return r.value_line_class > 0; }, true);
}

std::vector<VAprinfoPlanCurve> VAprinfo::GetPassportPlanCurves(double a, double b) const
{
    // Curves are returned whole. Clipping would change base and end but not the marks and radii,
    // which would then describe more than the record covers.
    return PresentOf(crvPassport.curvePlanList, a, b, false);
}

std::vector<VAprinfoPlanCurve> VAprinfo::GetSectionPassportPlanCurves() const
{
    return GetPassportPlanCurves(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoLevelCurve> VAprinfo::GetSectionPassportLevelCurves() const
{
    return PresentOf(crvPassport.curveLevelList, absCoordBase, absCoordEnd, false);
}

std::vector<VAprinfoZLRecord> VAprinfo::GetPassportLevelZeroLineList(double a, double b) const
{
    return RangeOf(crvPassport.zlLevelList, a, b, false);
}

std::vector<VAprinfoZLRecord> VAprinfo::GetSectionPassportLevelZeroLineList() const
{
    return GetPassportLevelZeroLineList(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoZLRecord> VAprinfo::GetSectionPassportPlanZeroLineList() const
{
    return RangeOf(crvPassport.zlPlanList, absCoordBase, absCoordEnd, false);
}

std::vector<VAprinfoZLRecord> VAprinfo::GetPassportRichZeroLineList(double a, double b) const
{
    return RangeOf(crvPassport.zlRichList, a, b, false);
}

std::vector<VAprinfoZLRecord> VAprinfo::GetSectionPassportRichZeroLineList() const
{
    return GetPassportRichZeroLineList(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoWidthRecord> VAprinfo::GetPassportWidthList(double a, double b, bool clip) const
{
    // With clip the base and end move while width_begin and width_end stay. A record going from
    // 1520 to 1530 over [0, 50), cut to start at 25, still has 1520 as width_begin, so the norm at
    // a point should come from GetPassportWidthNorm.
    return RangeOf(crvPassport.widthList, a, b, clip);
}

std::vector<VAprinfoWidthRecord> VAprinfo::GetSectionPassportWidth() const
{
    return GetPassportWidthList(absCoordBase, absCoordEnd, false);
}

std::vector<VAprinfoGNSSLabel> VAprinfo::GetGnssList(double a, double b) const
{
    // Label queries include both ends, unlike the record queries above, so a label exactly at the
    // bound between two adjoining ranges is returned for both.
    return gnssList.GetPointRange(a, b);
}

std::vector<VAprinfoGNSSLabel> VAprinfo::GetSectionGnssList() const
{
    return GetGnssList(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoBasicLabel> VAprinfo::GetInsJointList(double a, double b) const
{
    return insJointList.GetPointRange(a, b);
}

std::vector<VAprinfoBasicLabel> VAprinfo::GetSectionInsJointList() const
{
    return GetInsJointList(absCoordBase, absCoordEnd);
}

std::vector<VAprinfoProfLabel> VAprinfo::GetProfLabels(double a, double b) const
{
    return profList.GetPointRange(a, b);
}

std::vector<VAprinfoProfLabel> VAprinfo::GetSectionProfLabels() const
{
    return GetProfLabels(absCoordBase, absCoordEnd);
}
