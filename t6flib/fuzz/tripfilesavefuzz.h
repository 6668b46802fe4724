#pragma once

#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>

// Saves a small key/value store into the bytes taken as a trip data file, as the type of its last
// listed block (the one a file cut short damages), or a type of its own when it has none.
// Properties: after a successful save the new block reads back and so does every whole block that
// read before (its stored size ending at or before the next listed block), but for the one block
// of the type that the save replaces; after a failed save the file is byte for byte as it was.
VFuzzOutcome FuzzTripFileSave(const std::uint8_t* data, std::size_t size);
