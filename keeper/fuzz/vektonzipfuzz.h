#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ВЕКТОН archive target: the bytes of a ZIP archive unpacked from memory into an
// empty folder within small bounds. Properties: nothing lies beside the unpack folder, no link
// is made anywhere, no file is bigger than the entry bound nor all of them together bigger than
// the archive bound, the files on the disk are exactly those listed (no temporary file, nothing
// of a refused entry), and the package folder holds every one of them.
VFuzzOutcome FuzzVektonZip(const std::uint8_t* data, std::size_t size);

// Archives of the kinds the tests make: a package beside a text file, a package in a folder of
// the archive, names that climb out or are absolute, an entry over the bound, one that states a size below it, a damaged entry, an
// entry marked as a link, and a file that is no archive.
std::vector<VFuzzSeed> MakeVektonZipSeeds();
