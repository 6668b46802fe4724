#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ВЕКТОН parks target: the first byte chooses UP.xml (even) or WAY.xml (odd), the
// rest is the file, walked by the reader with every row of a park (UP_NOM of eight characters or
// more) read by the park rule and every row of a station way (six or more) by the station way rule,
// without a database. Properties: each finding is one the rule may journal, with a text; a row that
// is held has no error, one that is not has one; a held park's name and a held way's code are not
// empty and fit their columns, and the way's kind is 2 or 8.
VFuzzOutcome FuzzVektonParks(const std::uint8_t* data, std::size_t size);

// Both files as the package builder writes them: named, unnamed and overlong parks, ways of every
// kind, an empty and an overlong way number, and rows of stations and main ways passed over.
std::vector<VFuzzSeed> MakeVektonParksSeeds();
