/*
 * Simplifies a plan line by the turn of the course its elements make or, when the angle option is
 * off, by comparing radii. The angle way collects candidates and edits the one with the smallest
 * angle, transitions before arcs; the radius way edits the first element that qualifies in point
 * order. Both work on a copy made by Simplify, which hands it back only after a change.
 * ClearInsignificant zeroes small values, and CheckDeviation merely measures how far the samples
 * stray and logs a warning. Areas between the line and a reference become angles in radians when
 * divided by 50000.
 */
#include "calclib/curves/zerolinetraits.h"

#include "calclib/options/detectoptions.h"

#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "baselib/math/piecewise.h"
#include "baselib/math/trackformulas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// Radius of an alignment value, whatever the line's values are.
double RadiusOfRich(double rich)
{
    // The value becomes a curvature first and is then inverted to a radius.
    return RadiusToCurvature(RichToCurvature(rich));
}

// Area between the segment from a to b and the horizontal line y = level.
double AreaToLevel(const point_t& a, const point_t& b, double level)
{
    // The interval is ordered by min and max because a may lie after b. Where the segment crosses
    // the level, the parts above and below add up instead of cancelling.
    return AreaBetweenLines(VLineEquation::Horizontal(level),
                            VLineEquation::FromTwoPoints({a.x, a.value}, {b.x, b.value}),
                            VInterval(std::min(a.x, b.x), std::max(a.x, b.x), true, true));
}

void LogSmallAngle(double angle, const wchar_t* element)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Изменение угла поворота меньше порога. " << VAngle(angle).ToDmsText() << L". "
                                << element << L" может быть удалена.";
}

// |sum of d| times the span of x over the count of the deviations (x, d) gathered so far.
double LobeMeasure(const std::vector<point_t>& deviations, double sum)
{
    // This is the mean deviation times the span, an approximate area. Deviations of 2, 2 and 2 at
    // x = 0, 5 and 10 give 6 * 10 / 3 = 20; a single sample spans nothing and gives 0.
    return std::abs(sum) * std::abs(deviations.front().x - deviations.back().x) /
           static_cast<double>(deviations.size());
}

// The largest deviation of the samples from the line accumulated from the first sample up to a
// change of sign; the line holds its end values beyond its ends.
double MaxDeviationLobe(const VZeroLineTraits::VSamples& samples, const VZeroLineTraits::VPoints& points)
{
    if (samples.empty() || points.size() < 2)
        return 0;
    VZeroLineTraits::VPoints extended = points;
    // Samples up to 1000 before or after the line are compared with its end values.
    ExtendEnds(extended, 1000);
    // Every point counts: a vertical step is a section of no width that no lookup falls on, so
    // the line keeps its value on both sides of the step.
    std::vector<VPlanePoint> nodes;
    for (const point_t& p : extended)
        nodes.push_back({p.x, p.value});
    const VPiecewiseLinear line(nodes, false);

    std::vector<point_t> deviations;
    double sum = 0;
    double largest = 0;
    for (const point_t& sample : samples)
    {
        const double d = sample.value - line.GetValue(sample.x);
        // Measured before the new sample joins, so the sample that changes the sign is not part of
        // this value. A deviation of exactly 0 counts as positive.
        if (!deviations.empty() && (d >= 0) != (deviations.back().value >= 0))
            largest = std::max(largest, LobeMeasure(deviations, sum));
        deviations.push_back({sample.x, d});
        sum += d;
    }
    // The samples after the last change of sign have not been measured yet; a line without any
    // change is measured only here.
    return std::max(largest, LobeMeasure(deviations, sum));
}

} // namespace

VAngle VZeroLineTraitsPlan::GetMinTurnAngle(const VSpeeds& speeds, bool hasPassport)
{
    const double minutes = IsHighSpeed(speeds) ? DebugOptionValue<debugtags::ZERO_LINE_MIN_ANGLE_HIGH_SPEEDS>()
                                               : DebugOptionValue<debugtags::ZERO_LINE_MIN_ANGLE_LOW_SPEEDS>();
    // The cast drops the fraction after the passport factor: 15 minutes become 10.5 and then 10. A
    // smaller angle lets fewer elements go.
    return VAngle::FromDegMinSec(0, static_cast<int>(minutes * (hasPassport ? 0.7 : 1.0)), 0);
}

bool VZeroLineTraitsPlan::ClearInsignificant(VPoints& points, const VSamples&, const VSpeeds& speeds,
                                             bool largeRadii) const
{
    if (points.size() < 5)
        return false;
    const bool high = IsHighSpeed(speeds);
    // A larger radius means a smaller threshold, so gentler curves survive when large radii are
    // expected: at high speed 50000 / 13000 is about 3.85, 50000 / 15000 about 3.33.
    const double radius = high ? (largeRadii ? 15000 : 13000) : (largeRadii ? 10000 : 5000);
    // At lower speeds the threshold of curvatures is negative: nothing is cleared there.
    double threshold = high ? 50000 / radius : -(50000 / radius);
    // Taking the absolute value after the conversion means that alignment values are not exempt at
    // lower speeds, unlike curvatures.
    if (richValues)
        threshold = std::abs(CurvatureToRich(threshold));
    bool cleared = false;
    // Points are judged one by one, not as elements, so a ramp may have one end zeroed and the
    // other kept.
    for (point_t& p : points)
        if (threshold > std::abs(p.value))
        {
            p.value = 0;
            cleared = true;
        }
    return cleared;
}

