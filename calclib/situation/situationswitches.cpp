/*
 * Takes in the switch and joint marks of the ride and answers questions about the switches in a
 * coordinate range. AddSwitchMark and AddJointMark first append their arguments to the change
 * list, when one is attached, and ApplyMarkChange makes the same calls again from such entries.
 * The range queries read the switch list; those that go through FindFirst add their own exact test
 * to its 60 m search. Marks shift the switches, so an answer may change as later marks come in.
 */
#include "calclib/situation/situation.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <locale>

namespace
{
// Both ends of the range inside the zone, or the two meeting at all.
bool Covers(const VInterval& zone, const VInterval& range, bool touching)
{
    // For a zone 100 to 130 and a range 120 to 140, touching gives true; otherwise false, as 140
    // lies outside.
    return touching ? zone.Intersects(range) : zone.Contains(range.lower) && zone.Contains(range.upper);
}

// The second value is true only for a switch that was found but has no marks; no switch gives
// {false, false}.
std::pair<bool, bool> Found(const VSituationSwitch* item)
{
    return {item != nullptr, item != nullptr && item->marks.empty()};
}

std::wstring WayCoordText(const VWayCoord& coord)
{
    return (boost::wformat(L"%1%:%2%", std::locale::classic()) % coord.km % std::lround(coord.m)).str();
}
} // namespace

void VSituation::AddSwitchMark(const VSituationSwitchMark& mark)
{
    if (markChanges != nullptr)
        markChanges->push_back({VSituationMarkChange::VKind::SWITCH_MARK, mark, 0, 0, nullptr});
    switches.AddMark(mark);
}

// The joint list keeps its order of load, but a moved joint may pass a neighbour within 12 m, so
// the nearest joint is searched over the whole list.
void VSituation::AddJointMark(double x, std::int32_t side)
{
    // Recorded before the early returns below, so a mark that moves no joint is still replayed
    // into the measured lists.
    if (markChanges != nullptr)
        markChanges->push_back({VSituationMarkChange::VKind::JOINT_MARK, {}, x, side, nullptr});
    // A mark of side 0 enters neither list but can still move a joint.
    if (side == -1)
        measuredJointsLeft.push_back(x);
    else if (side == 1)
        measuredJointsRight.push_back(x);
    VAprinfoBasicLabel* nearest = nullptr;
    for (VAprinfoBasicLabel& joint : insJoints)
        if (joint.coord >= x - 100 &&
            (nearest == nullptr || std::fabs(joint.coord - x) < std::fabs(nearest->coord - x)))
            nearest = &joint;
    if (nearest == nullptr)
        return;
    const double b = nearest->coord;
    const double d = std::fabs(b - x);
    // A joint at 1000 with a mark at 1004 moves to 1004; a later mark at 1006 finds it already
    // corrected and leaves it there.
    if (d < 1 || d > 6 || correctedJoints.contains(b))
        return;
    nearest->coord = x;
    correctionNotes.emplace_back(x, (boost::wformat(L"Положение изостыка (%0.0f м)") % (x - b)).str());
    // The new coordinate is stored, because the next search reads that one from the joint.
    correctedJoints.insert(x);
}

std::pair<bool, bool> VSituation::IsOnSwitch(const VInterval& range) const
{
    return switches.FindOnInterval(range);
}

std::pair<bool, bool> VSituation::IsOnSwitch(double x) const
{
    return IsOnSwitch(VInterval(x, x, true, true));
}

std::pair<bool, bool> VSituation::FindSwitchOnSide(const VInterval& range, std::int32_t side, bool touching) const
{
    // The search margin of 60 m exceeds the 10 m the extended tail adds, so such a switch is not
    // missed.
    return Found(switches.FindFirst(range, [&](const VSituationSwitch& item) {
        return Covers(item.GetZoneExtended(), range, touching) && item.IsOnSide(side);
    }));
}

