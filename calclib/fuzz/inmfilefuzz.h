#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the INM file target: a control byte, then the bytes of a measurement file. The file
// read is those bytes repeated until it holds at least 100 records (one repetition fewer when bit
// 0 of the control byte is set, so that both sides of the size test are met); with bit 1 set, an
// input of whole records goes on as a ride, each copy's coordinates one span of the input further.
// - The information counts the file's whole records; a file that loads has its first and last
//   valid records in order, with coordinates inside (0, 20,000,000); one that does not says why;
//   both tables have rows.
// - The dump lines of the first records are one line each with as many fields as the header of
//   their version.
// - The station-way import into a new trip file: a refusal says one of its reasons and leaves no
//   file; an import leaves exactly the trip file, whose coordinates run from the smaller to the
//   larger end over fewer frames than the file has records, in the movement direction 1 or -1,
//   with the dropped stretches reported in order.
VFuzzOutcome FuzzInmFile(const std::uint8_t* data, std::size_t size);

// A regular ride with marks and gaps, repeated and going on, a decreasing one going on, a
// constant coordinate, one that falls short of 100 records, records without a valid coordinate,
// damaged records among regular ones, and a ride with a record tail.
std::vector<VFuzzSeed> MakeInmFileSeeds();
