/*
 * Fits the recorded switch positions to the marks found along the way and answers interval queries
 * from the result. Assign loads the records, then AddMark attaches each mark to the nearest switch
 * or keeps its coordinate as unmatched. The recorded coordinates are not rewritten: shift,
 * direction and side are worked out from the marks on every call. Searches therefore run over the
 * recorded bases, which must ascend, and maxLength and maxShift say how far a scan has to widen to
 * reach long or shifted switches.
 */
#include "calclib/situation/situationswitch.h"

#include "calclib/options/detectoptions.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "t6flib/coords/tracktexts.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <string>

namespace
{
const VOption& SideCorrectionOption()
{
    return VSingleton<VDetectOptions>::Instance().GetOption(L"SWITCH_SIDE_CORRECTION");
}

bool IsOneOf(const std::wstring& text, std::initializer_list<const wchar_t*> texts)
{
    return std::any_of(texts.begin(), texts.end(), [&](const wchar_t* item) { return text == item; });
}

// Takes the ends in either order, since a switch may face down the coordinate and have its front
// above its tail.
VInterval Closed(double a, double b)
{
    return VInterval(std::min(a, b), std::max(a, b), true, true);
}

// The mark nearest to the a-priori coordinate of its own kind, the earliest of equally near ones.
const VSituationSwitchMark* NearestMark(const VSituationSwitch& item, bool anyKind, std::int32_t kind)
{
    const VSituationSwitchMark* best = nullptr;
    double bestDistance = 0;
    for (const VSituationSwitchMark& mark : item.marks)
    {
        if (!anyKind && mark.kind != kind)
            continue;
        // Each mark is measured against the recorded coordinate of its own kind, so marks of
        // different kinds can compete when anyKind is set.
        const double distance = std::fabs(mark.coord - item.GetAprinfoCoord(mark.kind));
        if (best == nullptr || distance < bestDistance)
        {
            best = &mark;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

double VSituationSwitch::GetAprinfoCoord(std::int32_t kind) const
{
    return kind == 1 ? o : kind == 2 ? x : base;
}

std::optional<VSituationSwitchMark> VSituationSwitch::GetMark(std::int32_t kind) const
{
    const VSituationSwitchMark* mark = NearestMark(*this, false, kind);
    return mark != nullptr ? std::optional<VSituationSwitchMark>(*mark) : std::nullopt;
}

// One mark moves the whole switch: the offset of the nearest mark of any kind is added to every
// coordinate, so the distances within the switch stay as recorded. A mark at 1003 for a recorded
// 1000 gives 3; without marks the shift is 0.
double VSituationSwitch::GetShift() const
{
    const VSituationSwitchMark* mark = NearestMark(*this, true, 0);
    return mark != nullptr ? RoundTo(mark->coord - GetAprinfoCoord(mark->kind), 0) : 0;
}

double VSituationSwitch::GetCoord(std::int32_t kind) const
{
    return GetAprinfoCoord(kind) + GetShift();
}

double VSituationSwitch::GetFrontCoord() const
{
    return pointEnd + GetShift();
}

double VSituationSwitch::GetTailCoord() const
{
    return frogEnd + GetShift();
}

// A recorded direction wins. Otherwise it takes a mark of kind 1 and one of kind 2, with the
// option on: marks at 100 and 130 give -1, at 130 and 100 give 1.
std::int32_t VSituationSwitch::GetDir() const
{
    if (dir != 0 || marks.empty())
        return dir;
    const std::optional<VSituationSwitchMark> point = GetMark(1);
    const std::optional<VSituationSwitchMark> frog = GetMark(2);
    if (!point || !frog || !SideCorrectionOption().IsYes())
        return 0;
    return frog->coord > point->coord ? -1 : 1;
}

std::int32_t VSituationSwitch::GetSide() const
{
    // Only an explicit "no" stops the side here, while GetDir needs an explicit "yes" to derive a
    // direction.
    if (side != 0 || marks.empty() || IsDoubleCrossover() || IsDiamondCrossing() || SideCorrectionOption().IsNo())
        return side;
    const std::optional<VSituationSwitchMark> frog = GetMark(2);
    const std::int32_t direction = GetDir();
    if (!frog || direction == 0)
        return side;
    return direction == -1 ? frog->side : ReverseDirection(frog->side);
}

// A switch of unknown side counts as on both sides. Otherwise side and direction decide together:
// side 1 with direction -1 is on side 1, with direction 1 on side -1. A known side with direction
// 0 matches neither.
bool VSituationSwitch::IsOnSide(std::int32_t onSide) const
{
    const std::int32_t switchSide = GetSide();
    return switchSide == 0 || switchSide * GetDir() == -onSide;
}

VInterval VSituationSwitch::GetZone() const
{
    // Without a direction the recorded extent is used as it is, with no shift applied.
    if (GetDir() == 0)
        return Closed(base, end);
    return Closed(GetFrontCoord(), GetTailCoord());
}

// Adds 10 past the tail, away from the front: front 100 and tail 130 give [100, 140], front 130
// and tail 100 give [90, 130].
VInterval VSituationSwitch::GetZoneExtended() const
{
    if (GetDir() == 0)
        return GetZone();
    const double front = GetFrontCoord();
    const double tail = GetTailCoord();
    return Closed(front, tail + (front < tail ? 10 : -10));
}

VInterval VSituationSwitch::GetFrontZone() const
{
    return Closed(GetFrontCoord(), GetCoord(1));
}

bool VSituationSwitch::IsDiamondCrossing() const
{
    return IsOneOf(cross_mark, {L"Гл.пер.2/6", L"Гл.пер.2/9", L"Гл.пер.2/11"});
}

bool VSituationSwitch::IsDoubleCrossover() const
{
    // The qualifier reaches the free function, which the member of the same name hides.
    return ::IsDoubleCrossover(cross_mark);
}

bool VSituationSwitch::HasMovableFrog() const
{
    return IsPCrossMark(cross_mark);
}

void VSituationSwitchList::Assign(const std::vector<VAprinfoSwitchRecord>& records)
{
    switches.clear();
    switches.reserve(records.size());
    maxLength = 0;
    maxShift = 0;
    for (const VAprinfoSwitchRecord& record : records)
    {
        switches.emplace_back(record);
        maxLength = std::max(maxLength, record.end - record.base);
    }
}

// The a-priori coordinate of a kind lies inside the switch, so the search starts at the bases
// one switch length before c - 100 and ends once a base lies beyond the best distance found.
void VSituationSwitchList::AddMark(const VSituationSwitchMark& mark)
{
    const double c = mark.coord;
    VSituationSwitch* best = nullptr;
    double bestDistance = 0;
    const auto first = LowerBase(c - 100 - maxLength);
    // The search yields a const iterator; it is turned into a mutable one because the match
    // receives the mark.
    for (auto it = switches.begin() + (first - switches.cbegin()); it != switches.end(); ++it)
    {
        if (best != nullptr && it->base > c + bestDistance)
            break;
        const double coord = it->GetAprinfoCoord(mark.kind);
        // Candidates more than 100 below the mark are dropped; above it only the best distance so
        // far ends the scan.
        if (coord < c - 100)
            continue;
        const double distance = std::fabs(coord - c);
        if (best == nullptr || distance < bestDistance)
        {
            best = &*it;
            bestDistance = distance;
        }
    }
    const double threshold = VSingleton<VDetectOptions>::Instance().GetOption(L"MAX_SWITCH_CORRECTION_DISTANCE").GetDouble();
    if (best != nullptr && bestDistance < threshold)
    {
        best->marks.push_back(mark);
        // Must follow the push, as the new mark can change the shift. The maximum only grows until
        // Assign, so it still bounds the shift if a later mark lowers it.
        maxShift = std::max(maxShift, std::fabs(best->GetShift()));
        VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"%1% - Положение стрелки %2%") %
                                        (boost::wformat(L"%.2f", std::locale::classic()) % c).str() % best->num)
                                           .str();
        return;
    }
    unmatched.push_back(c);
    VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"%1% - Положение стрелки (не найдена в БПД) x") %
                                    (boost::wformat(L"%.2f", std::locale::classic()) % c).str())
                                       .str();
}

