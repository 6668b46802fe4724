#pragma once

#include "grlib/providers/datapoint.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/providers/pointlistdata.h"

#include <cfloat>
#include <vector>

// Points appended one by one without extents or labels; all of them are drawn.
// The Y extremes run over every point ever added: Clear keeps them, because the graph tapes that
// refill these providers every kilometre fix their Y scales and never fit one to a provider.
// An empty provider answers 0 for its X bounds.
class VVectorData : public VPointListData<VDataProvider, std::vector<VDataPoint>>
{
public:
    // +DBL_MAX and -DBL_MAX before the first point.
    double GetMinY() const override;
    double GetMaxY() const override;

    void AddPoint(double x, double y, std::uint64_t flags);
    void AddPoint(const VFlaggedPoint& point);
    void Reserve(std::size_t n);
    std::size_t GetCapacity() const { return points.capacity(); }
    // Removes every point and releases their storage; the Y extremes stay.
    void Clear();

private:
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
};
