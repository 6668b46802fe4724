#include "calclib/plan/jaggyplan.h"

#include "baselib/math/angle.h"
#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/speedcursor.h"
#include "calclib/derived/speedbase.h"
#include "calclib/oversteps/jaggyplanoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/plan/jaggynorm.h"
#include "calclib/plan/planelement.h"
#include "calclib/plan/runningextreme.h"
#include "calclib/profile/framelocator.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace {

std::int32_t MaxSpeedAt(const VAprinfo& aprinfo, double x)
{
    return aprinfo.GetSpeeds(x).GetMaxSpeed();
}

// The jaggy plan norms.
const VJaggyNorm JAGGY_PLAN_NORMS[] = {
    {141, 160, 0, JAGGY_NO_LIMIT, 35, 60},
    {161, 200, 0, 100, 25, 50},
    {161, 200, 100, JAGGY_NO_LIMIT, 30, 80},
    {201, 250, 0, 150, 30, 60},
    {201, 250, 150, JAGGY_NO_LIMIT, 45, 90},
};

// How far the course turns from coordinate a to coordinate b; 0 when either has no frame.
double CourseTurn(const VParameter& course, VFrameLocator& frames, double a, double b)
{
    const std::size_t from = frames.Find(a, false);
    const std::size_t to = frames.Find(b, false);
    if (from >= course.GetCount() || to >= course.GetCount())
        return 0;
    return std::fabs(double(course.GetItem(to)) - course.GetItem(from));
}

// ClassifyJaggyPlanWave with the highest set speed at the wave's middle given.
void ClassifyWave(VOverstepList& list, std::int32_t speed, double start, double end, double extremeCoord, double value,
                  double slope, const VAprinfo& aprinfo)
{
    const int degree = GetJaggyDegree(JAGGY_PLAN_NORMS, speed, std::fabs(end - start), std::fabs(value));
    if (degree != 0)
        list.Add(boost::make_shared<VJaggyPlanOverstep>(start, end, extremeCoord, value, slope, degree, aprinfo));
}

} // namespace

double GetJaggyPlanBase(const VAprinfo& aprinfo, double x)
{
    // Every place 1 m apart from 10 m before to 10 m after counts, even where both ends lie at the
    // same base: a short stretch of another speed between them still widens or narrows the base.
    // The places are reached by adding 1 m at a time, so their number follows that rounding; at
    // most 21 of them, which also ends the loop at an infinite coordinate.
    const JAGGY_BASE base;
    double sum = 0;
    int places = 0;
    for (double d = x - 10; d <= x + 10 && places < 21; d += 1)
    {
        sum += base.GetValue(MaxSpeedAt(aprinfo, d));
        ++places;
    }
    return sum / places;
}

void BuildJaggyPlan(VParameter& offset, const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                    const VAprinfo& aprinfo, bool onCurves, VParameter& jaggy)
{
    const std::size_t count = coordinate.GetCount();
    jaggy.Create(count, 1, 0.0f);
    const std::int64_t first = offset.GetFirstNonZero();
    const std::int64_t last = offset.GetLastNonZero();
    if (first < 0)
        return;
    const bool caching = offset.IsMeanCaching();
    offset.SetMeanCaching(true);
    const std::size_t end = std::min(static_cast<std::size_t>(last), count);
    for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i)
    {
        const double x = coordinate.GetItem(i);
        const double base = GetJaggyPlanBase(aprinfo, x);
        const VInterval reach(x - base / 2, x + base / 2, true, true);
        if ((!onCurves && elements.CurveIntersects(reach)) || elements.SidewayIntersects(reach))
            jaggy.GetCorrupt()->Set(i, true);
        else
            jaggy.GetItem(i) = static_cast<float>(10 * offset.GetDeviationFromMeanAround(i, base, coordinate));
    }
    offset.SetMeanCaching(caching);
    jaggy.ResetCaches();
}

void FindJaggyPlanOversteps(VOverstepList& list, const VParameter& jaggy, const VCoordinateParameter& coordinate,
                            const VParameter& course, const VAprinfo& aprinfo)
{
    const std::size_t count = std::min(jaggy.GetCount(), coordinate.GetCount());
    if (count == 0)
        return;
    const double maxTurn = VAngle::FromDegMinSec(0, 20, 0).GetRadians();
    const JAGGY_OTVOD_BASE slopeBase;
    VRunningExtreme minimum(true, coordinate.GetItem(0));
    VRunningExtreme maximum(false, coordinate.GetItem(0));
    VSpeedCursor speeds(aprinfo);
    // The slope windows and the wave ends move along the trip with the frames.
    VFrameLocator windows(coordinate);
    VFrameLocator waveEnds = windows;
    const std::span<const float> values = jaggy.GetValues();
    const std::span<const double> coordinates = coordinate.GetValues();
    double start = coordinate.GetItem(0);
    double slope = 0;
    bool sloped = false;
    int lastSign = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double v = values[i];
        const double x = coordinates[i];
        minimum.Put(v, x);
        maximum.Put(v, x);
        // The slope over the base around the frame (SlopeOverBase).
        const auto [a, b] = windows.FindWindow(x, slopeBase.GetValue(speeds.MaxSpeedAt(x)), false);
        const double g = std::fabs(jaggy.GetSlope(a, b, coordinate));
        slope = sloped ? std::max(slope, g) : g;
        sloped = true;
        const int sign = v >= 0 ? 1 : -1;
        if (lastSign != 0 && sign != lastSign)
        {
            if (CourseTurn(course, waveEnds, start, x) < maxTurn)
            {
                const bool takeMinimum = std::fabs(minimum.GetValue()) > std::fabs(maximum.GetValue());
                const VRunningExtreme& extreme = takeMinimum ? minimum : maximum;
                ClassifyWave(list, speeds.MaxSpeedAt((start + x) / 2), start, x, extreme.GetCoordinate(),
                             extreme.GetValue(), slope, aprinfo);
            }
            minimum.Restart();
            maximum.Restart();
            sloped = false;
            start = x;
        }
        lastSign = sign;
    }
}

void ClassifyJaggyPlanWave(VOverstepList& list, double start, double end, double extremeCoord, double value,
                           double slope, const VAprinfo& aprinfo)
{
    ClassifyWave(list, MaxSpeedAt(aprinfo, (start + end) / 2), start, end, extremeCoord, value, slope, aprinfo);
}
