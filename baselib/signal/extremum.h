#pragma once

#include "baselib/signal/point.h"

#include <deque>
#include <vector>

// A local maximum (type +1) or minimum (type −1) of a stream of samples, with the samples
// around it (the finder's whole input buffer when it was found, kept in one block). An excluded
// extremum is ignored by the wave finder.
struct VExtremum
{
    VExtremum() = default;
    VExtremum(const VPoint& point, const std::deque<VPoint>& samples, int type)
        : point(point), samples(samples.begin(), samples.end()), type(type)
    {
    }

    bool IsMaximum() const { return type > 0; }
    bool IsMinimum() const { return type < 0; }

    VPoint point;
    std::vector<VPoint> samples;
    int type = 0;
    bool excluded = false;
};
