// Writes the seed corpus of each fuzz target of the calculation library into <folder>/<target>/.
#include "calclib/fuzz/historyfuzz.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try
    {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "history";
        std::filesystem::create_directories(folder);
        for (const VFuzzSeed& seed : MakeHistorySeeds())
        {
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
            if (!out)
                throw std::runtime_error("Cannot write " + (folder / seed.name).string());
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
