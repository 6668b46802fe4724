#pragma once

#include "grlib/providers/datapoint.h"
#include "grlib/providers/dataprovider.h"

#include <cfloat>
#include <vector>

// Points appended one by one without extents or labels; all of them are drawn.
// The Y extremes run over every point ever added: Clear keeps them, because the graph tapes that
// refill these providers every kilometre fix their Y scales and never fit one to a provider.
// An empty provider answers 0 for its X bounds.
class VVectorData : public VDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    // +DBL_MAX and -DBL_MAX before the first point.
    double GetMinY() const override;
    double GetMaxY() const override;
    // X of the first and of the last point.
    double GetMinX() const override;
    double GetMaxX() const override;

    void AddPoint(double x, double y, std::uint64_t flags);
    void AddPoint(const VFlaggedPoint& point);
    void Reserve(std::size_t n);
    // Removes every point and releases their storage; the Y extremes stay.
    void Clear();

private:
    std::vector<VDataPoint> points;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
};
