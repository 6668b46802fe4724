#pragma once

// The card of one switch of a trip's list of switches with stock-rail wear: a drawing whose
// content the stock-rail wear export paints into the members below.

#include "grlib/drawing/drawing.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

class VArea;
class VAxes;
class VCoordinatesData;
class VDataSet;
class VParameterData;
class VSwitchData;

class VSwitchCard : public VDrawing
{
public:
    // index is the switch's place in the data set's list of switches with stock-rail wear; the
    // drawing members stay empty for the painter.
    VSwitchCard(boost::shared_ptr<VDataSet> dataSet, std::uint64_t switchIndex);
    ~VSwitchCard() override;

    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    std::uint64_t GetSwitchIndex() const { return switchIndex; }

private:
    // Declared before the painter's parts, so released after them.
    boost::shared_ptr<VDataSet> dataSet;
    std::uint64_t switchIndex;

public:
    // The painter's parts: the wear area and its axes, the switch area and its axes, the
    // coordinate labels, the stock-rail wear and the switch providers.
    std::shared_ptr<VArea> wearArea;
    std::shared_ptr<VAxes> wearAxes;
    std::shared_ptr<VArea> switchArea;
    std::shared_ptr<VAxes> switchAxes;
    std::shared_ptr<VCoordinatesData> coordinates;
    std::shared_ptr<VParameterData> wear;
    std::shared_ptr<VSwitchData> switches;
};
