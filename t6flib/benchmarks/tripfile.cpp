// Throughput of trip data files: saving and loading a trip-sized set of float blocks, packed and
// unpacked, against plain zstd, zstd plus the block checksum and memcpy of the same bytes; reading
// only the block headers; and the time to open a file of 1,000 blocks at 100 MB and at 1 GB.

#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/checksum.h"
#include "t6flib/datafile/datablock.h"

#include <benchmark/benchmark.h>
#include <zstd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BLOCK_COUNT = 100;
constexpr std::size_t FLOATS_PER_BLOCK = 512 * 1024; // 2 MiB a block, 200 MiB in all
constexpr std::size_t BLOCK_BYTES = FLOATS_PER_BLOCK * sizeof(float);
constexpr std::size_t TOTAL_BYTES = BLOCK_COUNT * BLOCK_BYTES;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("t6flib_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Measurement-like values: a slow wave with noise, to 0.01 mm, one parameter per block.
const std::vector<std::vector<float>>& Parameters()
{
    static const std::vector<std::vector<float>> parameters = [] {
        std::vector<std::vector<float>> result(BLOCK_COUNT);
        std::mt19937 random(1);
        std::normal_distribution<float> noise(0.0f, 0.3f);
        for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
        {
            result[b].resize(FLOATS_PER_BLOCK);
            for (std::size_t i = 0; i < FLOATS_PER_BLOCK; ++i)
            {
                const float value = 10.0f * std::sin(0.0007f * float(i) + float(b)) + noise(random);
                result[b][i] = std::round(value * 100.0f) / 100.0f;
            }
        }
        return result;
    }();
    return parameters;
}

void SaveAll(const std::wstring& path, bool packed)
{
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_CREATE);
    for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
    {
        VDataBlock block;
        block.Create(static_cast<std::int32_t>(b + 1), ELEMENT_FLOAT, BLOCK_BYTES, FLOATS_PER_BLOCK, sizeof(float),
                     static_cast<std::int32_t>(b + 1), false, packed);
        std::uint64_t offset = 0;
        block.Write(Parameters()[b].data(), BLOCK_BYTES, offset);
        if (!block.Save(file))
            throw std::runtime_error("save failed");
    }
}

std::wstring TripPath(bool packed)
{
    return (Folder() / (packed ? "packed.t6f" : "plain.t6f")).wstring();
}

void BM_SaveBlocks(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    Parameters();
    for (auto _ : state)
        SaveAll(TripPath(packed), packed);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(TOTAL_BYTES));
    state.counters["file_MB"] = double(std::filesystem::file_size(TripPath(packed))) / 1e6;
}
BENCHMARK(BM_SaveBlocks)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMillisecond)->Iterations(3);

// memcpy of every block's bytes into a fresh buffer per block, as a load with copy takes them.
void CopyAll()
{
    for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
    {
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[BLOCK_BYTES]);
        std::memcpy(data.get(), Parameters()[b].data(), BLOCK_BYTES);
        benchmark::DoNotOptimize(data.get());
    }
}

