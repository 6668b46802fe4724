#pragma once

#include "grlib/providers/datapoint.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/providers/pointlistdata.h"

#include <cfloat>
#include <deque>

// Points appended one by one, with their extents and labels; all of them are drawn.
// The Y extremes run over every point ever added: Clear keeps them, because the graph tapes that
// refill these providers every kilometre fix their Y scales and never fit one to a provider.
// An empty provider answers 0 for its X bounds.
class VDequeData : public VPointListData<VDataProvider, std::deque<VDataPoint>>
{
public:
    // +DBL_MAX and -DBL_MAX before the first point.
    double GetMinY() const override;
    double GetMaxY() const override;

    // Note the order of the full form: x, its extent, y, its extent.
    void AddPoint(double x, double y, std::uint64_t flags);
    void AddPoint(double x, double sizeX, double y, double sizeY, const std::wstring& label, std::uint64_t flags);
    void AddPoint(const VFlaggedPoint& point);
    // Removes every point; the Y extremes stay.
    void Clear();

private:
    void Add(VDataPoint point);

    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
};
