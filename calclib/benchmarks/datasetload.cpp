// Loading a 100 km trip through the data set: open it and load its twenty main parameters,
// against reading the same blocks with the plain block reader in the same run (mapped, and
// copied out as a parameter keeps them).

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;

// The twenty main parameters: the fixture's default codes and its further measured channels.
const std::vector<std::int32_t>& MainCodes()
{
    static const std::vector<std::int32_t> codes = [] {
        std::vector<std::int32_t> result = VSyntheticTripSpec::SupportedCodes();
        for (std::int32_t code : VSyntheticTripSpec::ExtraCodes())
            result.push_back(code);
        return result;
    }();
    return codes;
}

// The trip, written once: a station trip, which opens without an a-priori block.
const std::wstring& TripPath()
{
    static const std::wstring path = [] {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP_LENGTH, 1);
        spec.codes = MainCodes();
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        return WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "trip100km.t6f"), spec).fileName;
    }();
    return path;
}

// The data bytes of the main blocks.
std::int64_t MainBytes()
{
    static const std::int64_t bytes = [] {
        VBaseDataFile file;
        file.Open(TripPath(), VMappedFile::MODE_READ);
        std::int64_t total = 0;
        for (std::int32_t code : MainCodes())
        {
            VDataBlock block;
            if (!block.Load(file, GetParameterBlockType(code), false))
                throw std::runtime_error("block missing");
            total += std::int64_t(block.GetDataSize());
        }
        return total;
    }();
    return bytes;
}

void BM_DataSetLoad(benchmark::State& state)
{
    const std::int64_t bytes = MainBytes();
    for (auto _ : state)
    {
        VDataSet dataSet;
        dataSet.Open(VFileName(TripPath()), 1);
        for (std::int32_t code : MainCodes())
            if (!dataSet.Load(code))
                throw std::runtime_error("load failed");
        benchmark::DoNotOptimize(dataSet.GetFrameCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.counters["blocks"] = double(MainCodes().size());
    state.counters["data_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_DataSetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline: open the file and read every main block: 0 mapped, 1 copied out and dropped
// block by block, 2 copied out and all kept until the file closes, as a data set keeps them.
void BM_BlockRead(benchmark::State& state)
{
    const bool copy = state.range(0) != 0;
    const bool keep = state.range(0) == 2;
    const std::int64_t bytes = MainBytes();
    for (auto _ : state)
    {
        VBaseDataFile file;
        file.Open(TripPath(), VMappedFile::MODE_READ);
        std::vector<std::unique_ptr<VDataBlock>> kept;
        for (std::int32_t code : MainCodes())
        {
            const std::int32_t type = GetParameterBlockType(code);
            auto block = std::make_unique<VDataBlock>();
            if (!block->Load(file, type, copy))
                throw std::runtime_error("load failed");
            benchmark::DoNotOptimize(block->GetData());
            if (keep)
            {
                kept.push_back(std::move(block));
                continue;
            }
            block->Clear();
            VDataBlock::Release(file, type);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_BlockRead)->Arg(0)->Arg(1)->Arg(2)->ArgName("copy")->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The trip is written before any timing.
    MainBytes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
