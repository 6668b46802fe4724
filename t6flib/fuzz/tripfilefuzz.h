#pragma once

#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>

// Reads the bytes as a trip data file: opens it, lists its blocks, loads every block and reads
// it (borrowing the mapped data and copying it), parses each block read as a key/value store and
// as a picture, and loads the store of the first block's type. Refusals of the format (its
// exceptions and false results) are expected outcomes; the property checked is that every
// listed block header lies inside the file, after the file header and after the header before.
VFuzzOutcome FuzzTripFile(const std::uint8_t* data, std::size_t size);
