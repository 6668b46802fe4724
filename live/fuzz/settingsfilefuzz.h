#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the settings-file target: the bytes of a ".realtime" file. The file is read into the
// live settings and saved, as the program does at start-up and at exit. Properties: a file that
// does not read is left byte for byte as it was; one that reads is written, and read again gives
// the entries that were saved (a value saved empty reads as missing) and the same settings, and
// a second save writes the same bytes.
VFuzzOutcome FuzzSettingsFile(const std::uint8_t* data, std::size_t size);

// Settings files written by the program, by hand with sections and comments, in CP1251, with a
// zero byte, and broken ones.
std::vector<VFuzzSeed> MakeSettingsFileSeeds();
