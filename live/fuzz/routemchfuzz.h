#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the route-file target: the bytes of an MCH route file, read over a way list of two
// ways (one of two stretches) with switches, stations and free points. Properties: a file that
// is not a route file reads nothing; every section read runs between points of its own way entry,
// both within its stretch; the route read is written, and read again gives the same sections over
// the same points with no line refused, and written again the same bytes.
VFuzzOutcome FuzzRouteMch(const std::uint8_t* data, std::size_t size);

// Route files written by the program over that way list, and broken ones.
std::vector<VFuzzSeed> MakeRouteMchSeeds();
