// The two impulse lists of base 1.0 m (IMPULSE_LEFT_OVERSTEP10, IMPULSE_RIGHT_OVERSTEP10) over a
// 100 km trip with 2,000 operator marks, 300 switches, a joint every 25 m (every fourth welded),
// set speeds changing every 5 km and short irregularities that rise over the threshold every
// 37 m. Each list is computed anew on an open data set whose inputs are loaded already. The
// baseline, measured in the same run, reads the coordinate and both channels (value and corrupt
// flag) and looks up the set speed at every frame; each list should stay within 3 times it, so
// that the switch and joint tests of a run do not scan all switches or joints.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/switchrecord.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr double TripStart = 100000;
constexpr double TripLength = 100000;

// The trip file, written once: coordinates, a stored a-priori block and 2,000 operator marks
// every 50 m.
const std::wstring& TripPath()
{
    static const std::wstring path = [] {
        VSyntheticTripSpec spec;
        spec.startCoordinate = TripStart;
        spec.length = TripLength;
        spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK};
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        std::vector<VSyntheticListItem>& marks = spec.listItems[21];
        for (int i = 0; i < 2000; ++i)
            marks.push_back({TripStart + 25 + 50.0 * i, 1u});
        return WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "impulse100km.t6f"), spec).fileName;
    }();
    return path;
}

// The a-priori information of the trip: 1000 m kms, speeds changing every 5 km, 300 switches.
void SetAprinfo(VDataSet& dataSet)
{
    VAprinfo& aprinfo = dataSet.GetAprinfo();
    std::vector<VAprinfoKmRecord> kms;
    for (int k = 0; k < 100; ++k)
        kms.emplace_back(1 + k, TripStart + 1000.0 * k, TripStart + 1000.0 * (k + 1));
    aprinfo.SetKmList(kms);
    for (int zone = 0; zone < 20; ++zone)
    {
        const double base = TripStart + 5000.0 * zone;
        const std::int32_t speed = zone % 2 == 0 ? 120 : 80;
        aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(base, base + 5000, VSpeeds(speed, speed - 20)));
    }
    for (int i = 0; i < 300; ++i)
        aprinfo.switchList.Add(VAprinfoSwitchRecord(1, 1, TripStart + 300 + 330.0 * i, L"1", L"1/11", i + 1));
    aprinfo.SetLoadMode(VAprinfo::Manual);
    dataSet.SetLoaded(APRINFO);
}

// A channel of the side: 0.5 mm with a ripple, and three frames of 3 mm every 37 m.
void SetChannel(VDataSet& dataSet, std::int32_t code, double shift)
{
    const std::size_t frames = dataSet.GetAbsCoord().GetCount();
    VParameter& channel = dataSet.GetParameter(code);
    channel.Create(frames, 1, 0.0f);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const std::size_t inPeriod = (i + std::size_t(shift * 4)) % 148;
        channel.GetItem(i) = inPeriod < 3 ? 3.0f : static_cast<float>(0.5 + 0.3 * std::sin(double(i) * 0.01));
    }
    channel.ResetCaches();
    dataSet.SetLoaded(code);
}

// A joint every 25 m, every fourth welded on both rails, the others bolted.
void SetJoints(VDataSet& dataSet)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VTemplateParameter<unsigned int> noDpp;
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    VComplexJointList& joints = dataSet.GetComplexJoints();
    for (std::size_t i = 0; 100 * (i + 1) < coordinates.GetCount(); ++i)
    {
        const std::int32_t kind = i % 4 == 0 ? JOINT_KIND_WELDED : JOINT_KIND_BOLTED;
        const VZazor gap(100 * (i + 1), 8, false);
        joints.Add(
            VComplexJoint(VJointObservation(gap, noDpp, coordinates, aprinfo, VParameter(), false, kind, 2, 3),
                          VJointObservation(gap, noDpp, coordinates, aprinfo, VParameter(), false, kind, 2, 3),
                          aprinfo));
    }
}

// The data set with everything the lists read loaded.
std::unique_ptr<VDataSet> OpenTrip()
{
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    auto dataSet = std::make_unique<VDataSet>();
    dataSet->Open(VFileName(TripPath()), 1);
    if (!dataSet->IsOpen())
        throw std::runtime_error("the trip does not open");
    for (std::int32_t code : {ABS_COORD, OP_MARKS})
        if (!dataSet->Load(code))
            throw std::runtime_error(WStringToUtf8(dataSet->GetLastError()));
    SetAprinfo(*dataSet);
    SetChannel(*dataSet, NER_LONG_LEFT, 0);
    SetChannel(*dataSet, NER_LONG_RIGHT, 11);
    SetJoints(*dataSet);
    return dataSet;
}

void BM_ReadChannelsAndSpeeds(benchmark::State& state)
{
    const auto dataSet = OpenTrip();
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VParameter& left = dataSet->GetParameter(NER_LONG_LEFT);
    const VParameter& right = dataSet->GetParameter(NER_LONG_RIGHT);
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    for (auto _ : state)
    {
        double sum = 0;
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
        {
            const double x = coordinates.GetItem(i);
            if (!left.IsCorrupt(i))
                sum += left.GetItem(i);
            if (!right.IsCorrupt(i))
                sum += right.GetItem(i);
            sum += aprinfo.GetSpeeds(x).GetMaxSpeed();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(coordinates.GetCount()));
}
BENCHMARK(BM_ReadChannelsAndSpeeds)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): the code.
void BM_ImpulseList(benchmark::State& state)
{
    const auto dataSet = OpenTrip();
    const std::int32_t code = std::int32_t(state.range(0));
    std::size_t count = 0;
    for (auto _ : state)
    {
        dataSet->Unload(code);
        if (!dataSet->Load(code))
            throw std::runtime_error("load failed");
        count = dataSet->GetOverstepList(code).GetCount();
    }
    state.counters["oversteps"] = double(count);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(dataSet->GetAbsCoord().GetCount()));
}
BENCHMARK(BM_ImpulseList)
    ->Arg(IMPULSE_LEFT_OVERSTEP10)
    ->Arg(IMPULSE_RIGHT_OVERSTEP10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
