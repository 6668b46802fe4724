#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the curve-comments target: the bytes of a ".curve_comments" file. The comments read
// from it are no more than its lines, none empty and none holding a line break or a NUL, and
// written back as the store writes them they read back as the same comments. Any exception
// breaks it.
VFuzzOutcome FuzzCurveComments(const std::uint8_t* data, std::size_t size);

// Files of UTF-8 and CP1251 lines, with CR LF and byte order marks, long lines, empty lines only.
std::vector<VFuzzSeed> MakeCurveCommentsSeeds();
