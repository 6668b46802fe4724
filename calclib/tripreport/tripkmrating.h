#pragma once

// The kilometre rating of a trip as the rating sections make it from the stored oversteps.

#include "calclib/situation/kmrating.h"

#include <optional>

class VDataSet;
class VReportSection;

// Loads the a-priori information, the coordinates and the stored oversteps (the section fails
// with the data set's text on the first that does not load) and the side tracks (a warning when
// they do not), excludes the stored oversteps over crossovers and lays the rating out over the
// trip under the instruction of the stored oversteps. Nothing is rated yet.
std::optional<VKmRating> BuildTripKmRating(VReportSection& section, VDataSet& dataSet);

// Rates every stored overstep that opens its row of repeated oversteps (number in row 0), in list
// order; the later members of a row are not counted again.
void RateStoredOversteps(VKmRating& rating, VDataSet& dataSet);
