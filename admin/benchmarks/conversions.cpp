// The conversion and import commands against their floors, each measured in the same run: the
// cases lie in conversions/, one source file per command family, and record their best times here.
// The summary lines give each case's best command and floor times and their ratio.

#include "admin/benchmarks/conversions/conversiontimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>
#include <string>

namespace {

struct VBestPair
{
    double command = std::numeric_limits<double>::max();
    double floor = std::numeric_limits<double>::max();
};

std::map<std::string, VBestPair>& BestTimes()
{
    static std::map<std::string, VBestPair> times;
    return times;
}

} // namespace

void RecordConversionTime(const std::string& caseName, bool floor, double seconds)
{
    VBestPair& best = BestTimes()[caseName];
    double& kept = floor ? best.floor : best.command;
    kept = std::min(kept, seconds);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, best] : BestTimes())
        if (best.command < std::numeric_limits<double>::max() && best.floor < std::numeric_limits<double>::max())
            std::cout << name << ": best " << best.command * 1000 << " ms, floor " << best.floor * 1000
                      << " ms (ratio " << best.command / best.floor << ")\n";
    return 0;
}
