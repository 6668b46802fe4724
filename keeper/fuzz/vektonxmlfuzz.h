#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ВЕКТОН file target: the bytes of a file "KM.xml" read as the table KM (root
// "KM_result", rows "km"). Properties: a file that is not valid gives no row and the defaults;
// a valid one gives at most one row per element, every number text its field with the first
// comma a point, the defaults after the last row, and read again from its header the same
// version and rows.
VFuzzOutcome FuzzVektonXml(const std::uint8_t* data, std::size_t size);

// Files of the kinds the tests write: rows with decimal commas, comments between rows, a
// windows-1251 file, differing letter case, and refused ones (a header element, no row, broken
// after its rows, a document type with entities).
std::vector<VFuzzSeed> MakeVektonXmlSeeds();
