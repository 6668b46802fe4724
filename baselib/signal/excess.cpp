/*
 * Computes the measures of a run of samples. Length, middle and interval come from the coordinates
 * of the first and last sample alone, the extreme values from the whole run, corrupt samples
 * included, and the mean and deviation from the samples that are not corrupt.
 */
#include "baselib/signal/excess.h"

#include "baselib/core/exception.h"
#include "baselib/stats/runningvariance.h"

#include <algorithm>
#include <cmath>
#include <limits>

const VPoint& VExcess::First() const
{
    if (points.empty())
        throw OUT_OF_BOUNDS_ERROR;
    return points.front();
}

const VPoint& VExcess::Last() const
{
    if (points.empty())
        throw OUT_OF_BOUNDS_ERROR;
    return points.back();
}

double VExcess::GetLength() const
{
    return std::fabs(Last().coordinate - First().coordinate);
}

double VExcess::GetMiddleCoordinate() const
{
    return (Last().coordinate + First().coordinate) / 2;
}

const VPoint& VExcess::GetCentrePoint() const
{
    // GetMiddleCoordinate throws on an empty run before the search result is dereferenced.
    return *FindNearestSample(points, GetMiddleCoordinate());
}

VInterval VExcess::GetCoordinateInterval() const
{
    const double a = First().coordinate;
    const double b = Last().coordinate;
    // Coordinates may fall along the run: from 7 to 3 gives [3, 7].
    return VInterval(std::min(a, b), std::max(a, b), true, true);
}

const VPoint& VExcess::GetMaxSample() const
{
    // Called only for its exception: on an empty run max_element would give end(), which must not
    // be dereferenced.
    First();
    return *std::max_element(points.begin(), points.end(),
                             [](const VPoint& p, const VPoint& q) { return p.value < q.value; });
}

const VPoint& VExcess::GetMinSample() const
{
    First();
    return *std::min_element(points.begin(), points.end(),
                             [](const VPoint& p, const VPoint& q) { return p.value < q.value; });
}

double VExcess::GetMaxAbsValue() const
{
    // For values from -5 to 3 this gives 5.
    return std::max(std::fabs(GetMaxValue()), std::fabs(GetMinValue()));
}

double VExcess::GetMeanValue() const
{
    double sum = 0;
    std::size_t count = 0;
    for (const VPoint& p : points)
        if (!p.corrupt)
        {
            sum += p.value;
            ++count;
        }
    return count == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(count);
}

double VExcess::GetStdDev() const
{
    VRunningVariance variance;
    for (const VPoint& p : points)
        if (!p.corrupt)
            variance.Put(p.value);
    return std::sqrt(variance.GetVariance());
}

bool VExcess::HasCorrupt() const
{
    return std::any_of(points.begin(), points.end(), [](const VPoint& p) { return p.corrupt; });
}

bool VExcess::IsAllValid() const
{
    return std::all_of(points.begin(), points.end(), [](const VPoint& p) { return p.IsValid(); });
}

void VExcess::AppendRun(const VExcess& other)
{
    // An empty other run throws here, before anything is inserted; a run of one sample has equal
    // ends and goes to the front.
    if (other.Last().coordinate > other.First().coordinate)
        points.insert(points.end(), other.points.begin(), other.points.end());
    else
        points.insert(points.begin(), other.points.begin(), other.points.end());
}
