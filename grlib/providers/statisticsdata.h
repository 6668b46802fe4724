#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cfloat>
#include <cstdint>

class VDataSet;
struct VStatData;

// One statistic of the trip's kilometre statistics: a bar over each kilometre record. Each of
// PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT, PPR_POD_LEFT and
// PPR_POD_RIGHT keeps a mean and a deviation: selector 1 takes the mean, any other the deviation;
// any other code gives Y 0.
class VStatisticsData : public VXOrderedDataProvider
{
public:
    // Loads STATISTICS and finds the Y bounds; "Null pointer" for an empty data set.
    VStatisticsData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, int selector);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    // Found at construction: +DBL_MAX and -DBL_MAX without records.
    double GetMinY() const override;
    double GetMaxY() const override;
    // The start of the first record and the end of the last; 0 without records.
    double GetMinX() const override;
    double GetMaxX() const override;

private:
    const VStatData& GetRecord(std::size_t i) const;

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
    int selector;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
};
