/*
 * Turns curvature, level, plan and set speeds into four per-frame signals. The loops share one
 * pattern: limit the range to frames the parameters hold, look up a speed, skip the frame when
 * none is set, and store the result as float. Skipped and flagged frames get no value written, so
 * the results must arrive filled with zeros. The two per-category loops get their speeds from
 * functions in which a debug option chooses plain or smoothed speeds; the other two take the
 * highest set speed.
 */
#include "calclib/derived/accelerations.h"

#include "baselib/math/trackformulas.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/plan/planelement.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>

namespace {

// The stretch of the rate of change, m.
constexpr double PSI_BASE = 35;
// The stretch of the level slope of the climbing speed, m.
constexpr double CLIMBING_BASE = 20;
// km/h to m/s: the level slope in mm/m times km/h gives mm/s.
constexpr double KMH_TO_MS = 0.2777777777777778;

bool UsesSmoothedSpeeds()
{
    return DebugOptionValue<debugtags::SPEED_CHANGE_ALGORITHM>() == 2;
}

// Category 3 rides at 0.75 of the freight speed.
std::int32_t AverageFreightSpeed(std::int32_t freight)
{
    // NoSpeed passes through unscaled so that callers can still test for it. Ties go to even in
    // the default rounding mode: 90 gives 67.5 and then 68, 70 gives 52.5 and then 52.
    return IsSpeedSet(freight) ? static_cast<std::int32_t>(std::nearbyint(0.75 * freight)) : NoSpeed;
}

// The highest set speed at x, NoSpeed where none is set.
std::int32_t HighestSpeedAt(const VAprinfo& aprinfo, double x)
{
    return aprinfo.GetSpeeds(x).GetMaxSpeed();
}

} // namespace

std::int32_t GetAnpCategorySpeed(const VAprinfo& aprinfo, VSpeedCategory category, double x)
{
    const bool smoothed = UsesSmoothedSpeeds();
    auto lookup = [&](VSpeedCategory c) {
        return smoothed ? aprinfo.GetSpeedWithTransitions(c, x) : aprinfo.GetSpeed(c, x);
    };
    // The average freight category is not looked up itself: the freight speed is fetched, smoothed
    // or not, and scaled afterwards.
    return category == SPEED_AVERAGE_FREIGHT ? AverageFreightSpeed(lookup(SPEED_FREIGHT)) : lookup(category);
}

std::int32_t GetPsiCategorySpeed(const VAprinfo& aprinfo, VSpeedCategory category, double x, double a, double b)
{
    // A smoothed speed is taken at x alone, so a and b play no part here.
    if (UsesSmoothedSpeeds())
        return GetAnpCategorySpeed(aprinfo, category, x);
    if (category == SPEED_AVERAGE_FREIGHT)
        return AverageFreightSpeed(aprinfo.GetMinSpeed(SPEED_FREIGHT, a, b));
    return aprinfo.GetMinSpeed(category, a, b);
}

bool UsesHighSpeedMeans(VSpeedCategory category)
{
    return UsesSpeedBase(category);
}

void CalcAnpReal(const VAnpSource& source, VParameter& result)
{
    const std::size_t count = std::min(
        {result.GetCount(), source.coordinate.GetCount(), source.curvature.GetCount(), source.level.GetCount()});
    for (std::size_t i = 1; i < count; ++i)
    {
        const double x = source.coordinate.GetItem(i);
        const std::int32_t speed = GetAnpCategorySpeed(source.aprinfo, source.category, x);
        // Tested before the side track, so a side-track frame without a speed stays unflagged.
        if (!IsSpeedSet(speed))
            continue;
        if (source.elements.IsOnSideway(x))
            result.GetCorrupt()->Set(i, true);
        else
            result.GetItem(i) =
                static_cast<float>(CalcAnp(speed, source.curvature.GetItem(i), source.level.GetItem(i)));
    }
    result.ResetCaches();
}

void CalcPsiReal(const VAnpSource& source, VParameter& result)
{
    const std::size_t count = std::min(
        {result.GetCount(), source.coordinate.GetCount(), source.curvature.GetCount(), source.level.GetCount()});
    for (std::size_t i = 1; i < count; ++i)
    {
        const double x = source.coordinate.GetItem(i);
        const std::size_t e = source.coordinate.FindIndex(x - PSI_BASE / 2, false);
        const std::size_t f = source.coordinate.FindIndex(x + PSI_BASE / 2, false);
        // count can be smaller than the number of coordinates, so this also keeps e and f inside
        // curvature and level. At x = 1000 the ends are sought at 982.5 and 1017.5.
        if (e >= count || f >= count)
            continue;
        if (source.elements.IsOnSideway(x))
        {
            result.GetCorrupt()->Set(i, true);
            continue;
        }
        const double xe = source.coordinate.GetItem(e);
        const double xf = source.coordinate.GetItem(f);
        const std::int32_t speed = GetPsiCategorySpeed(source.aprinfo, source.category, x, xe, xf);
        if (!IsSpeedSet(speed))
            continue;
        // Both ends use one speed, so a speed change inside the stretch adds nothing to the
        // difference. CalcPsi gets the coordinates of the frames found, which need not lie exactly
        // 35 m apart.
        const double anpE = CalcAnp(speed, source.curvature.GetItem(e), source.level.GetItem(e));
        const double anpF = CalcAnp(speed, source.curvature.GetItem(f), source.level.GetItem(f));
        result.GetItem(i) = static_cast<float>(CalcPsi(speed, anpE, anpF, xe, xf));
    }
    result.ResetCaches();
}

void CalcAccelerationHorizontal(const VParameter& jaggyPlan, const VCoordinateParameter& coordinate,
                                const VAprinfo& aprinfo, double halfBase, VParameter& result)
{
    const std::int64_t first = jaggyPlan.GetFirstNonZero();
    const std::int64_t last = jaggyPlan.GetLastNonZero();
    // Leaving here keeps a negative index out of the unsigned casts below.
    if (first < 0)
        return;
    const std::size_t end = std::min({static_cast<std::size_t>(last), result.GetCount(), coordinate.GetCount()});
    // The end is exclusive: a plan that is non-zero from frame 10 to 50 gives results for 10 to 49
    // at most.
    for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i)
    {
        if (jaggyPlan.GetCorruptCountAround(i, halfBase, coordinate) != 0)
        {
            result.GetCorrupt()->Set(i, true);
            continue;
        }
        const std::int32_t speed = HighestSpeedAt(aprinfo, coordinate.GetItem(i));
        if (!IsSpeedSet(speed))
            continue;
        const double v = KmhToMs(speed);
        // At 90 km/h v is 25 m/s, so a second difference of 2 gives 2 * 625 / 1000 = 1.25.
        result.GetItem(i) = static_cast<float>(jaggyPlan.GetSecondDifference(i, halfBase, coordinate) * v * v / 1000);
    }
    result.ResetCaches();
}

void CalcClimbingSpeed(const VParameter& level, const VCoordinateParameter& coordinate, const VAprinfo& aprinfo,
                       VParameter& result)
{
    const std::size_t count = std::min({result.GetCount(), level.GetCount(), coordinate.GetCount()});
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::int32_t speed = HighestSpeedAt(aprinfo, coordinate.GetItem(i));
        if (!IsSpeedSet(speed))
            continue;
        // A slope of 1 mm/m at 72 km/h gives 20 mm/s.
        result.GetItem(i) = static_cast<float>(level.SlopeOverBase(i, CLIMBING_BASE, coordinate) * speed * KMH_TO_MS);
    }
    result.ResetCaches();
}
