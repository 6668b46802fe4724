#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// One input of a seed corpus: a file name that says what it holds, and its bytes.
struct VFuzzSeed
{
    std::string name;
    std::string bytes;
};

// Small inputs written by the library itself, one of each kind the readers know: trip data files
// with packed and unpacked stores, a picture block and a parameter array whose odd size puts the
// next header at an odd offset; stand-alone store files with every type of value. Besides these
// valid files, a trip data file whose first stored size is damaged to end inside the second block.
std::vector<VFuzzSeed> MakeTripFileSeeds();
std::vector<VFuzzSeed> MakeMultiDataSeeds();

// The inputs saved in a folder (a corpus of one target), in the order of their file names.
std::vector<VFuzzSeed> ReadFuzzInputs(const std::filesystem::path& folder);

// Makes the seed corpus of one target.
using VFuzzSeedMaker = std::vector<VFuzzSeed> (*)();

// The main of a seed tool: writes the seeds of each target into <folder>/<target>/, the folder
// being the one argument. Returns 0 when done, 1 when a seed cannot be made or written (the reason
// goes to stderr), 2 for a wrong call.
int WriteSeedCorpus(int argc, char** argv, const std::vector<std::pair<std::string, VFuzzSeedMaker>>& targets);
