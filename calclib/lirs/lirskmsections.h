#pragma once

// The cut of a trip into the kilometre sections of the ЛИРС data files: one file per section.

#include "calclib/lirs/lirspackageinfo.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <optional>
#include <vector>

class VDataSet;

// The frames [first, end) of the trip, all on the kilometre of `start`, the way coordinate of
// the first of them.
struct VLIRS_KmSection
{
    VWayCoord start;
    std::size_t first = 0;
    std::size_t end = 0;
};

// A section begins at every change of the kilometre number, so a trip towards falling kilometres
// gets a section per kilometre as one along them does. With a repair section, frames whose
// kilometre lies outside [startKm, endKm] belong to no section (the metres are not compared).
std::vector<VLIRS_KmSection> CutKmSections(VDataSet& dataSet, const std::optional<VLIRS_Section>& repairSection);
