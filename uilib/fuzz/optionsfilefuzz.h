#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the option-file target: the bytes of a file given to the options editor's import, read
// into a registry of a text, a choice, a number with a range and a password. The import either
// takes the file, leaving the password as it was, or refuses it with one of its texts and leaves
// every value as it was; a file taken, exported and imported again into a fresh registry gives the
// same values, and the export holds no password. Any exception, and an input that takes more than
// a second of processor time, break it.
VFuzzOutcome FuzzOptionsFile(const std::uint8_t* data, std::size_t size);

// Files of the registry (UTF-8, CP1251, with a byte order mark, with unknown keys, with LF line
// ends), the empty file, a foreign file, a value out of range and damaged layouts.
std::vector<VFuzzSeed> MakeOptionsFileSeeds();
