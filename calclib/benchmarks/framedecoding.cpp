// Measurement frames into records: 10^6 frames of 512 bytes decoded into frame records with every
// parameter source run on each record (what the sources of a frame share worked out once per
// record, as the chain does), against a plain loop that copies the same fields of the
// same frames into a flat struct, decoding alone, and decoding with as many bare samples as the
// sources make. Compare the items per second: decoding with all sources is to stay within ten
// times the plain copy.

#include "baselib/benchmarks/allocationcount.h"
#include "baselib/platform/vectorstate.h"
#include "calclib/frames/framedecoder.h"
#include "calclib/frames/parametersources.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 1000000;
// Distinct frames cycled through, so that the frames do not all stay in the cache either.
constexpr std::size_t DISTINCT = 8192;

using VFrameBytes = std::array<std::uint8_t, MEASUREMENT_FRAME_SIZE>;

template <class T>
void Put(VFrameBytes& frame, std::size_t offset, T value)
{
    std::memcpy(frame.data() + offset, &value, sizeof value);
}

// Frames of version 9 with values that vary from frame to frame as measured ones do.
std::vector<VFrameBytes> MakeFrames()
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 3);
    std::vector<VFrameBytes> frames(DISTINCT);
    for (std::size_t i = 0; i < DISTINCT; ++i)
    {
        VFrameBytes& frame = frames[i];
        frame.fill(0);
        Put(frame, 0, 100000.0 + 0.25 * double(i));
        Put(frame, 128, 0.25 * double(i));
        Put(frame, 136, 0.25f);
        Put(frame, 61, 60.0f + noise(random));
        for (std::size_t offset : {8, 40, 69, 454})
            Put(frame, offset, 1520.0f + noise(random));
        for (std::size_t offset : {12, 24, 28, 32, 48, 52, 56, 113, 117, 316, 73, 93, 236, 240, 248, 252})
            Put(frame, offset, noise(random));
        for (std::size_t offset : {77, 97, 81, 85, 105, 272, 276, 474, 478, 490, 494, 498, 506, 434, 438})
            Put(frame, offset, 5.0f + noise(random));
        for (std::size_t offset : {458, 462, 466, 470})
            Put(frame, offset, 0.05f);
        Put(frame, 426, 302400.0 + double(i));
        Put(frame, 446, std::uint32_t(1702000000 + i / 100));
        Put(frame, 486, std::uint32_t(i));
        Put(frame, 502, std::uint16_t(1702000000 & 0xFFFF));
        Put(frame, 504, std::uint16_t(9));
        Put(frame, 510, std::uint16_t(1702000000 >> 16));
    }
    return frames;
}

// Every source once, each sample kept as the plain loop keeps its struct: so that none is
// optimised away, without chaining the sources through one running sum.
void RunSources(const VLiveParameter& r)
{
    const auto add = [](const VPoint& p) { benchmark::DoNotOptimize(p); };
    add(VLevelExtractor{}(r));
    add(GetMeanLevelSample(r));
    add(GetSecondLevelSample(r));
    add(GetThirdBaseLevelSample(r));
    add(GetSpeedBaseLevelSample(r));
    add(GetLevelFromWorkNormSample(r));
    add(GetWorkLevelNormSample(r));
    add(GetLevelNormDiffSample(r));
    add(GetRawCurvSample(r));
    add(GetRawCurvOrRichSample(r));
    add(GetCurvSample(r));
    add(GetThirdBaseCurvSample(r));
    add(GetSpeedBaseCurvSample(r));
    add(GetMeanCurvSample(r));
    add(GetCurvAsRichSample(r));
    add(GetKursSample(r));
    add(VWidthExtractor{}(r));
    add(GetWidthStandardSample(r));
    add(GetWidthFrontSample(r));
    add(GetWidthBackSample(r));
    add(GetPprWidthSample(r));
    add(GetMinWidthSample(r));
    add(GetDiffWidthSample(r));
    add(GetJaggyPlanSample(r));
    add(GetJaggyProfileSample(r));
    add(GetJaggyAccelerationHorizontalSample(r));
    add(GetJaggyAccelerationVerticalSample(r));
    add(GetProfileDeviationSample(r));
    add(GetGeometryCorruptSample(r));
    for (std::int32_t side : {-1, 0, 1})
    {
        add(GetWeightedLevelSample(r, side));
        add(GetWeightedMeanLevelSample(r, side));
        add(GetLevelWeightSample(r, side));
        add(VPitExtractor{side}(r));
        add(VRichExtractor{side}(r));
        add(GetMeanRichSample(r, side));
        add(GetRichFromZeroLineSample(r, side));
        add(GetRichOrCurvSample(r, side));
        add(GetWearSample(r, side));
        add(GetPprWearSample(r, side));
        add(GetExtWearSample(r, side));
        add(GetPprCantingSample(r, side));
        add(GetPprNpkSample(r, side));
        add(GetZazorSample(r, side));
        add(GetTemperatureSample(r, side));
    }
    benchmark::DoNotOptimize(GetCurveSide(r));
}