// Binary search, valid only while the bases ascend; marks leave the bases alone and so cannot
// break the order.
std::vector<VSituationSwitch>::const_iterator VSituationSwitchList::LowerBase(double base) const
{
    return std::partition_point(switches.begin(), switches.end(),
                                [base](const VSituationSwitch& item) { return item.base < base; });
}

bool VSituationSwitchList::IsZoneNear(const VSituationSwitch& item, const VInterval& interval, double margin)
{
    const VInterval zone = item.GetZone();
    return zone.upper >= interval.lower - margin && zone.lower <= interval.upper + margin;
}

std::vector<const VSituationSwitch*> VSituationSwitchList::FindFrom(const VInterval& interval) const
{
    std::vector<const VSituationSwitch*> found;
    FindFirst(interval, [&found](const VSituationSwitch& item) {
        found.push_back(&item);
        // Refusing every switch keeps the search going, so all candidates are collected.
        return false;
    });
    return found;
}

std::vector<VSituationSwitch> VSituationSwitchList::GetInRange(const VInterval& interval) const
{
    std::vector<VSituationSwitch> found;
    // With maxLength 40 and maxShift 3, the interval [1000, 1100] tests bases from 957 to 1103;
    // the zone test then drops those that do not reach it.
    for (auto it = LowerBase(interval.lower - maxLength - maxShift);
         it != switches.end() && it->base <= interval.upper + maxShift; ++it)
        if (IsZoneNear(*it, interval, 0))
            found.push_back(*it);
    return found;
}

std::pair<bool, bool> VSituationSwitchList::FindOnInterval(const VInterval& interval) const
{
    const VSituationSwitch* found =
        FindFirst(interval, [&interval](const VSituationSwitch& item) { return item.GetZone().Intersects(interval); });
    return {found != nullptr, found != nullptr && found->marks.empty()};
}

bool VSituationSwitchList::IsNearFrog(const VInterval& interval) const
{
    return FindFirst(interval, [&interval](const VSituationSwitch& item) {
               // A double crossover counts over its whole zone, not just around one frog
               // coordinate.
               if (item.IsDoubleCrossover() && item.GetZone().Intersects(interval))
                   return true;
               const double frog = item.GetCoord(2);
               // A frog at 500 covers 492.5 to 507.5, or 497.5 to 502.5 when movable.
               const double w = item.HasMovableFrog() ? 2.5 : 7.5;
               return VInterval(frog - w, frog + w, true, true).Intersects(interval);
           }) != nullptr;
}

std::optional<double> VSituationSwitchList::FindUnmatchedNear(double x) const
{
    // Takes the first in order of recording, not the nearest: with 110 stored before 101, a query
    // at 100 gives 110. A distance of exactly 20 does not match.
    const auto it = std::find_if(unmatched.begin(), unmatched.end(), [x](double c) { return std::fabs(x - c) < 20; });
    return it != unmatched.end() ? std::optional<double>(*it) : std::nullopt;
}
