#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the reference-point target: the bytes of a reference-point file. It is refused with
// the project's error (VException) naming a line, or read into exactly one point per line of six
// fields; nothing else escapes.
VFuzzOutcome FuzzReferencePoints(const std::uint8_t* data, std::size_t size);

// Files of points with line feeds and CR LF, lines of five and seven fields, empty lines and
// fields, "nan" and "inf", an 8-bit comment, no final line feed; refused files with a decimal comma,
// a number beyond the doubles
// and with text for a coordinate; an empty file.
std::vector<VFuzzSeed> MakeReferencePointSeeds();
