// The corrupt flags of a 100 km trip (400,000 frames, all four word blocks): VCorruptFlags::Load
// and Save against loading and saving the four blocks alone with VDataBlock in the same run, so
// the cost of unpacking the words into 55 flag sets and packing them back shows as a ratio.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "calclib/dataset/corruptflags.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// One 32-bit word per frame, so each block holds 400,000 * 4 = 1,600,000 bytes.
constexpr std::size_t FRAMES = 400000;
// The type also seeds Words, so the blocks differ from each other. BM_SaveBlocks pairs its word
// lists with these entries by index, so both must keep the same order.
constexpr std::int32_t BLOCK_TYPES[] = {VCorruptFlags::MAIN_BLOCK, VCorruptFlags::HAND_MAIN_BLOCK,
                                        VCorruptFlags::EXT_BLOCK, VCorruptFlags::HAND_EXT_BLOCK};

std::wstring PathOf(const char* name)
{
    return (BenchmarkFolder() / name).wstring();
}

// A measured trip's words: runs of a few hundred frames in which a random channel fails, about
// 3 % of the frames of each word, the hand-corrected copies differing in a few runs more.
std::vector<std::uint32_t> Words(std::uint32_t seed)
{
    std::vector<std::uint32_t> words(FRAMES, 0);
    // The seed alone decides the sequence, so the trip file and BM_SaveBlocks get identical words
    // for the same block type.
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> start(0, FRAMES - 1);
    std::uniform_int_distribution<std::size_t> length(20, 400);
    std::uniform_int_distribution<unsigned> bit(0, 31);
    for (int run = 0; run < 500; ++run)
    {
        const std::size_t first = start(random);
        // The draw stays within 0 to 31, which keeps the shift inside the word: bit 5 gives the
        // mask 32. Overlapping runs are joined with OR, so a word can carry several failed
        // channels.
        const std::uint32_t mask = 1u << bit(random);
        for (std::size_t i = first; i < std::min(FRAMES, first + length(random)); ++i)
            words[i] |= mask;
    }
    return words;
}

// Writes the trip on the first call and returns the same path afterwards. Callers ask for it
// before their timing loop, so writing is not measured.
const std::wstring& TripPath()
{
    static const std::wstring path = [] {
        VSyntheticTripSpec spec;
        spec.codes = {ABS_COORD};
        // The length is derived from the frame count, so that the trip has one frame for every
        // word in the blocks.
        spec.length = FRAMES * syntheticFrameStep;
        for (std::int32_t type : BLOCK_TYPES)
            spec.wordBlocks[static_cast<std::uint32_t>(type)] = {4, 1, Words(static_cast<std::uint32_t>(type))};
        const std::wstring name = PathOf("trip.t6f");
        WriteSyntheticTrip(name, spec);
        return name;
    }();
    return path;
}

// Argument 0 loads without copying, 1 with a copy. The file is opened once outside the loop, so
// only loading and dropping the blocks is timed.
void BM_LoadBlocks(benchmark::State& state)
{
    const bool copy = state.range(0) != 0;
    VBaseDataFile file;
    file.Open(TripPath(), VMappedFile::MODE_READ);
    for (auto _ : state)
    {
        for (std::int32_t type : BLOCK_TYPES)
        {
            VDataBlock block;
            if (!block.Load(file, type, copy))
                throw std::runtime_error("load failed");
            benchmark::DoNotOptimize(block.GetData());
            // The block lets go of its data before the file releases that type, and both happen
            // before the next type is loaded.
            block.Clear();
            VDataBlock::Release(file, type);
        }
    }
}
BENCHMARK(BM_LoadBlocks)->Arg(0)->Arg(1)->ArgName("copy")->Unit(benchmark::kMillisecond);

void BM_LoadFlags(benchmark::State& state)
{
    VBaseDataFile file;
    file.Open(TripPath(), VMappedFile::MODE_READ);
    VCorruptFlags flags;
    for (auto _ : state)
    {
        // Drops the flags of the previous iteration, so that each Load starts from an unloaded
        // object; this is part of the measured time.
        flags.Unload();
        if (!flags.Load(file))
            throw std::runtime_error("load failed");
        benchmark::DoNotOptimize(flags.GetFrameCount());
    }
}
BENCHMARK(BM_LoadFlags)->Unit(benchmark::kMillisecond);

void BM_SaveBlocks(benchmark::State& state)
{
    // The words are generated before the loop, so only creating the file and filling and saving
    // the blocks is timed.
    std::vector<std::vector<std::uint32_t>> words;
    for (std::int32_t type : BLOCK_TYPES)
        words.push_back(Words(static_cast<std::uint32_t>(type)));
    for (auto _ : state)
    {
        VBaseDataFile file;
        file.Open(PathOf("blocks.t6f"), VMappedFile::MODE_CREATE);
        for (std::size_t b = 0; b < words.size(); ++b)
        {
            VDataBlock block;
            block.Create(BLOCK_TYPES[b], ELEMENT_UNSIGNED_LONG, FRAMES * 4, FRAMES, 4, 1, false, false);
            // Starts at 0 for each block, as the single Write delivers the whole block.
            std::uint64_t offset = 0;
            block.Write(words[b].data(), FRAMES * 4, offset);
            if (!block.Save(file))
                throw std::runtime_error("save failed");
        }
    }
}
BENCHMARK(BM_SaveBlocks)->Unit(benchmark::kMillisecond);

void BM_SaveFlags(benchmark::State& state)
{
    // Loaded once from the trip; the inner scope ends the source file before timing starts.
    VCorruptFlags flags;
    {
        VBaseDataFile source;
        source.Open(TripPath(), VMappedFile::MODE_READ);
        if (!flags.Load(source))
            throw std::runtime_error("load failed");
    }
    for (auto _ : state)
    {
        // The file is created anew in each iteration, as in BM_SaveBlocks, so both times include
        // that cost and can be compared.
        VBaseDataFile file;
        file.Open(PathOf("flags.t6f"), VMappedFile::MODE_CREATE);
        if (!flags.Save(file))
            throw std::runtime_error("save failed");
    }
}
BENCHMARK(BM_SaveFlags)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
