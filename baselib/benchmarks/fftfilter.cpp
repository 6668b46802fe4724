// The FFT filter stage against a direct FIR correlation with the same kernel, each over
// 10 million samples, reported as samples per second and, at the end of the run, as the ratio
// of the two rates for each kernel length. The direct loop reads a plain array of values, its
// most favourable layout; the stage takes and hands out whole samples one by one.

#include "baselib/filters/fftfilter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t SampleCount = 10'000'000;
constexpr double Step = 0.25; // m between frames

// A track-like signal: waves of 30 m and 7 m with measurement noise.
const std::vector<double>& Signal()
{
    static const std::vector<double> values = [] {
        std::mt19937 generator(5);
        std::normal_distribution<double> noise(0, 0.3);
        std::vector<double> v(SampleCount);
        for (std::size_t i = 0; i < SampleCount; ++i)
        {
            const double x = Step * static_cast<double>(i);
            v[i] = 4 * std::sin(2 * std::numbers::pi * x / 30) + 1.5 * std::sin(2 * std::numbers::pi * x / 7) + noise(generator);
        }
        return v;
    }();
    return values;
}

// Cut-offs 0.05, 0.01 and 0.0025: kernels of 81, 401 and 1601 taps.
boost::shared_ptr<VFIRFilter> MakeFilter(const benchmark::State& state)
{
    return boost::make_shared<VLowPassSinc>(4.0 / static_cast<double>(state.range(0) - 1));
}

void FFTFilter(benchmark::State& state)
{
    const std::vector<double>& values = Signal();
    const auto filter = MakeFilter(state);
    for (auto _ : state)
    {
        VFFTFilter stage(filter);
        double sum = 0;
        for (std::size_t i = 0; i < SampleCount; ++i)
        {
            stage.Put(VPoint(Step * static_cast<double>(i), values[i], false));
            while (stage.Ready())
            {
                sum += stage.Front().value;
                stage.Pop();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["taps"] = static_cast<double>(filter->GetKernelSize());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SampleCount));
}

void DirectFIR(benchmark::State& state)
{
    const std::vector<double>& values = Signal();
    const auto filter = MakeFilter(state);
    const std::vector<double> taps(filter->GetKernel().begin(), filter->GetKernel().end());
    std::vector<double> output(SampleCount - taps.size() + 1);
    for (auto _ : state)
    {
        for (std::size_t k = 0; k < output.size(); ++k)
        {
            double sum = 0;
            for (std::size_t j = 0; j < taps.size(); ++j)
                sum += taps[j] * values[k + j];
            output[k] = sum;
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["taps"] = static_cast<double>(taps.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SampleCount));
}

} // namespace

BENCHMARK(FFTFilter)->Arg(81)->Arg(401)->Arg(1601)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectFIR)->Arg(81)->Arg(401)->Arg(1601)->Iterations(1)->Unit(benchmark::kMillisecond);

// The console report followed by the FFT stage's rate over the direct loop's for each length.
class VRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto rate = run.counters.find("items_per_second");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            auto& [fft, direct] = rates[std::stol(run.run_name.args)];
            (run.run_name.function_name == "FFTFilter" ? fft : direct) = rate->second.value;
        }
    }

    void Finalize() override
    {
        std::FILE* out = stdout;
        std::fprintf(out, "\n%10s %22s %22s %8s\n", "taps", "FFT samples/s", "direct samples/s", "ratio");
        for (const auto& [taps, pair] : rates)
        {
            const auto& [fft, direct] = pair;
            if (fft > 0 && direct > 0)
                std::fprintf(out, "%10ld %22.0f %22.0f %8.2f\n", taps, fft, direct, fft / direct);
        }
        benchmark::ConsoleReporter::Finalize();
    }

private:
    // Kernel length -> (FFT stage rate, direct loop rate), samples per second.
    std::map<long, std::pair<double, double>> rates;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    VRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
