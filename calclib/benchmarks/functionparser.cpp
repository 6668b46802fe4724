// The formula «SUM(MEAN(LEVEL,25),WIDTH)» over a 100 km trip (400,000 frames) through the
// formula parser, against calling the two functions directly on the same data set, with a plain
// loop summing the level array as the baseline of the run. The parser is meant to add at most
// 20 % to the direct calls.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/functionparser.h"
#include "calclib/processing/pointfunctions.h"
#include "calclib/processing/windowfunctions.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;
constexpr double MEAN_LENGTH = 25;

// The trip, written once into a folder of the run and opened with level and gauge loaded; the
// folder goes again once everything the benchmark reads is in memory.
boost::shared_ptr<VDataSet> OpenTrip()
{
    static const boost::shared_ptr<VDataSet> dataSet = [] {
        const std::filesystem::path folder = BenchmarkFolder();
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP_LENGTH, 1);
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        const VSyntheticTrip trip = WriteSyntheticTrip(FromFsPath(folder / "trip100km.t6f"), spec);
        auto opened = boost::make_shared<VDataSet>();
        opened->Open(VFileName(trip.fileName), 1);
        for (std::int32_t code : {ABS_COORD, SPEED, LEVEL, WIDTH})
        {
            if (!opened->Load(code))
                throw std::runtime_error("the trip does not load");
        }
        std::filesystem::remove_all(folder);
        return opened;
    }();
    return dataSet;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration sums the level array in a plain loop, then runs the two functions directly
// (their results made as the parser makes them), then the parser on the formula; the time shown
// is the parser's, the counters give frames per second of each and the ratios.
void BM_ParserAgainstDirectCalls(benchmark::State& state)
{
    const boost::shared_ptr<VDataSet> dataSet = OpenTrip();
    const VParameter& level = dataSet->GetParameter(LEVEL);
    const VParameter& width = dataSet->GetParameter(WIDTH);
    const VCoordinateParameter& coordinate = dataSet->GetAbsCoord();
    const std::size_t frames = coordinate.GetCount();
    const std::vector<float> values(&level.GetItem(0), &level.GetItem(0) + frames);
    double plainSeconds = 0;
    double directSeconds = 0;
    double parserSeconds = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        double sum = 0;
        for (float value : values)
            sum += value;
        benchmark::DoNotOptimize(sum);
        plainSeconds += SecondsSince(start);

        start = std::chrono::steady_clock::now();
        {
            VParameter mean;
            mean.Create(frames, 0, 0.0f);
            CalcMean(level, mean, coordinate, MEAN_LENGTH);
            VParameter result;
            result.Create(frames, 0, 0.0f);
            CalcSum(mean, width, result);
            benchmark::DoNotOptimize(result.GetItem(frames / 2));
        }
        directSeconds += SecondsSince(start);

        start = std::chrono::steady_clock::now();
        VParameter out;
        VFunctionParser(dataSet).Calculate(L"SUM(MEAN(LEVEL,25),WIDTH)", out);
        benchmark::DoNotOptimize(out.GetItem(frames / 2));
        const double seconds = SecondsSince(start);
        parserSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double total = double(state.iterations()) * double(frames);
    state.SetItemsProcessed(std::int64_t(total));
    state.counters["plain_frames_per_s"] = total / plainSeconds;
    state.counters["direct_frames_per_s"] = total / directSeconds;
    state.counters["parser_frames_per_s"] = total / parserSeconds;
    state.counters["parser_to_direct"] = parserSeconds / directSeconds;
    state.counters["direct_to_plain"] = directSeconds / plainSeconds;
}

BENCHMARK(BM_ParserAgainstDirectCalls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
