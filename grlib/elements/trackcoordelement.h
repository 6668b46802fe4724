#pragma once

#include "grlib/drawing/element.h"

#include <memory>
#include <string>

class VAxes;
class VDataProvider;
class VDataSet;

// The trip position at the pointer's X along the bottom of the axes' area: left of the pointer
// the odometer readings (only when the trip has both odometer counters), right of it the track
// position in kilometres and metres and, when the trip has them, the latitude and longitude.
class VTrackCoordElement : public VElement
{
public:
    // A null pointer raises the null-pointer error.
    VTrackCoordElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> mouse,
                       std::shared_ptr<VDataSet> dataSet);

    void Paint(cairo_t* cr) override;

    // The texts at the data X: the odometer text (empty unless both counters are loaded) and the
    // position text.
    std::wstring GetOdometerText(double x) const;
    std::wstring GetPositionText(double x) const;

private:
    std::size_t FrameAt(double x) const;

    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VDataProvider> mouse;
};
