#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the repair-assessment export target: a stand-alone key/value store file
// ("MultiData000"), read as the multidata target reads its input and taken as the repair
// assessment of a small trip, from which the repair-assessment writers of the ЛИРС packages write
// their files into a scratch package folder. Every file a writer lists is there; every line of a
// table has its header's field count, that of deviations.csv 24, of curvestable.csv 69, of
// element.csv 72, of picket.csv 11 and of wearsections.csv 9.
VFuzzOutcome FuzzLirsFpo(const std::uint8_t* data, std::size_t size);

// Records of every field with texts that need quoting, a record count of none, a negative and an
// absurd count, records of unknown kinds and of a wrong side, and a file cut short; records of the
// curve tables with texts that need quoting and values of the other type, and their counts past
// belief.
std::vector<VFuzzSeed> MakeLirsFpoSeeds();
