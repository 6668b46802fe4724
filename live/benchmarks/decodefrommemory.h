#pragma once

// The baseline of the live input benchmarks: measurement frames decoded from memory by the
// receiver's decoder into one sample, as the receiver decodes its stream, without a socket, a
// queue or a ride.

#include "calclib/frames/framedecoder.h"
#include "calclib/frames/liveparameter.h"
#include "live/benchmarks/processclock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

struct VDecodeRun
{
    std::size_t frames = 0;
    double seconds = 0;
    // The calling thread's processor time.
    double processorSeconds = 0;

    double FramesPerSecond() const { return double(frames) / seconds; }
    double FramesPerProcessorSecond() const { return double(frames) / processorSeconds; }
};

// Decodes count frames, frame i being frameAt(i % frameCount) (a pointer to its 512 bytes).
template <class FrameAt>
VDecodeRun DecodeFromMemory(std::size_t frameCount, std::size_t count, FrameAt frameAt)
{
    const VFrameDecodeSettings settings = VFrameDecodeSettings::Current();
    VLiveImportedParameter sample;
    VDecodeRun run;
    run.frames = count;
    const double processorBefore = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* bytes = frameAt(i % frameCount);
        DecodeInmFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE>(bytes, MEASUREMENT_FRAME_SIZE), sample,
                       settings);
        benchmark::DoNotOptimize(sample);
    }
    run.seconds = Seconds(std::chrono::steady_clock::now() - start);
    run.processorSeconds = ThreadCpuSeconds() - processorBefore;
    return run;
}