// Whether the upper halves of the vector registers were left in use when the loop ended: 1 would
// mean every maths-library call of the run paid state transitions, and the figures say little.
void CountUpperVectorState(benchmark::State& state)
{
    state.counters["upper_dirty"] = IsUpperVectorStateInUse() ? 1 : 0;
}

// Heap allocations per frame of the loop just measured.
void CountAllocations(benchmark::State& state, std::size_t before)
{
    state.counters["allocs/frame"] = static_cast<double>(allocationcount::Count() - before) /
                                     (static_cast<double>(state.iterations()) * static_cast<double>(FRAMES));
}

void BM_DecodeAndAllSources(benchmark::State& state)
{
    const std::vector<VFrameBytes> frames = MakeFrames();
    const VFrameDecodeSettings settings = VFrameDecodeSettings::Current();
    const std::size_t before = allocationcount::Count();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            VLiveParameter record{VLiveParameter::FromFrame{}};
            DecodeMeasurementFrame(frames[i % DISTINCT], record, settings);
            StampSourceContext(record);
            RunSources(record);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
    CountAllocations(state, before);
    CountUpperVectorState(state);
}

// Decoding alone, to tell its share from the sources'.
void BM_DecodeOnly(benchmark::State& state)
{
    const std::vector<VFrameBytes> frames = MakeFrames();
    const VFrameDecodeSettings settings = VFrameDecodeSettings::Current();
    for (auto _ : state)
    {
        double sum = 0;
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            VLiveParameter record{VLiveParameter::FromFrame{}};
            DecodeMeasurementFrame(frames[i % DISTINCT], record, settings);
            sum += record.width.GetValue();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
    CountUpperVectorState(state);
}

// The sources' floor: decoding, then as many samples of the full point form as RunSources makes
// (80), each straight from the record's own fields without any choice of channel, option or
// situation. What BM_DecodeAndAllSources takes beyond this is the sources' own work.
void BM_DecodeAndBareSamples(benchmark::State& state)
{
    const std::vector<VFrameBytes> frames = MakeFrames();
    const VFrameDecodeSettings settings = VFrameDecodeSettings::Current();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            VLiveParameter record{VLiveParameter::FromFrame{}};
            DecodeMeasurementFrame(frames[i % DISTINCT], record, settings);
            StampSourceContext(record);
            const std::uint32_t time = record.sourceContext->sampleTime;
            for (int k = 0; k < 80; ++k)
            {
                const VPoint sample = sampling::SampleAt(record, record.level.GetValue(), record.level.IsCorrupt(), time);
                benchmark::DoNotOptimize(sample);
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
    CountUpperVectorState(state);
}

// The fields the decoder takes, copied as they lie.
struct VFlatFrame
{
    double coordinate, path, gpsLatitude, gpsLongitude, gpsAltitude, gpsTime;
    float values[60];
    std::uint32_t words[8];
};

void BM_PlainCopy(benchmark::State& state)
{
    const std::vector<VFrameBytes> frames = MakeFrames();
    static constexpr std::size_t FLOATS[] = {8,   12,  24,  28,  32,  40,  48,  52,  56,  61,  65,  69,  73,  77,  81,
                                             85,  93,  97,  105, 113, 117, 136, 140, 144, 220, 224, 236, 240, 248, 252,
                                             260, 264, 272, 276, 280, 284, 288, 312, 316, 320, 324, 328, 332, 336, 340,
                                             380, 384, 434, 438, 454, 458, 462, 466, 470, 474, 478, 490, 494, 498, 506};
    static constexpr std::size_t WORDS[] = {36, 292, 296, 300, 442, 446, 482, 486};
    for (auto _ : state)
    {
        double sum = 0;
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            const std::uint8_t* bytes = frames[i % DISTINCT].data();
            VFlatFrame flat;
            std::memcpy(&flat.coordinate, bytes, 8);
            std::memcpy(&flat.path, bytes + 128, 8);
            std::memcpy(&flat.gpsLatitude, bytes + 402, 8);
            std::memcpy(&flat.gpsLongitude, bytes + 410, 8);
            std::memcpy(&flat.gpsAltitude, bytes + 418, 8);
            std::memcpy(&flat.gpsTime, bytes + 426, 8);
            for (std::size_t k = 0; k < std::size(FLOATS); ++k)
                std::memcpy(&flat.values[k], bytes + FLOATS[k], 4);
            for (std::size_t k = 0; k < std::size(WORDS); ++k)
                std::memcpy(&flat.words[k], bytes + WORDS[k], 4);
            benchmark::DoNotOptimize(flat);
            sum += flat.values[i % 60];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
    CountUpperVectorState(state);
}

} // namespace

BENCHMARK(BM_DecodeAndAllSources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndBareSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
