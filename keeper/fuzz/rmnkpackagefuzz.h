#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the РМН-К package target: up to three part files of the table PODR, "PODR.00.xml",
// "PODR.01.xml" and "PODR.02.xml", separated by lines "--part--" (a fourth piece and beyond are
// left out). Properties: the table ends, with at most one row per element of its parts; a
// missing field raises std::out_of_range and nothing else; a table that ends not valid has
// logged why; read again after Rewind it gives the same rows.
VFuzzOutcome FuzzRmnkPackage(const std::uint8_t* data, std::size_t size);

// Tables of the kinds the tests write: three parts, one part beside a part 01, a missing or
// copied continuation, a lower-case row name, and a header that is not valid.
std::vector<VFuzzSeed> MakeRmnkPackageSeeds();
