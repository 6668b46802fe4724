#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VAxes;
class VDataSet;

// Stretches or compresses the trip's coordinates linearly from frame 0 on
// (VDataSet::ScaleCoordinates: frame i moves by i · f / 1000, the curves' plan marks are fitted
// to the course again, the coordinate and the marks tied to frames are marked changed). With axes
// the frame at the middle of the view moves by one millimetre of screen at the current X scale,
// outwards for a value of 0 or more ("Растянуть (Alt +)"), inwards otherwise ("Сжать (Alt -)");
// without axes f is the value, metres per 1000 frames.
class VScaleCoordinatesAction : public VAction
{
public:
    // An empty data set or axes raises the null-pointer error.
    VScaleCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value, const std::wstring& name);
    VScaleCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                            const std::shared_ptr<VAxes>& axes, const std::wstring& name);

    // While the coordinate is loaded.
    bool IsEnabled() const override;
    // With axes nothing changes when the middle of the view lies on frame 0 (no frame between to
    // stretch) or the trip has no frames.
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    double value;
    std::shared_ptr<VAxes> axes;
};
