// Writing the synthetic trip of the tests: a typical 10 km trip (40,000 frames, twelve
// parameters with curves, noise, defects and corrupt ranges), against its own baseline, the
// saving of twelve arrays of the same size through the value arrays alone.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/platform/fspath.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr double TRIP_LENGTH = 10000;

std::wstring TripPath(const char* name)
{
    return FromFsPath(BenchmarkFolder() / name);
}

void SyntheticTrip(benchmark::State& state)
{
    const VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP_LENGTH, 1);
    const std::wstring path = TripPath("synthetic.t6f");
    std::size_t frames = 0;
    for (auto _ : state)
        frames = WriteSyntheticTrip(path, spec).frameCount;
    state.counters["frames"] = double(frames);
}
BENCHMARK(SyntheticTrip)->Unit(benchmark::kMillisecond);

// The same blocks with constant values: what the file writes cost without the fixture's work.
void SaveArraysOnly(benchmark::State& state)
{
    const std::size_t frames = static_cast<std::size_t>(TRIP_LENGTH / syntheticFrameStep);
    const std::wstring path = TripPath("arrays.t6f");
    VTemplateParameter<double> coordinates;
    coordinates.Create(frames, 0, 0.0);
    VTemplateParameter<unsigned int> words;
    words.Create(frames, 1, 0u);
    VParameter values;
    values.Create(frames, 0, 1.0f);
    for (auto _ : state)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_CREATE);
        for (std::int32_t code : VSyntheticTripSpec::SupportedCodes())
        {
            const std::int32_t type = GetParameterBlockType(code);
            const bool saved = code == GetParameterCodeByName(L"ABS_COORD")       ? coordinates.Save(file, type)
                               : code == GetParameterCodeByName(L"CORRUPT_BLOCK") ? words.Save(file, type)
                                                                                  : values.Save(file, type);
            benchmark::DoNotOptimize(saved);
        }
    }
}
BENCHMARK(SaveArraysOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
