#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

class VDataSet;

// The coordinate step from each frame to the next: point i at frame i's coordinate, Y the
// coordinate of frame i + 1 less that of frame i. It has no value between points.
class VAbsCoordStepData : public VDataProvider
{
public:
    // Loads ABS_COORD; "Null pointer" for an empty data set.
    explicit VAbsCoordStepData(const boost::shared_ptr<VDataSet>& dataSet);

    // Frames - 1; 0 for fewer than two frames.
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    // X of frame 0 and of the last point (the next-to-last frame); 0 without points.
    double GetMinX() const override;
    double GetMaxX() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};
