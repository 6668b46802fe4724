#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

class VDataSet;

// The sleeper (RFID) markers of a trip as the data set holds them: point i at the coordinate of
// marker i's frame, on the line of the Y parameter (0 without one), labelled "ш". The markers
// never widen an autoscale of Y; X bounds are those of the first and last marker, 0 when there
// is none.
class VSpalaMarkerData : public VXOrderedDataProvider
{
public:
    // Loads ABS_COORD, RFID and the Y parameter unless yCode is 0. "Null pointer" for an empty
    // data set; a code the data set holds no float parameter for raises its error.
    VSpalaMarkerData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t yCode);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    // The Y parameter at the marker's frame; 0 without a Y parameter or beyond its end.
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // +DBL_MAX and -DBL_MAX.
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t yCode;
};
