/*
 * Subtracts a moving mean from the profile, over a base that depends on the set speed, and rates
 * the half-waves of the difference against the norms. Building goes through the frames once, and
 * its helpers for speeds, frames, sums and spans carry their place from one frame to the next.
 * Detection needs the finished irregularities and cuts them wherever the sign changes. It shares
 * ClassifySpan with the entry point for a single half-wave, so both apply the same norms.
 */
#include "calclib/profile/jaggyprofile.h"

#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/speedcursor.h"
#include "calclib/derived/speedbase.h"
#include "calclib/oversteps/jaggyprofileoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/windowsum.h"
#include "calclib/plan/jaggynorm.h"
#include "calclib/plan/planelement.h"
#include "calclib/plan/runningextreme.h"
#include "calclib/profile/coordinatespans.h"
#include "calclib/profile/framelocator.h"
#include "calclib/profile/slope.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The irregularity norms.
const VJaggyNorm JAGGY_PROFILE_NORMS[] = {
    {141, 160, 0, JAGGY_NO_LIMIT, 40, 70},
    {161, 200, 0, 100, 30, 60},
    {161, 200, 100, JAGGY_NO_LIMIT, 40, 90},
    {201, 250, 0, 150, 35, 70},
    {201, 250, 150, JAGGY_NO_LIMIT, 50, 100},
};

void ClassifySpan(VOverstepList& list, std::int32_t speed, double start, double end, double centre, double value,
                  double ramp, const VAprinfo& aprinfo)
{
    // The norms are asked with the length and the size of the extreme, while the overstep itself
    // receives the signed value. Degree 0 adds nothing to the list.
    const int degree = GetJaggyDegree(JAGGY_PROFILE_NORMS, speed, std::fabs(end - start), std::fabs(value));
    if (degree != 0)
        list.Add(boost::make_shared<VJaggyProfileOverstep>(start, end, centre, value, ramp, degree, aprinfo));
}

// The spans of the vertical curves of an element slope list.
VCoordinateSpans CurveSpans(const VSlopeList& slopes)
{
    VCoordinateSpans spans;
    for (std::size_t i = 0; i < slopes.GetCount(); ++i)
    {
        const VSlope& slope = slopes.GetItem(i);
        if (slope.IsCurve())
            spans.Add(slope.start.coordinate, slope.end.coordinate);
    }
    spans.Prepare();
    return spans;
}

// The means of the profile over windows that move forward along it, equal to the last bit to
// VParameter::GetMean with the running-sum cache on; the window's sum is kept here, so the profile
// itself is not touched.
class VMovingMean
{
public:
    // The view of the values and the limits of the data are taken once, so the profile has to
    // outlive this object and stay unchanged while it is used.
    explicit VMovingMean(const VParameter& profile)
        : values(profile.GetValues()), first(profile.GetFirstNonZero()), last(profile.GetLastNonZero())
    {
    }

    // 0 for a window that is empty or leaves the data span, as GetMean.
    double Get(std::size_t from, std::size_t to)
    {
        // The end frame belongs to the window, so frames 4 to 6 are divided by 3. A window of a
        // single frame is refused as well and gives 0.
        if (from >= to || to >= values.size() || !IsInside(from) || !IsInside(to))
            return 0;
        return window.Get(values, static_cast<std::int64_t>(from), static_cast<std::int64_t>(to)) /
               static_cast<double>(to - from + 1);
    }

private:
    bool IsInside(std::size_t k) const
    {
        // The sign is tested before the casts, since a negative index would turn into a huge
        // unsigned one.
        return first >= 0 && static_cast<std::size_t>(first) <= k && k <= static_cast<std::size_t>(last);
    }

    std::span<const float> values;
    std::int64_t first;
    std::int64_t last;
    VWindowSum window;
};

} // namespace

double GetJaggyProfileBase(VSpeedCursor& speeds, double x)
{
    const JAGGY_BASE base;
    std::int32_t speed = NoSpeed;
    // Over one speed record all 21 bases are the same.
    if (speeds.IsConstantOver(x - 10, x + 10, speed))
        return base.GetValue(speed);
    // Where the speed changes within the stretch, the base shifts gradually instead of jumping: 8
    // points with a base of 30 and 13 with 40 give 760 / 21, about 36.2.
    double sum = 0;
    for (int d = -10; d <= 10; ++d)
        sum += base.GetValue(speeds.MaxSpeedAt(x + d));
    return sum / 21;
}

