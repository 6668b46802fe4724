/*
 * Only stores the shared data set and the switch's index; neither is checked, and the painter's
 * parts start out null.
 */
#include "grlib/cards/switchcard.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/switchdata.h"

#include <utility>

VSwitchCard::VSwitchCard(boost::shared_ptr<VDataSet> dataSet, std::uint64_t switchIndex)
    : dataSet(std::move(dataSet)), switchIndex(switchIndex)
{
}

VSwitchCard::~VSwitchCard() = default;
