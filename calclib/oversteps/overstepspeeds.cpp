/*
 * Steps speed sets down, either along a fixed ladder or by 5 km/h, and scores an overstep from a
 * penalty table. The loops hand each lowered set back to the caller's criterion and stop when it
 * fails or when a step changes nothing. The ladder follows the instruction option in force; the
 * penalty tables come from a singleton that must be installed before anything but an excluded
 * overstep is scored.
 */
#include "calclib/oversteps/overstepspeeds.h"

#include "baselib/core/singleton.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using VSpeedLadder = std::vector<VSpeeds>;

// Rows from the highest down: passenger, freight, empty freight and high-speed speeds.
VSpeedLadder MakeLadder(bool with180)
{
    // The order is a rule: StepDownSpeeds takes the first row that is lower, so a row out of place
    // would skip steps.
    VSpeedLadder ladder{VSpeeds(140, 90, 90, 250), VSpeeds(140, 90, 90, 200)};
    if (with180)
        ladder.emplace_back(140, 90, 90, 180);
    for (const VSpeeds& row : {VSpeeds(140, 90, 90, 160), VSpeeds(140, 90, 90, 140), VSpeeds(120, 80, 80, 120),
                               VSpeeds(100, 80, 80, 100), VSpeeds(60, 60, 60, 60), VSpeeds(40, 40, 40, 40),
                               VSpeeds(25, 25, 25, 25), VSpeeds(15, 15, 15, 15), VSpeeds(0, 0, 0, 0)})
        ladder.push_back(row);
    return ladder;
}

const VSpeedLadder& Ladder()
{
    // Both ladders are built once and the option is read at each call, so a changed instruction
    // counts from the next step.
    static const VSpeedLadder ladder = MakeLadder(false);
    static const VSpeedLadder ladder617 = MakeLadder(true);
    return VSingleton<VDetectOptions>::Instance().IsInstruction617() ? ladder617 : ladder;
}

// Whether the row is slower than the set in a category that both have a speed for.
bool IsRowLower(const VSpeeds& row, const VSpeeds& speeds)
{
    for (VSpeedCategory category = 0; category < SPEED_CATEGORY_COUNT; ++category)
        if (row.HasSpeed(category) && speeds.HasSpeed(category) && row.GetSpeed(category) < speeds.GetSpeed(category))
            return true;
    return false;
}

} // namespace

VSpeeds StepDownSpeeds(const VSpeeds& speeds)
{
    return StepDownSpeeds(speeds, Ladder());
}

// For passenger 100 and freight 90 alone the first lower row is 120/80, found through freight; the
// minimum keeps passenger at 100, giving 100/80, and the next step gives 60/60.
VSpeeds StepDownSpeeds(const VSpeeds& speeds, const std::vector<VSpeeds>& ladder)
{
    const auto row = std::find_if(ladder.begin(), ladder.end(),
                                  [&speeds](const VSpeeds& candidate) { return IsRowLower(candidate, speeds); });
    const VSpeeds start = row != ladder.end() ? *row : speeds;
    VSpeeds result;
    for (VSpeedCategory category = 0; category < SPEED_CATEGORY_COUNT; ++category)
        if (speeds.HasSpeed(category) && start.HasSpeed(category))
            result.SetSpeed(category, std::min(start.GetSpeed(category), speeds.GetSpeed(category)));
    return result;
}

VSpeeds StepDownWhile(VSpeeds restriction, const std::function<bool(const VSpeeds&)>& criterion)
{
    while (criterion(restriction))
    {
        const VSpeeds lower = StepDownSpeeds(restriction);
        if (lower == restriction)
            break;
        restriction = lower;
    }
    return restriction;
}

VSpeeds LowerBy5While(VSpeeds speeds, const std::function<bool(const VSpeeds&)>& criterion)
{
    while (speeds.GetMaxSpeed() > 0 && criterion(speeds))
    {
        const VSpeeds before = speeds;
        speeds.DecreaseMaxSpeed(5);
        if (speeds == before)
            break;
    }
    return speeds;
}

int GetTablePenalty(const VBasicOverstep& overstep, const VTablePenaltyKeys& keys)
{
    if (overstep.IsExcluded())
        return 0;
    const VDetectTables& tables = VSingleton<VDetectTables>::CheckInitialized(VSingleton<VDetectTables>::Instance());
    int points = FindPenalty(tables.GetTable(keys.table), static_cast<std::int32_t>(keys.norm),
                             overstep.GetSpeeds().GetMaxSpeed(), overstep.GetValue(), overstep.GetLength(), keys.extra);
    const auto marked = [&overstep](const wchar_t* marker) { return overstep.HasComment(marker, false); };
    if (points < 100 && overstep.HasRestriction() && std::any_of(keys.markers.begin(), keys.markers.end(), marked))
        points = 100;
    // The check sees the points before the length correction; if that correction takes a
    // restricting overstep below 100, the last line brings it back.
    overstep.VerifyPenaltyTable(points, keys.verifyNorm, keys.verifyRadius, keys.verifyWear);
    if (keys.lengthRule == VPenaltyLengthRule::GAUGE)
        points = AdjustGaugePenaltyByLength(overstep.GetLength(), points);
    else if (keys.lengthRule == VPenaltyLengthRule::LEVEL)
        points = AdjustLevelPenaltyByLength(overstep.GetLength(), points);
    return std::max(points, overstep.HasRestriction() ? 100 : 0);
}

bool IsCloseToUpperOfDegree2(double deviation, const VInterval& degree2)
{
    // Subtracting 0.5 before rounding up sends halves down: a range of 10 to 20 gives 17.5, so the
    // bound is 17 and a deviation of 18 is close while 17 is not.
    return deviation > std::ceil((3 * degree2.upper + degree2.lower) * 0.25 - 0.5);
}
