// The wear and gauge-difference codes over whole trips of 100 and 200 km in one run: each is
// computed anew on an open data set whose inputs are loaded already, so the time is that of the
// per-frame work alone and the 200 km trip must take about twice the 100 km one. The baseline is
// the bogie tilt (TILT), a derived code of one formula per frame.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

// The trip of the length in km, written once: a typical trip with the extra gauges and wear.
const std::wstring& TripPath(std::int64_t km)
{
    static std::map<std::int64_t, std::wstring> paths;
    auto found = paths.find(km);
    if (found == paths.end())
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(double(km) * 1000, 1);
        for (std::int32_t code : VSyntheticTripSpec::ExtraCodes())
            spec.codes.push_back(code);
        spec.aprinfoBlocks = {10};
        const auto path = BenchmarkFolder() / ("trip" + std::to_string(km) + "km.t6f");
        found = paths.emplace(km, WriteSyntheticTrip(FromFsPath(path), spec).fileName).first;
    }
    return found->second;
}

// range(0): the trip length in km; range(1): the code.
void BM_DerivedCode(benchmark::State& state)
{
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    const std::int32_t code = std::int32_t(state.range(1));
    VDataSet dataSet;
    dataSet.Open(VFileName(TripPath(state.range(0))), 1);
    if (!dataSet.Load(APRINFO) || !dataSet.Load(code))
        throw std::runtime_error("load failed");
    for (auto _ : state)
    {
        dataSet.Unload(code);
        if (!dataSet.Load(code))
            throw std::runtime_error("load failed");
    }
    state.counters["frames"] = double(dataSet.GetFrameCount());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(dataSet.GetFrameCount()));
}
BENCHMARK(BM_DerivedCode)
    ->ArgsProduct({{100, 200},
                   {TILT, UNI_WEAR, UNI_WEAR_UNLOADED, SUM_WEAR, EXT_WEAR, WIDTH_CORRECTION_WEAR, ACTIVE_WIDTH,
                    DIFF_WIDTH, NSHAB_LIRS}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
