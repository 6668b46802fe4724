#pragma once

// The GPS positions of a ride by coordinate, for the oversteps and kilometres that report where
// they lie: one entry per whole metre of absolute coordinate. Only a window around the current
// coordinate is kept, so that a day's ride does not grow the map without end.

#include "calclib/dataset/dataset.h"

#include <map>

class VGpsPointMap
{
public:
    // Keeps the entries within window metres of the current coordinate at each merge.
    explicit VGpsPointMap(double window) : window(window) {}

    // Stores the batch (an entry replaces one under the same key), then drops every entry
    // farther than the window from the current coordinate, on either side, as the kilometres of
    // a ride may fall as well as grow.
    void Merge(const std::map<int, VGpsPoint>& batch, double currentCoord);
    // The entry under the coordinate truncated to whole metres; a record without any value when
    // there is none.
    VGpsPoint Get(double coord) const;
    std::size_t GetSize() const { return points.size(); }
    void Clear() { points.clear(); }
    void SetWindow(double value) { window = value; }

private:
    double window;
    std::map<int, VGpsPoint> points;
};
