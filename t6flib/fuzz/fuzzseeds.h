#pragma once

#include <string>
#include <vector>

// One input of a seed corpus: a file name that says what it holds, and its bytes.
struct VFuzzSeed
{
    std::string name;
    std::string bytes;
};

// Small valid inputs written by the library itself, one of each kind the readers know: trip data
// files with packed and unpacked stores, a picture block and a parameter array whose odd size
// puts the next header at an odd offset; stand-alone store files with every type of value.
std::vector<VFuzzSeed> MakeTripFileSeeds();
std::vector<VFuzzSeed> MakeMultiDataSeeds();