double SecondsOf(void (*work)())
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every block loaded and released in turn. After each pass the same bytes are copied with memcpy
// outside the timing: "of_memcpy" is the speed of the load as a share of memcpy's, both measured
// side by side in the same iterations, so that the load of the machine falls on both alike.
void BM_LoadBlocks(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    const bool copy = state.range(1) != 0;
    SaveAll(TripPath(packed), packed);
    VBaseDataFile file;
    file.Open(TripPath(packed), VMappedFile::MODE_READ);
    double loadSeconds = 0;
    double memcpySeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
        {
            VDataBlock block;
            if (!block.Load(file, static_cast<std::int32_t>(b + 1), copy))
                throw std::runtime_error("load failed");
            benchmark::DoNotOptimize(block.GetData());
            block.Clear();
            VDataBlock::Release(file, static_cast<std::int32_t>(b + 1));
        }
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        memcpySeconds += SecondsOf(CopyAll);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(TOTAL_BYTES));
    state.counters["of_memcpy"] = memcpySeconds / loadSeconds;
}
BENCHMARK(BM_LoadBlocks)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->ArgNames({"packed", "copy"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Only the headers of every block, the way a data set asks for a block's size or time without its
// data: the block is loaded, its header read and the block released.
void BM_ReadBlockHeaders(benchmark::State& state)
{
    SaveAll(TripPath(false), false);
    VBaseDataFile file;
    file.Open(TripPath(false), VMappedFile::MODE_READ);
    for (auto _ : state)
    {
        for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
        {
            VDataBlock block;
            if (!block.ReadHeader(file.LoadBlock(n)))
                throw std::runtime_error("header not read");
            benchmark::DoNotOptimize(block.GetDataSize());
            file.UnloadBlock(n);
        }
    }
    state.counters["blocks"] = double(file.GetBlockCount());
}
BENCHMARK(BM_ReadBlockHeaders)->Unit(benchmark::kMicrosecond);

// Saving a block again: the new block is appended and the old one, now inside the file, removed
// by writing the file anew.
void BM_ReplaceBlock(benchmark::State& state)
{
    SaveAll(TripPath(false), false);
    VBaseDataFile file;
    file.Open(TripPath(false), VMappedFile::MODE_READ_WRITE);
    std::int32_t type = 1;
    for (auto _ : state)
    {
        VDataBlock block;
        block.Create(type, ELEMENT_FLOAT, BLOCK_BYTES, FLOATS_PER_BLOCK, sizeof(float), type, false, false);
        std::uint64_t offset = 0;
        block.Write(Parameters()[0].data(), BLOCK_BYTES, offset);
        if (!block.Save(file))
            throw std::runtime_error("save failed");
        type = type % std::int32_t(BLOCK_COUNT) + 1;
    }
    state.counters["file_MB"] = double(file.GetFileSize()) / 1e6;
}
BENCHMARK(BM_ReplaceBlock)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same blocks compressed once, for the plain decompression runs.
const std::vector<std::string>& Compressed()
{
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> result(BLOCK_COUNT);
        for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
        {
            std::string frame(ZSTD_compressBound(BLOCK_BYTES), '\0');
            frame.resize(ZSTD_compress(frame.data(), frame.size(), Parameters()[b].data(), BLOCK_BYTES, 3));
            result[b] = std::move(frame);
        }
        return result;
    }();
    return frames;
}

void BM_ZstdCompress(benchmark::State& state)
{
    std::string frame(ZSTD_compressBound(BLOCK_BYTES), '\0');
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
            benchmark::DoNotOptimize(ZSTD_compress(frame.data(), frame.size(), Parameters()[b].data(), BLOCK_BYTES, 3));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(TOTAL_BYTES));
}
BENCHMARK(BM_ZstdCompress)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plain decompression into a fresh buffer per block, with and without the checksum, as a load does.
void BM_ZstdDecompress(benchmark::State& state)
{
    const bool withCrc = state.range(0) != 0;
    Compressed();
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
        {
            std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[BLOCK_BYTES]);
            const auto& frame = Compressed()[b];
            benchmark::DoNotOptimize(ZSTD_decompress(data.get(), BLOCK_BYTES, frame.data(), frame.size()));
            if (withCrc)
                benchmark::DoNotOptimize(BlockCrc32(data.get(), BLOCK_BYTES));
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(TOTAL_BYTES));
}
BENCHMARK(BM_ZstdDecompress)->Arg(0)->Arg(1)->ArgName("crc")->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Crc(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < BLOCK_COUNT; ++b)
            benchmark::DoNotOptimize(BlockCrc32(Parameters()[b].data(), BLOCK_BYTES));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(TOTAL_BYTES));
}
BENCHMARK(BM_Crc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Memcpy(benchmark::State& state)
{
    for (auto _ : state)
        CopyAll();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(TOTAL_BYTES));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening reads only the 1,000 block headers, whatever the size of the blocks.
void BM_OpenFile(benchmark::State& state)
{
    const std::size_t blockBytes = static_cast<std::size_t>(state.range(0)) * 1000;
    const std::wstring path = (Folder() / ("open_" + std::to_string(state.range(0)) + ".t6f")).wstring();
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_CREATE);
        const std::vector<std::uint8_t> data(blockBytes, 0x5A);
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = static_cast<std::uint32_t>(blockBytes);
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        for (std::uint32_t b = 0; b < 1000; ++b)
        {
            header.blockType = b % 300;
            file.AddBlock(&header, data.data());
        }
    }
    for (auto _ : state)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        if (file.GetBlockCount() != 1000)
            throw std::runtime_error("wrong block count");
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenFile)->Arg(100)->Arg(1000)->ArgName("block_kB")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