void BuildJaggyProfile(const VParameter& profile, const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                       const VSlopeList& slopes, const VAprinfo& aprinfo, bool onCurves, VParameter& jaggy)
{
    jaggy.Create(coordinate.GetCount(), 1, 0.0f);
    // Frames past the end of a shorter profile keep the 0 they were created with.
    const std::size_t count = std::min(coordinate.GetCount(), profile.GetCount());
    const VCoordinateSpans curves = CurveSpans(slopes);
    // Only an interval that meets a side-track span is asked of the elements.
    const VCoordinateSpans sideways = SidewaySpans(elements);
    VSpeedCursor speeds(aprinfo);
    VFrameLocator frames(coordinate);
    VMovingMean means(profile);
    VParameterCorrupt& corrupt = *jaggy.GetCorrupt();
    const std::span<const double> coordinates = coordinate.GetValues();
    const std::span<const float> heights = profile.GetValues();
    const std::span<float> values = jaggy.Rewrite(1);
    std::size_t curvePlace = 0;
    std::size_t sidewayPlace = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double x = coordinates[i];
        const double base = GetJaggyProfileBase(speeds, x);
        const double half = base * 0.5;
        // At x = 1000 with a base of 40 the interval is 980 to 1020, and a curve starting exactly
        // at 1020 already counts. When the curve test decides, sidewayPlace is not moved; that
        // does no harm, because Meets walks it on from wherever it stands.
        if ((!onCurves && curves.Meets(x - half, x + half, curvePlace)) ||
            (sideways.Meets(x - half, x + half, sidewayPlace) &&
             elements.SidewayIntersects(VInterval(x - half, x + half, true, true))))
        {
            corrupt.Set(i, true);
        }
        else
        {
            // The deviation from the mean around the frame (GetDeviationFromMeanAround).
            const auto [a, b] = frames.FindWindow(x, base, false);
            // A mean of 0 is also the answer for a refused window, so the frame then gets 0 and
            // not its whole height. Otherwise a height of 250.3 cm over a mean of 250.0 cm gives 3
            // mm.
            const double mean = means.Get(a, b);
            values[i] = static_cast<float>(10 * (mean != 0 ? heights[i] - mean : 0));
        }
    }
    jaggy.ResetCaches();
}

void DetectJaggyProfileOversteps(VOverstepList& list, const VParameter& jaggy, const VCoordinateParameter& coordinate,
                                 const VAprinfo& aprinfo)
{
    const std::size_t count = std::min(jaggy.GetCount(), coordinate.GetCount());
    if (count == 0)
        return;
    const JAGGY_OTVOD_BASE rampBase;
    VSpeedCursor speeds(aprinfo);
    VRunningExtreme minimum(true, coordinate.GetItem(0));
    VRunningExtreme maximum(false, coordinate.GetItem(0));
    double start = coordinate.GetItem(0);
    double ramp = 0;
    bool ramped = false;
    int lastSign = 0;
    bool signChanged = false;
    // Reads start, ramp and both extremes as they stand at the call, so it must run before they
    // are reset for the next half-wave.
    const auto classify = [&](double end) {
        const bool takeMinimum = std::fabs(minimum.GetValue()) > std::fabs(maximum.GetValue());
        const VRunningExtreme& extreme = takeMinimum ? minimum : maximum;
        ClassifySpan(list, speeds.MaxSpeedAt((start + end) / 2), start, end, extreme.GetCoordinate(),
                     extreme.GetValue(), ramp, aprinfo);
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        const double v = jaggy.GetItem(i);
        const double x = coordinate.GetItem(i);
        minimum.Put(v, x);
        maximum.Put(v, x);
        const double r = std::fabs(jaggy.SlopeOverBase(i, rampBase.GetValue(speeds.MaxSpeedAt(x)), coordinate));
        // The first frame of a half-wave replaces the ramp, which drops the steepest slope of the
        // half-wave before.
        ramp = ramped ? std::max(ramp, r) : r;
        ramped = true;
        // Zero counts as positive, so a corrupt frame, which holds 0, ends a negative half-wave
        // but not a positive one.
        const int sign = v >= 0 ? 1 : -1;
        // The frame of the change was already put into the extremes and the ramp, so it counts
        // towards the half-wave it closes. With 3, 5, -2, -4, 1 at coordinates 0 to 4, the first
        // half-wave runs from 0 to 2 with extreme 5, and the second from 2 to 4 with extreme -4.
        if (lastSign != 0 && sign != lastSign)
        {
            classify(x);
            minimum.Restart();
            maximum.Restart();
            ramped = false;
            start = x;
            signChanged = true;
        }
        lastSign = sign;
    }
    // The half-wave the trip's end cuts off is rated like the others.
    if (signChanged && minimum.IsStarted())
        classify(coordinate.GetItem(count - 1));
}

void ClassifyJaggyProfileSpan(VOverstepList& list, double start, double end, double centre, double value, double ramp,
                              const VAprinfo& aprinfo)
{
    // The speed is looked up directly for this one span, at the same middle point that the
    // detection uses.
    ClassifySpan(list, aprinfo.GetSpeeds((start + end) / 2).GetMaxSpeed(), start, end, centre, value, ramp, aprinfo);
}