bool VZeroLineTraitsPlan::Simplify(VPoints& points, const VSamples&, const VSpeeds& speeds, const VPoints& passport,
                                   bool) const
{
    if (points.size() < 5)
        return false;
    // The steps below edit the points they are given; the copy keeps the caller's line whole until
    // a change is certain.
    VPoints edited = points;
    const bool changed = DetectOptions().GetOption(L"ZERO_LINE_CHECK_ANGLE").IsYes()
                             ? SimplifyByAngle(edited, speeds, !passport.empty())
                             : SimplifyByRadius(edited, !passport.empty());
    if (changed)
        points = std::move(edited);
    return changed;
}

// Also applied to areas, so the conversion has to stay proportional; an offset in it would distort
// the angles.
double VZeroLineTraitsPlan::ToCurvatureUnits(double value) const
{
    return richValues ? RichToCurvature(value) : value;
}

bool VZeroLineTraitsPlan::SimplifyByAngle(VPoints& points, const VSpeeds& speeds, bool hasPassport) const
{
    const double minAngle = GetMinTurnAngle(speeds, hasPassport).GetRadians();
    VCandidates transitions;
    for (std::size_t i = 0; i + 3 < points.size(); ++i)
    {
        const point_t& p0 = points[i];
        const point_t& p1 = points[i + 1];
        const point_t& p2 = points[i + 2];
        const point_t& p3 = points[i + 3];
        if (p1.value == p2.value)
            continue;
        const double length1 = std::abs(p1.x - p0.x);
        const double length2 = std::abs(p3.x - p2.x);
        // The level that MergeAroundTransition would leave, so the area measured next is what the
        // merge would change.
        const double mean = (length1 * p1.value + length2 * p2.value) / (length2 + length1);
        const double area = AreaToLevel(p0, p1, mean) + AreaToLevel(p1, p2, mean) + AreaToLevel(p2, p3, mean);
        // Curvature is 50000 / R, so the area over 50000 is length / R, an angle in radians. For
        // curvatures 10 and 20 on parts of 100 each with a ramp of 40, the mean is 15 and the area
        // 500 + 100 + 500 = 1100, giving 0.022.
        const double angle = ToCurvatureUnits(area) / 50000;
        if (angle < minAngle)
        {
            LogSmallAngle(angle, L"Переходная");
            transitions.emplace(angle, i);
        }
    }
    if (!transitions.empty())
    {
        // The remaining candidates are dropped, since their places and angles no longer fit the
        // merged line.
        MergeAroundTransition(points, transitions.begin()->second);
        return true;
    }

    // Arcs are considered only when no transition could go. The step must lie between its
    // neighbours, so the peak of a curve is never removed here.
    VCandidates arcs;
    for (std::size_t i = 0; i + 3 < points.size(); ++i)
    {
        if (points[i + 1].value != points[i + 2].value || !LiesBetweenNeighbours(points, i))
            continue;
        const double angle =
            ToCurvatureUnits(AreaToRegressionLine(points[i], points[i + 1], points[i + 2], points[i + 3])) / 50000;
        if (angle < minAngle)
        {
            LogSmallAngle(angle, L"Круговая");
            arcs.emplace(angle, i);
        }
    }
    if (arcs.empty())
        return false;
    RemoveElement(points, arcs.begin()->second);
    return true;
}

bool VZeroLineTraitsPlan::SimplifyByRadius(VPoints& points, bool hasPassport)
{
    // Returns at the first edit, so the order of the points decides and the places after it need
    // no correction.
    for (std::size_t i = 0; i + 3 < points.size(); ++i)
    {
        const point_t& p0 = points[i];
        const point_t& p1 = points[i + 1];
        const point_t& p2 = points[i + 2];
        const point_t& p3 = points[i + 3];
        if (p1.value != p2.value)
        {
            const double length1 = std::abs(p1.x - p0.x);
            const double length2 = std::abs(p3.x - p2.x);
            const double shorter = std::min(length1, length2);
            // Taken from the outer points P0 and P3, weighted by the parts next to them, and used
            // only to choose the limit.
            const double mean = std::abs(RadiusOfRich((length1 * p0.value + length2 * p3.value) / (length1 + length2)));
            // Larger radii and longer parts allow a larger difference of the radii.
            double limit = 20;
            // The default of 20 holds unless the shorter part is long enough. A mean radius of 500
            // with a shorter part of 50 gives 10, with 30 it gives 20; a radius of 3000 needs more
            // than 100 for the limit of 30.
            if (mean <= 650 && shorter > 40)
                limit = 10;
            else if (mean > 650 && mean <= 2000 && shorter > 60)
                limit = 20;
            else if (mean > 2000 && mean < DBL_MAX && shorter > 100)
                limit = 30;
            if (RelativeDifference(std::abs(RadiusOfRich(p1.value)), std::abs(RadiusOfRich(p2.value))) < limit)
            {
                MergeAroundTransition(points, i);
                return true;
            }
        }
        else if (LiesBetweenNeighbours(points, i) && std::abs(p1.x - p2.x) < (hasPassport ? 5 : 15))
        {
            // A constant step shorter than 15, or 5 with a passport, between a lower and a higher
            // neighbour is absorbed by the ramps around it.
            RemoveElement(points, i);
            return true;
        }
    }
    return false;
}

bool VZeroLineTraitsPlan::CheckDeviation(const VPoints& points, const VSamples& samples) const
{
    // The measure over 50000 is an angle in radians, turned into degrees here. The limit of 0.5 is
    // reached at about 436: a mean deviation of 5 over a span of 88 gives 440, about 0.504
    // degrees, and warns.
    const double degrees = MaxDeviationLobe(samples, points) / 50000 * 180 / std::numbers::pi;
    if (degrees <= 0.5)
        return false;
    VLogStream(LOG_LEVEL_WARN) << L"Отклонение кривизны от нулевой линии на " << degrees
                               << L". Возможно пропущен радиус.";
    return true;
}