std::pair<bool, bool> VSituation::FindSwitchNotOnSide(const VInterval& range, std::int32_t side, bool touching) const
{
    // Uses the plain zone, so this is not the exact opposite of FindSwitchOnSide; two switches can
    // satisfy both.
    return Found(switches.FindFirst(range, [&](const VSituationSwitch& item) {
        return Covers(item.GetZone(), range, touching) && !item.IsOnSide(side);
    }));
}

std::pair<bool, bool> VSituation::FindSwitch1to22(const VInterval& range) const
{
    return Found(switches.FindFirst(range, [&](const VSituationSwitch& item) {
        return item.GetZone().Intersects(range) && (item.cross_mark == L"1/22" || item.cross_mark == L"1/22п");
    }));
}

bool VSituation::HasSwitchFrontIn(const VInterval& range) const
{
    return switches.FindFirst(range, [&](const VSituationSwitch& item) { return range.Contains(item.GetFrontCoord()); }) !=
           nullptr;
}

bool VSituation::HasSwitchTailIn(const VInterval& range, std::int32_t side) const
{
    // Side 0 accepts every switch. For side 1 the product must be -1, so an unknown direction or
    // side, which gives 0, does not match.
    return switches.FindFirst(range, [&](const VSituationSwitch& item) {
               return range.Contains(item.GetTailCoord()) && (side == 0 || item.GetDir() * item.GetSide() == -side);
           }) != nullptr;
}

bool VSituation::HasSwitchFrogIn(const VInterval& range, std::int32_t side) const
{
    // Side 0 is no wildcard here: it matches only a product of 0, an unknown direction or side.
    return switches.FindFirst(range, [&](const VSituationSwitch& item) {
               return item.GetDir() * item.GetSide() == -side && range.Contains(item.GetCoord(2));
           }) != nullptr;
}

bool VSituation::HasSwitchFrontPartIn(const VInterval& range) const
{
    return switches.FindFirst(range, [&](const VSituationSwitch& item) { return item.GetFrontZone().Intersects(range); }) !=
           nullptr;
}

bool VSituation::IsAwayFromFrogs(const VInterval& range) const
{
    // A range 503 to 505 is away from a movable frog at 500, but not from another kind.
    return !switches.IsNearFrog(range);
}

bool VSituation::IsAwayFromFrogs(double x) const
{
    return IsAwayFromFrogs(VInterval(x, x, true, true));
}

std::vector<VSituationSwitch> VSituation::GetSwitches(const VInterval& range) const
{
    return switches.GetInRange(range);
}

std::optional<double> VSituation::FindSwitchMarkNear(double x) const
{
    return switches.FindUnmatchedNear(x);
}

const std::deque<double>& VSituation::GetMeasuredJoints(std::int32_t side) const
{
    // Gives the returned reference something lasting to refer to when the side is neither -1 nor
    // 1.
    static const std::deque<double> none;
    return side == -1 ? measuredJointsLeft : side == 1 ? measuredJointsRight : none;
}

bool VSituation::WriteSwitchCorrectionCsv(const std::wstring& path) const
{
    const std::wstring separator = L",";
    std::wstring text = L"Номер, Тип, Координата по БПД (км:м), Координата (км:м), Коррекция (м)\r\n";
    for (const VSituationSwitch& item : switches.GetSwitches())
    {
        if (item.marks.empty())
            continue;
        const double shift = item.GetShift();
        // The classic locale keeps a decimal point in the shift, since a decimal comma would split
        // the column.
        text += CsvCell(item.num, separator) + L", " + CsvCell(item.cross_mark, separator) + L", " +
                WayCoordText(GetRealCoord(item.o)) + L", " + WayCoordText(GetRealCoord(item.o + shift)) + L", " +
                (boost::wformat(L"%.2f", std::locale::classic()) % shift).str() + L"\r\n";
    }
    text += L"\r\n";
    if (WriteFileAtomically(ToNativePath(path), WStringToCp1251(text)))
        return true;
    VLogStream(LOG_LEVEL_WARN) << (boost::wformat(L"Не удалось записать файл коррекции стрелок %1%") % path).str();
    return false;
}
