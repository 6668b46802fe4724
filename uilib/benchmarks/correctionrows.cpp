// The rows of the overstep correction list over 20,000 stored oversteps of which 2,000 form
// correction groups (18,000 detected, 2,000 of them hidden behind a corrected copy): building the
// row map and the shadings, against one plain pass over the same list that reads each entry's
// hash, type and degree, both timed side by side in the same iterations so that the load of the
// machine falls on both alike. "of_plain_pass" is the row building's time as a multiple of the
// pass's; the goal is 5 at most. Counting the hashes for each row instead walks the whole list
// per row: BM_CountPerRow shows what that costs.

#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "uilib/corrections/correctionrows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr int DETECTED = 18000;
constexpr int GROUPS = 2000;

const VOverstepAnalysisList& List()
{
    static const VOverstepAnalysisList list = [] {
        const std::uint32_t types[] = {1, 2, 9, 11, 13, 56, 4, 10};
        std::vector<VStoredOverstepSpec> specs;
        specs.reserve(DETECTED);
        for (int i = 0; i < DETECTED; ++i)
        {
            VStoredOverstepSpec spec;
            spec.type = types[i % 8];
            spec.coordinate = 100000.0 + 5.0 * i;
            spec.way = VWayCoord(100 + i / 200, static_cast<float>(5 * (i % 200)));
            spec.degree = static_cast<std::uint64_t>(1 + i % 4);
            spec.value = 10 + i % 7;
            specs.push_back(spec);
        }
        VOverstepAnalysisList made = MakeStoredOverstepList(specs);
        std::vector<std::uint64_t> corrected;
        for (int i = 0; i < GROUPS; ++i)
            corrected.push_back(made.GetEntries()[static_cast<std::size_t>(i) * (DETECTED / GROUPS)]->GetHash());
        for (const std::uint64_t hash : corrected)
        {
            std::wstring log;
            if (!made.ApplyCorrection(hash, log, 1 + 3 * (hash % 2), 4, 1).empty())
                throw std::runtime_error("correction failed");
        }
        if (made.GetEntries().size() != DETECTED + GROUPS)
            throw std::runtime_error("unexpected list size");
        return made;
    }();
    return list;
}

std::uint64_t PlainPass(const VOverstepAnalysisList& list)
{
    std::uint64_t sum = 0;
    for (const VOverstepAnalysisList::VEntry& entry : list.GetEntries())
        sum += entry->GetHash() ^ entry->GetCode() ^ entry->GetDegree();
    return sum;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RefreshRows(benchmark::State& state)
{
    const VOverstepAnalysisList& list = List();
    const std::set<int> degrees = DefaultShownDegrees();
    double rowSeconds = 0;
    double plainSeconds = 0;
    std::size_t rows = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const VCorrectionRows built = BuildCorrectionRows(list, degrees);
        benchmark::DoNotOptimize(built.groups.data());
        rowSeconds += Seconds(start);
        rows = built.indices.size();
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainPass(list));
        plainSeconds += Seconds(start);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["of_plain_pass"] = rowSeconds / plainSeconds;
}
BENCHMARK(BM_RefreshRows)->Unit(benchmark::kMicrosecond);

void BM_PlainPass(benchmark::State& state)
{
    const VOverstepAnalysisList& list = List();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainPass(list));
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond);

// The groups marked by asking the list for every shown row.
void BM_CountPerRow(benchmark::State& state)
{
    const VOverstepAnalysisList& list = List();
    const std::set<int> degrees = DefaultShownDegrees();
    for (auto _ : state)
    {
        std::size_t marked = 0;
        for (const VOverstepAnalysisList::VEntry& entry : list.GetEntries())
        {
            if (IsShownCorrectionRow(*entry, degrees) && list.CountOfHash(entry->GetHash()) > 1)
                ++marked;
        }
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_CountPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
