#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

class VDataSet;

// The operator marks of a trip as the data set holds them: point i at the coordinate of mark i's
// frame, on the line of the Y parameter (0 without one), labelled with the short texts of the
// marked objects ("м", "о лв." ...). The marks never widen an autoscale of Y; X bounds are those
// of the first and last mark, 0 when there is none.
class VOperatorMarkData : public VXOrderedDataProvider
{
public:
    // Loads ABS_COORD, OP_MARKS and the Y parameter unless yCode is 0. "Null pointer" for an
    // empty data set; a code the data set holds no float parameter for raises its error.
    VOperatorMarkData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t yCode);

    std::size_t GetCount() const override;
    // 0 while the trip has no marks, so that a chart asking for point 0 of an empty list draws.
    double GetX(std::size_t i) const override;
    // The Y parameter at the mark's frame; 0 without a Y parameter or beyond its end.
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // +DBL_MAX and -DBL_MAX.
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t yCode;
};
