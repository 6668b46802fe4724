// The profile codes of a synthetic trip of 100 km (400,000 frames, set speeds changing every 3 km,
// a curve every 2.5 km, a crossover every 10 km): the longitudinal profile (PROFILE), its
// irregularities (JAGGY_PROFILE), their vertical accelerations (JAGGY_ACCELERATION_VERTICAL) and
// the accelerations' oversteps (ACCELERATION_VERTICAL_OVERSTEP), computed anew in every round on
// a data set whose other inputs are loaded already, against reading the trip's gradient and
// coordinate blocks alone in the same run. The counters give both times, their ratio, which
// stays within 10, and the time of each code (ms_<code>).

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace {

constexpr double LENGTH = 100000;
// The derived codes in the order a profile chart asks for them.
constexpr std::int32_t CODES[] = {PROFILE, JAGGY_PROFILE, JAGGY_ACCELERATION_VERTICAL, ACCELERATION_VERTICAL_OVERSTEP};

const boost::shared_ptr<VDataSet>& Trip()
{
    static boost::shared_ptr<VDataSet> dataSet;
    if (dataSet)
        return dataSet;
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(LENGTH, 1);
    spec.aprinfoBlocks = {10};
    spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK, VCurveList::MODEL_CURVES_BLOCK};
    const std::int32_t speeds[][3] = {{120, 80, 0}, {160, 90, 200}, {60, 60, 0}, {140, 90, 160}, {200, 90, 250}};
    for (std::size_t k = 0; 3000.0 * double(k) < LENGTH; ++k)
    {
        const auto& zone = speeds[k % std::size(speeds)];
        const double base = spec.startCoordinate + 3000.0 * double(k);
        spec.speedZones.push_back({base, std::min(base + 3000, spec.startCoordinate + LENGTH), zone[0], zone[1], zone[2]});
    }
    // 12-byte records of side-track sections: first frame, last frame, kind 1 (crossover).
    std::string crossovers;
    for (double x = 5000; x < LENGTH; x += 10000)
    {
        const std::uint32_t record[3] = {static_cast<std::uint32_t>(x / syntheticFrameStep),
                                         static_cast<std::uint32_t>((x + 60) / syntheticFrameStep), 1};
        crossovers.append(reinterpret_cast<const char*>(record), sizeof(record));
    }
    spec.recordBlocks[131] = {12, 1, crossovers};
    const std::wstring name = FromFsPath(BenchmarkFolder() / "profile100.t6f");
    const VSyntheticTrip trip = WriteSyntheticTrip(name, spec);
    dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(VFileName(trip.fileName), 1) || !dataSet->Load(APRINFO) || !dataSet->Load(ABS_COORD))
        throw std::runtime_error("trip not opened");
    return dataSet;
}

// Seconds spent on each derived code, summed over the rounds.
std::map<std::int32_t, double> codeSeconds;

void LoadDerived(VDataSet& dataSet)
{
    for (std::int32_t code : CODES)
        dataSet.Unload(code);
    for (std::int32_t code : CODES)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!dataSet.Load(code))
            throw std::runtime_error(WStringToUtf8(dataSet.GetLastError()));
        codeSeconds[code] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// The two blocks the profile is integrated from, read into arrays of their own.
void ReadBlocks(VDataSet& dataSet)
{
    VParameter gradient;
    VTemplateParameter<double> coordinates;
    if (!gradient.Load(dataSet.GetFile(), GetParameterBlockType(GRADIENT)) ||
        !coordinates.Load(dataSet.GetFile(), VMainFile::ABSOLUTE_COORDINATE_BLOCK))
        throw std::runtime_error("blocks not read");
    benchmark::DoNotOptimize(gradient.GetValues().data());
    benchmark::DoNotOptimize(coordinates.GetValues().data());
}

double Seconds(const std::function<void(VDataSet&)>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work(*Trip());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProfileCodes(benchmark::State& state)
{
    // The other inputs (a-priori information, curves, plan elements, side tracks) load once here.
    LoadDerived(*Trip());
    ReadBlocks(*Trip());
    codeSeconds.clear();
    double derived = 0;
    double read = 0;
    for (auto _ : state)
    {
        read += Seconds(ReadBlocks);
        const double round = Seconds(LoadDerived);
        derived += round;
        state.SetIterationTime(round);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ms_codes"] = 1000 * derived / rounds;
    state.counters["ms_read"] = 1000 * read / rounds;
    state.counters["ratio"] = derived / read;
    for (const auto& [code, seconds] : codeSeconds)
        state.counters["ms_" + std::to_string(code)] = 1000 * seconds / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    // The trip is written before any timing.
    Trip();
    benchmark::RegisterBenchmark("BM_ProfileCodes", BM_ProfileCodes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
