#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the comparison target: the bytes of a package's KM.xml, read as the package side of
// the comparison of non-standard kilometres and merged with a fixed database side (way "90001"
// "1" with its kilometres 12 and 13). Properties: the result is empty or a document that parses
// back, whose root "result" holds one "kms" of "napr" elements of "km" elements only, each with
// exactly the attributes km, t_start_m, t_end_m, t_len, v_start_m, v_end_m, v_len in this order,
// whole numbers or empty, never both sides empty; and the result is empty exactly when the
// package's ways hold the database side's kilometres and no others.
VFuzzOutcome FuzzNstKmCompare(const std::uint8_t* data, std::size_t size);

// Files of the kinds the tests write with the package builder: the database's kilometres, a
// kilometre of each side only, rows refused (no direction, a bad number), an empty length, and a
// file cut short.
std::vector<VFuzzSeed> MakeNstKmCompareSeeds();
