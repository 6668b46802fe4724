#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <vector>

class VDataSet;

// The reference marks of the designed profile that the a-priori information of a trip holds,
// copied when the provider is built: those whose coordinate lies on the trip, in list order.
// Point i at the mark's coordinate with its height (cm) as Y, labelled "<height> см". X bounds
// are those of the first and last mark, Y bounds the smallest and largest height; all four are 0
// without marks, so that a trip without them still autoscales.
class VProfileMarkData : public VXOrderedDataProvider
{
public:
    // Reads the marks of the data set's loaded a-priori information (loading ABS_COORD for the
    // trip's extent) and keeps no reference to the data set. "Null pointer" for an empty one.
    explicit VProfileMarkData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    std::vector<double> xs;
    std::vector<float> heights;
};
