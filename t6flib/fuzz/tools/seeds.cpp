// Writes the seed corpus of each fuzz target into <folder>/<target>/.
#include "t6flib/fuzz/fuzzseeds.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

void WriteSeeds(const std::filesystem::path& folder, const std::vector<VFuzzSeed>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const VFuzzSeed& seed : seeds)
    {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out)
            throw std::runtime_error("Cannot write " + (folder / seed.name).string());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try
    {
        const std::filesystem::path folder(argv[1]);
        const std::vector<VFuzzSeed> trip = MakeTripFileSeeds();
        WriteSeeds(folder / "tripfile", trip);
        WriteSeeds(folder / "tripfilesave", trip);
        WriteSeeds(folder / "multidata", MakeMultiDataSeeds());
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
