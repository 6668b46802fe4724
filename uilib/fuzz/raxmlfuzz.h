#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the flaw-detector XML target: a first byte choosing the kind ('B' beacon-mark shifts,
// 'S' sleepers), a second the binding ('0' way coordinate, '1' system coordinate, '2' system
// coordinate after 120 m), then the XML text, read against a short synthetic trip. The document is
// refused with one of the file-level messages and its path, or its records are processed: no more
// are added than the document holds, every list entry lies on a frame of the trip, once per list,
// not corrupt, and a beacon list never holds more than the records added. Any other first bytes
// are ignored; an exception breaks the target.
VFuzzOutcome FuzzRaXml(const std::uint8_t* data, std::size_t size);

// Documents of both kinds under the three bindings: records added, skipped as duplicates, with
// unreadable attributes, a bad start, and refused documents.
std::vector<VFuzzSeed> MakeRaXmlSeeds();
