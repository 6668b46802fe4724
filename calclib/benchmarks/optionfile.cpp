// Memory of reading an option file of five million lines into the calculation options: the peak of
// the heap bytes in use while it is read, against the size of the file, measured in the same run.

#include "baselib/benchmarks/allocationcount.h"
#include "calclib/benchmarks/benchmarkfolder.h"
#include "calclib/options/calcoptions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t LINES = 5'000'000;
constexpr double MIB = 1024.0 * 1024.0;

// Comment and value lines in turn; the value lines set registered options, repeat them and name
// keys no set registers, as a file grown by hand or by a faulty writer would.
const std::filesystem::path& OptionFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = BenchmarkFolder() / ".calcoptions";
        std::ofstream out(file, std::ios::binary);
        const char* values[] = {"MIN_CURVE_ANGLE=31", "K=1", "MIN_CURVE_LENGTH=25", "X=", "CUT_PER_RUN=0.2"};
        for (std::size_t pair = 0; pair < LINES / 2; ++pair)
            out << "//\r\n" << values[pair % std::size(values)] << "\r\n";
        return file;
    }();
    return path;
}

void BM_ReadOptionFile(benchmark::State& state)
{
    const std::filesystem::path& file = OptionFile();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    VCalcOptions options;
    std::size_t peak = 0;
    for (auto _ : state)
    {
        allocationcount::ResetPeak();
        const std::size_t before = allocationcount::BytesInUse();
        options.Load(file.wstring());
        peak = std::max(peak, allocationcount::PeakBytes() - before);
        benchmark::DoNotOptimize(options.GetOption(L"MIN_CURVE_ANGLE").GetValueHash());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(fileBytes) * state.iterations());
    state.counters["file_MiB"] = fileBytes / MIB;
    state.counters["peak_MiB"] = static_cast<double>(peak) / MIB;
    state.counters["peak/file"] = static_cast<double>(peak) / fileBytes;
}

BENCHMARK(BM_ReadOptionFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The file is written before any measuring.
    OptionFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
