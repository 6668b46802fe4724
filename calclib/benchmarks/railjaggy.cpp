// The codes that judge every frame of a trip by the joints and switches near it: the impulse
// lists of base 1.0 m (IMPULSE_LEFT_OVERSTEP10, IMPULSE_RIGHT_OVERSTEP10) and the per-kilometre
// statistics of short irregularities (RAIL_JAGGY_KM_LIST), over a 100 km trip with 2,000 operator
// marks and 300 switches. Every iteration also times the baseline: one pass that reads the six
// short-irregularity channels and looks up the set speed at every frame. The counter "ratio"
// (code over baseline) stays within 3 when the joint and switch tests of a frame are halving
// searches rather than scans of all marks or switches.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;
constexpr std::size_t MARKS = 2000;
constexpr std::size_t SWITCHES = 300;

constexpr std::int32_t BASES[] = {2, 7, 15};
constexpr std::int32_t SIDES[] = {-1, 1};

// The trip with set speeds changing every 5 km, the switches and marks spread evenly, and the six
// channels of irregularities up to 1.5 mm in memory; opened once with its inputs loaded.
const boost::shared_ptr<VDataSet>& Trip()
{
    static boost::shared_ptr<VDataSet> dataSet;
    if (dataSet)
        return dataSet;
    VSyntheticTripSpec spec;
    spec.length = TRIP_LENGTH;
    spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK};
    spec.aprinfoBlocks = {10};
    const std::int32_t speeds[] = {60, 120, 160, 200};
    for (std::size_t k = 0; k < 20; ++k)
    {
        const double base = spec.startCoordinate + 5000 * double(k);
        const std::int32_t speed = speeds[k % std::size(speeds)];
        spec.speedZones.push_back({base, base + 5000, speed, speed, 0});
    }
    for (std::size_t k = 0; k < SWITCHES; ++k)
        spec.switchPoints.push_back(spec.startCoordinate + 100 + TRIP_LENGTH / SWITCHES * double(k));
    for (std::size_t k = 0; k < MARKS; ++k)
        spec.listItems[21].push_back({spec.startCoordinate + 20 + TRIP_LENGTH / MARKS * double(k), 1});
    const std::wstring name = FromFsPath(BenchmarkFolder() / "jaggy100km.t6f");
    const VSyntheticTrip trip = WriteSyntheticTrip(name, spec);
    dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(VFileName(trip.fileName), 1) || !dataSet->Load(APRINFO) || !dataSet->Load(ABS_COORD) ||
        !dataSet->Load(OP_MARKS))
        throw std::runtime_error("trip not opened");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0, 1.5f);
    for (std::int32_t base : BASES)
        for (std::int32_t side : SIDES)
        {
            std::vector<float> values(trip.frameCount);
            for (float& v : values)
                v = value(random);
            const std::int32_t code = GetImpulseSourceCode(base, side);
            dataSet->GetParameter(code).Create(std::move(values), 1);
            dataSet->SetLoaded(code);
        }
    return dataSet;
}

// Reads the six channels and the set speed at every frame.
void Baseline(VDataSet& dataSet)
{
    const std::span<const double> coordinates = dataSet.GetAbsCoord().GetValues();
    std::vector<std::span<const float>> channels;
    for (std::int32_t base : BASES)
        for (std::int32_t side : SIDES)
            channels.push_back(dataSet.GetParameter(GetImpulseSourceCode(base, side)).GetValues());
    double sum = 0;
    for (std::size_t i = 0; i < coordinates.size(); ++i)
    {
        sum += dataSet.GetAprinfo().GetSpeeds(coordinates[i]).GetMaxSpeed();
        for (const std::span<const float>& channel : channels)
            sum += channel[i];
    }
    benchmark::DoNotOptimize(sum);
}

void Load(VDataSet& dataSet, std::int32_t code)
{
    dataSet.Unload(code);
    if (!dataSet.Load(code))
        throw std::runtime_error(WStringToUtf8(dataSet.GetLastError()));
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Code(benchmark::State& state, std::int32_t code)
{
    VDataSet& dataSet = *Trip();
    // What the code loads besides the channels is loaded before any timing.
    Load(dataSet, code);
    double baseline = 0;
    double total = 0;
    for (auto _ : state)
    {
        baseline += Seconds([&dataSet] { Baseline(dataSet); });
        const double round = Seconds([&dataSet, code] { Load(dataSet, code); });
        total += round;
        state.SetIterationTime(round);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ms_baseline"] = 1000 * baseline / rounds;
    state.counters["ratio"] = total / baseline;
    state.counters["frames"] = double(dataSet.GetFrameCount());
    state.counters["marks"] = double(dataSet.GetOpMarks().GetCount());
    state.counters["switches"] = double(dataSet.GetAprinfo().switchList.GetCount());
}

const std::pair<const char*, std::int32_t> CODES[] = {
    {"impulse_left_10", IMPULSE_LEFT_OVERSTEP10},
    {"impulse_right_10", IMPULSE_RIGHT_OVERSTEP10},
    {"rail_jaggy_km_list", RAIL_JAGGY_KM_LIST},
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    // The trip is written before any timing.
    Trip();
    for (const auto& [name, code] : CODES)
    {
        benchmark::RegisterBenchmark((std::string("BM_Code/") + name).c_str(), BM_Code, code)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
