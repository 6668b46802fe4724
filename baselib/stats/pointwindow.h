#pragma once

#include "baselib/dataflow/stagequeue.h"
#include "baselib/math/interval.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/planepoint.h"

#include <cstddef>

// A window of (x, y) points that tracks the range of its y values. The range is rescanned only
// when a value at or beyond a bound enters or leaves.
class VPointWindow
{
public:
    // Appends the point, updating the range when it is not strictly inside.
    void Put(const VPlanePoint& point);
    // Drops the oldest point, updating the range when it lay on or beyond a bound. Dropping from
    // an empty window (PopFront or Pop) fails with an out-of-bounds error.
    void PopFront();
    // Append and drop without touching the range.
    void Push(const VPlanePoint& point) { points.push_back(point); }
    void Pop();
    void Clear() { points.clear(); }
    // Rescans the range: smallest and largest y, both ends open. An empty window keeps it.
    void UpdateRange();

    // Largest minus smallest y; 0 when the window is empty.
    double GetRange() const;
    const VInterval& GetValueRange() const { return range; }
    bool IsLargeEnough() const { return points.size() > 8; }
    std::size_t GetCount() const { return points.size(); }

    // A line fitted through the medians of the left, middle and right third of the points (by
    // x), resistant to outliers. Fails with a runtime error "Exception raised at file:line"
    // when a third would be empty (fewer than 3 points, or 4).
    VLineEquation FitResistantLine() const;

private:
    VStageQueue<VPlanePoint> points;
    VInterval range{0, 0, false, false};
};
