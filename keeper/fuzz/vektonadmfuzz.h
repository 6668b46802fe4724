#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ВЕКТОН administrative structure target: the first byte chooses
// PODR.xml (even) or PODRGR.xml (odd, read as an update when its second bit is
// set), the rest is the file, walked by the reader with every row read by the
// unit or section rule, without a database. Properties: each finding is one the
// rule may journal, with a text; a row that is held has no error, one that is
// not has one (a TYPE outside the five being silent only for sections), and a
// held unit's number and head's name fit their columns.
VFuzzOutcome FuzzVektonAdm(const std::uint8_t* data, std::size_t size);

// Both files as the package builder writes them: good rows of every kind, bad
// values of every field, and a file without rows.
std::vector<VFuzzSeed> MakeVektonAdmSeeds();
