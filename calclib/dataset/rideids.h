#pragma once

#include "calclib/dataset/trailproperties.h"

class VDataSet;

// Applies the identities the user edited in the trip correction: when any of the three differs
// from the data set's (exactly, letter case counts), all three are stored and the trip properties
// are marked changed for the save; otherwise nothing is touched. True when they were stored.
bool UpdateRideIds(VDataSet& dataSet, const VRideIds& edited);
