#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bytes as a backup file's header (ReadBackupInfo of a file holding them).
// Properties: an empty file and a file not starting with 0 give their fixed texts; otherwise the
// description is valid UTF-8 without control characters but its line breaks, made of whole
// lines, each a known caption with a text or a 32-bit decimal number, one for each attribute of
// a known type that the bytes hold whole before the header's end.
VFuzzOutcome FuzzBackupInfo(const std::uint8_t* data, std::size_t size);

// Headers of gbak's form with every attribute, a database file's start, cut and unknown
// attributes, long numbers and CP1251 names.
std::vector<VFuzzSeed> MakeBackupInfoSeeds();
