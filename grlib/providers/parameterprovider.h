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

// Makes the code's provider once and lets it go, so that the data set then holds what such a
// provider reads, its extremes worked out: a chart loads its trips side by side this way before it
// makes their graphs. A code the data set cannot give is passed over; making its graph names it.
void PreloadParameterProvider(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);
