// The phasing search of one check over a synthetic 100 km trip (400,000 frames): the level,
// recorded 7 frames late and with failed ranges, against the curvature. The baseline of the same
// run is a plain loop that sums the products of the same two float arrays over the same window
// (frames 500 to n - 501) for each of the 501 shifts; the search should stay within twice its time.

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "uilib/corrections/verifyparameter.h"

#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

constexpr double LENGTH = 100000;
constexpr int MAX_SHIFT = VVerifyParameter::MAX_SHIFT;

std::filesystem::path Folder()
{
    return std::filesystem::temp_directory_path() / ("uilib_phasing_bench_" + std::to_string(::getpid()));
}

const boost::shared_ptr<VDataSet>& Trip()
{
    static const boost::shared_ptr<VDataSet> dataSet = [] {
        std::filesystem::create_directories(Folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(LENGTH, 3);
        spec.planChannelsAgree = true;
        spec.channelDelays = {{LEVEL, 7}};
        spec.aprinfoBlocks = {10};
        const std::wstring path = (Folder() / "trip.t6f").wstring();
        WriteSyntheticTrip(path, spec);
        auto trip = boost::make_shared<VDataSet>();
        trip->Open(VFileName(path), 1);
        if (!trip->IsOpen() || !trip->Load(LEVEL) || !trip->Load(CURV) || !trip->Load(ABS_COORD))
            throw std::runtime_error("the benchmark trip does not load");
        return trip;
    }();
    return dataSet;
}

void BM_PlainProductLoop(benchmark::State& state)
{
    const auto x = Trip()->GetParameter(LEVEL).GetValues();
    const auto y = Trip()->GetParameter(CURV).GetValues();
    const std::size_t n = x.size();
    for (auto _ : state)
    {
        for (int s = -MAX_SHIFT; s <= MAX_SHIFT; ++s)
        {
            double sum = 0;
            for (std::size_t i = 2 * MAX_SHIFT; i + 2 * MAX_SHIFT < n; ++i)
                sum += double(x[i]) * double(y[std::size_t(std::ptrdiff_t(i) + s)]);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["frames"] = double(n);
}
BENCHMARK(BM_PlainProductLoop)->Unit(benchmark::kMillisecond);

void BM_FullSearch(benchmark::State& state)
{
    VVerifyParameter check(LEVEL, CURV, Trip(), 0);
    for (auto _ : state)
    {
        check.MarkForComputing();
        check.Compute(nullptr, true);
    }
    if (check.GetBestShift() != -7)
        state.SkipWithError("the search did not find the delay");
    state.counters["shift"] = check.GetBestShift();
}
BENCHMARK(BM_FullSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
