#pragma once

#include "baselib/math/interval.h"
#include "baselib/signal/point.h"

#include <deque>

// A run of consecutive samples for which a condition held, as the run finder cut it from the
// stream; with the companion samples (for example the same coordinates of a second channel)
// when the finder was given them. A run is never empty; the operations that pick a sample
// fail with an out-of-bounds error on an empty one.
class VExcess
{
public:
    VExcess() = default;
    VExcess(const std::deque<VPoint>& points, const std::deque<VPoint>& companions)
        : points(points), companions(companions)
    {
    }

    // abs(last − first coordinate)
    double GetLength() const;
    // (first + last coordinate)/2
    double GetMiddleCoordinate() const;
    // The sample nearest to the middle coordinate, the first of equally near ones.
    const VPoint& GetCentrePoint() const;
    // [min, max] of the first and the last coordinate.
    VInterval GetCoordinateInterval() const;
    // The first sample with the largest, with the smallest value.
    const VPoint& GetMaxSample() const;
    const VPoint& GetMinSample() const;
    double GetMaxValue() const { return GetMaxSample().value; }
    double GetMinValue() const { return GetMinSample().value; }
    double GetMaxCoordinate() const { return GetMaxSample().coordinate; }
    double GetMaxAbsValue() const;
    // Mean of the values of the samples not flagged corrupt; NaN when there is none.
    double GetMeanValue() const;
    // Population standard deviation of the same values; 0 when there is none.
    double GetStdDev() const;
    bool HasCorrupt() const;
    // No sample is corrupt or on a crossover; true for no samples.
    bool IsAllValid() const;
    // Adds a copy of the other run's samples, in their order: at the back when the other run
    // runs towards greater coordinates, otherwise at the front.
    void AppendRun(const VExcess& other);

    const std::deque<VPoint>& GetPoints() const { return points; }
    const std::deque<VPoint>& GetCompanions() const { return companions; }

    std::deque<VPoint> points;
    std::deque<VPoint> companions;

private:
    const VPoint& First() const;
    const VPoint& Last() const;
};
