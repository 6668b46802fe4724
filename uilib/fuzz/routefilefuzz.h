#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the route file target: the bytes of a route file. The file is refused with the format
// error or the size error naming its path, or a number attribute fails its conversion, or the route
// loads: of kind -1, its sections in section order, and written and read again it gives the same
// name and the same sections. Any other exception breaks the target.
VFuzzOutcome FuzzRouteFile(const std::uint8_t* data, std::size_t size);

// Routes with and without sections, comments and other elements, texts to escape, bad numbers and
// documents that are no route file.
std::vector<VFuzzSeed> MakeRouteFileSeeds();
