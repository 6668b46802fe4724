// The stored oversteps of a long trip through block 210: a list of 50,000 oversteps, a few
// hundred of them corrected, saved into a trip file and loaded again (the block written and read
// with the entries, the entries normalised by hash, sorted and the visible ones picked out),
// against the plain key/value store of the same entries written and read in the same run. The
// counters give the times of each way and the ratio of the round trips (the goal: within 1.5).

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/platform/fspath.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/multidata/multidata.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t BLOCK = 210;
constexpr std::size_t OVERSTEPS = 50000;
// Every this many oversteps one is corrected: 333 corrections.
constexpr std::size_t CORRECTED_EVERY = 150;

// Oversteps every 20 m of a 1000 km trip, of a handful of types, with texts and speeds.
VOverstepAnalysisList MakeList()
{
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    for (std::size_t i = 0; i < OVERSTEPS; ++i)
    {
        const auto overstep = boost::make_shared<VOverstepAnalysis>();
        const double centre = 20.0 * static_cast<double>(i);
        overstep->SetCoordinates(VWayCoord(static_cast<std::int32_t>(i / 50), static_cast<float>(centre) -
                                                                                  1000.0f * static_cast<float>(i / 50)),
                                 centre);
        overstep->SetExtent(centre - 3, centre + 3);
        overstep->SetType(static_cast<std::uint32_t>(1 + i % 7));
        overstep->SetValue(10 + static_cast<double>(i % 13));
        overstep->SetLength(6);
        overstep->SetSpeeds(VSpeeds(120, 80));
        overstep->SetComment(i % 3 == 0 ? L"стр." : L"");
        oversteps.push_back(overstep);
    }
    VOverstepAnalysisList list;
    list.Assign(oversteps);
    std::wstring log;
    for (std::size_t i = 0; i < OVERSTEPS; i += CORRECTED_EVERY)
        list.ApplyCorrection(list.GetVisible()[i]->GetHash(), log, 1, 1, 2);
    return list;
}

const VOverstepAnalysisList& List()
{
    static const VOverstepAnalysisList list = MakeList();
    return list;
}

std::wstring TripPath()
{
    return FromFsPath(BenchmarkFolder() / "oversteps.t6f");
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One round trip each way per iteration: the list saved and loaded, then the same entries as a
// store written and read; the time taken is the list's. Each way is also timed on its own, so
// that the counters show which of the two is off.
void BM_ListAgainstStore(benchmark::State& state)
{
    VBaseDataFile file;
    file.Open(TripPath(), VMappedFile::MODE_CREATE);
    VOverstepAnalysisList list = List();
    VMultiData store;
    list.SaveToStore(store);
    double listSave = 0;
    double listLoad = 0;
    double storeSave = 0;
    double storeLoad = 0;
    for (auto _ : state)
    {
        const auto listStart = std::chrono::steady_clock::now();
        if (!list.Save(file, BLOCK))
            throw std::runtime_error("the overstep list is not saved");
        const double saved = Seconds(listStart);
        const auto loadStart = std::chrono::steady_clock::now();
        VOverstepAnalysisList loaded;
        if (!loaded.Load(file, BLOCK, 0))
            throw std::runtime_error("the overstep list is not loaded");
        const double read = Seconds(loadStart);
        listSave += saved;
        listLoad += read;
        benchmark::DoNotOptimize(loaded.GetVisible().size());

        const auto storeStart = std::chrono::steady_clock::now();
        if (!store.Save(file, BLOCK))
            throw std::runtime_error("the store is not saved");
        storeSave += Seconds(storeStart);
        const auto storeLoadStart = std::chrono::steady_clock::now();
        VMultiData readStore;
        if (!readStore.Load(file, BLOCK))
            throw std::runtime_error("the store is not loaded");
        storeLoad += Seconds(storeLoadStart);
        benchmark::DoNotOptimize(readStore.GetCount());
        state.SetIterationTime(saved + read);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["list_save_ms"] = 1000 * listSave / rounds;
    state.counters["list_load_ms"] = 1000 * listLoad / rounds;
    state.counters["store_save_ms"] = 1000 * storeSave / rounds;
    state.counters["store_load_ms"] = 1000 * storeLoad / rounds;
    state.counters["ratio"] = (listSave + listLoad) / (storeSave + storeLoad);
    state.counters["entries"] = static_cast<double>(list.GetEntries().size());
}

BENCHMARK(BM_ListAgainstStore)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The list is made before any timing.
    List();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
