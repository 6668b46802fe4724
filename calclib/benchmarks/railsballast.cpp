// The rails, ballast and control-section codes over synthetic trips of 100 km and 200 km in the
// same run: the 100 km trip is the baseline, and each code must stay linear in the trip (the
// 200 km time within 2.2 times the 100 km one).

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A channel of the frame count with the value, marked loaded.
void Channel(VDataSet& dataSet, std::int32_t code, std::size_t frames, const std::function<float(std::size_t)>& value)
{
    VParameter& parameter = dataSet.GetParameter(code);
    parameter.Create(frames, 1, 0.0f);
    for (std::size_t i = 0; i < frames; ++i)
        parameter.GetItem(i) = value(i);
    dataSet.SetLoaded(code);
}

// The trip of the km, opened once, with a joint every 25 m, a sleeper every 0.5 m, the ballast
// channels and a gauge control area every 1 km.
VDataSet& Trip(std::int64_t km)
{
    static std::map<std::int64_t, boost::shared_ptr<VDataSet>> trips;
    auto& dataSet = trips[km];
    if (dataSet)
        return *dataSet;
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(double(km) * 1000, 1);
    spec.aprinfoBlocks = {10};
    const std::wstring name = FromFsPath(BenchmarkFolder() / ("trip" + std::to_string(km) + ".t6f"));
    const VSyntheticTrip trip = WriteSyntheticTrip(name, spec);
    dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(VFileName(trip.fileName), 1) || !dataSet->Load(APRINFO) || !dataSet->Load(ABS_COORD))
        throw std::runtime_error("trip not opened");
    const std::size_t frames = trip.frameCount;
    dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"стандарт");
    std::vector<VZazor> joints;
    std::vector<VZazor> rails;
    for (std::size_t i = 100; i < frames; i += 100)
    {
        joints.emplace_back(i, 8.0f, false);
        rails.emplace_back(i, 25.0f, false);
    }
    for (std::int32_t code : {ZAZOR_LEFT, ZAZOR_RIGHT})
    {
        dataSet->GetZazorList(code).Assign(joints, frames);
        dataSet->SetLoaded(code);
    }
    for (std::int32_t code : {RAIL_LEN_LEFT, RAIL_LEN_RIGHT})
    {
        dataSet->GetZazorList(code).Assign(rails, frames);
        dataSet->SetLoaded(code);
    }
    std::vector<VUgon> sleepers;
    for (std::size_t i = 0; i < frames; i += 2)
        sleepers.push_back(VUgon{i, 0, false});
    dataSet->GetUgonList(SLEEPERS).Assign(sleepers, frames);
    dataSet->SetLoaded(SLEEPERS);
    dataSet->GetUlongParameter(DPP).Create(frames, 1, 0);
    dataSet->SetLoaded(DPP);
    Channel(*dataSet, BALLAST_ARM_LEFT, frames, [](std::size_t i) { return i % 400 < 20 ? 300.0f : 500.0f; });
    Channel(*dataSet, BALLAST_ARM_RIGHT, frames, [](std::size_t i) { return i % 500 < 20 ? 300.0f : 500.0f; });
    Channel(*dataSet, SLEEPER_BOX_DEPTH_LEFT, frames, [](std::size_t i) { return i % 300 < 20 ? 300.0f : 200.0f; });
    Channel(*dataSet, SLEEPER_BOX_DEPTH_RIGHT, frames, [](std::size_t) { return 200.0f; });
    VAprinfo& aprinfo = dataSet->GetAprinfo();
    const double start = dataSet->GetAbsCoord().GetItem(0);
    for (std::int64_t k = 0; k < km; ++k)
    {
        VAprinfoControlAreaRecord area;
        area.base = start + double(k) * 1000 + 100;
        area.end = area.base + 200;
        area.isThere = 1;
        area.mo = 1520;
        area.sko = 1;
        aprinfo.checkSections[1].Add(area);
    }
    return *dataSet;
}

void BM_Code(benchmark::State& state, std::int32_t code)
{
    VDataSet& dataSet = Trip(state.range(0));
    for (auto _ : state)
    {
        dataSet.Unload(code);
        if (!dataSet.Load(code))
            throw std::runtime_error("load failed");
    }
    state.counters["frames"] = double(dataSet.GetAbsCoord().GetCount());
}

} // namespace

BENCHMARK_CAPTURE(BM_Code, rails_left, RAILS_LEFT)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Code, ballast_depth_percent, BALLAST_DEPTH_PERCENT)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Code, ballast_arm_left, BALLAST_ARM_LEFT_OVERSTEPS)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Code, ballast_depth_oversteps, BALLAST_DEPTH_OVERSTEP)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Code, sleeper_list, SLEEPER_LIST)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Code, control_sections, CONTROL_SECTION_OVERSTEP)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    // The trips are written before any timing.
    Trip(100);
    Trip(200);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
