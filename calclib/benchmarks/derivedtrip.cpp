// The derived codes of the curve marks, the level zero line, the trip statistics and the wear
// over synthetic trips of 100 km (200 curves) and 200 km (400 curves), both timed in the same
// run: the counters give the time of each trip and their ratio, which stays within 2.2 for a code
// that is linear in the trip. Each code is computed anew on an open data set whose inputs are
// loaded already, so the time is that of the code's own work.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t SHORT_KM = 100;
constexpr std::int64_t LONG_KM = 200;

// The trip of the km with a curve every 500 m (50 m transitions, a 250 m body), curve marks of
// both kinds, the extra and rail-profile channels and 1000 m kilometres, opened once with the a-priori
// information and the coordinates loaded.
const boost::shared_ptr<VDataSet>& Trip(std::int64_t km)
{
    static std::map<std::int64_t, boost::shared_ptr<VDataSet>> trips;
    auto& dataSet = trips[km];
    if (dataSet)
        return dataSet;
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(double(km) * 1000, 1);
    spec.curves.clear();
    const double radii[] = {600, -1000, 350, -2000};
    for (std::size_t k = 0; k < static_cast<std::size_t>(km) * 2; ++k)
    {
        const double start = spec.startCoordinate + 50 + 500 * double(k);
        const double radius = radii[k % std::size(radii)];
        spec.curves.push_back({start, 50, 250, 50, radius, radius > 0 ? 90.0 : 60.0, 0});
    }
    for (const auto& more : {VSyntheticTripSpec::ExtraCodes(), VSyntheticTripSpec::RailProfileCodes()})
        spec.codes.insert(spec.codes.end(), more.begin(), more.end());
    spec.aprinfoBlocks = {10};
    spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK, VCurveList::MODEL_CURVES_BLOCK};
    const std::wstring name = FromFsPath(BenchmarkFolder() / ("trip" + std::to_string(km) + ".t6f"));
    const VSyntheticTrip trip = WriteSyntheticTrip(name, spec);
    dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(VFileName(trip.fileName), 1) || !dataSet->Load(APRINFO) || !dataSet->Load(ABS_COORD))
        throw std::runtime_error("trip not opened");
    return dataSet;
}

double Seconds(const std::function<void(const boost::shared_ptr<VDataSet>&)>& work, std::int64_t km)
{
    const auto start = std::chrono::steady_clock::now();
    work(Trip(km));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both trips per iteration; the time taken is the longer trip's.
void Measure(benchmark::State& state, const std::function<void(const boost::shared_ptr<VDataSet>&)>& work)
{
    // The inputs are loaded before any timing.
    work(Trip(SHORT_KM));
    work(Trip(LONG_KM));
    double shortTime = 0;
    double longTime = 0;
    for (auto _ : state)
    {
        shortTime += Seconds(work, SHORT_KM);
        const double round = Seconds(work, LONG_KM);
        longTime += round;
        state.SetIterationTime(round);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ms_100km"] = 1000 * shortTime / rounds;
    state.counters["ms_200km"] = 1000 * longTime / rounds;
    state.counters["ratio"] = longTime / shortTime;
}

void BM_Code(benchmark::State& state, std::int32_t code)
{
    Measure(state, [code](const boost::shared_ptr<VDataSet>& dataSet) {
        dataSet->Unload(code);
        if (!dataSet->Load(code))
            throw std::runtime_error(WStringToUtf8(dataSet->GetLastError()));
    });
}

// The codes by benchmark name.
const std::pair<const char*, std::int32_t> CODES[] = {
    {"curve_marks", CURVE_MARKS},
    {"model_curves", MODEL_CURVES},
    {"lines", LINES},
    {"plan_elements", PLAN_ELEM_LIST},
    {"level_zero_line", LEVEL_ZLINE},
    {"level_deviation", DIFF_LEVEL},
    {"level_deviation_model", DIFF_LEVEL_MODEL},
    {"statistics", STATISTICS},
    {"uni_wear", UNI_WEAR},
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    // The trips are written before any timing.
    Trip(SHORT_KM);
    Trip(LONG_KM);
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
