#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

class VDataSet;

// The provider of the data source "PARAMETER" for a parameter code: the speed, the creep marks,
// beacons and sleepers, the rail gaps, the GPS altitude and the rails and rail lengths have their
// own; every other code is a per-frame parameter.
std::shared_ptr<VDataProvider> CreateParameterProvider(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);
