#pragma once

// What the benchmarks of the frame stages and detectors share. Included by the program's only
// source: it brings the allocation count, which replaces the global operator new.

#include "baselib/benchmarks/allocationcount.h"
#include "baselib/core/singleton.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/detectoptions.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

// Frames per second and heap allocations per frame of the loop just measured, each pass of which
// took a stream of streamFrames frames.
inline void CountFrames(benchmark::State& state, std::size_t streamFrames, std::size_t allocationsBefore)
{
    allocationcount::CountPerItem(state, state.iterations() * static_cast<std::int64_t>(streamFrames),
                                  allocationsBefore, "frame");
}

// Runs one pass over the frames per benchmark iteration and reports frames per second and heap
// allocations per frame; the frames are made before the count starts.
template <class Frames, class Pass>
void MeasureFrames(benchmark::State& state, const Frames& frames, Pass pass)
{
    const std::size_t before = allocationcount::Count();
    for (auto _ : state)
        pass();
    CountFrames(state, frames.size(), before);
}

// The detection options count as loaded, and the penalty tables of the oversteps are in place.
inline void PrepareDetection()
{
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    InstallDetectTables();
}

// Hands a stored frame on as it is.
struct VStoredFrame
{
    template <class Frame>
    const Frame& operator()(const Frame& frame) const
    {
        return frame;
    }
};

// Feeds every frame to each detector in turn, taking what each has ready, then flushes and ends
// them and takes the rest, as a chain does at the end of the data; the number of oversteps.
// `deliver` makes the frame the detectors get from each stored one, once per frame.
template <class Detectors, class Frames, class Deliver = VStoredFrame>
std::size_t DriveDetectors(const Detectors& detectors, const Frames& frames, Deliver deliver = {})
{
    std::size_t oversteps = 0;
    for (const auto& stored : frames)
    {
        const auto& frame = deliver(stored);
        for (const auto& detector : detectors)
        {
            detector->Put(frame);
            for (; detector->Ready(); detector->Pop())
                ++oversteps;
        }
    }
    for (const auto& detector : detectors)
    {
        detector->Flush();
        for (detector->End(); !detector->Empty(); detector->Pop())
            ++oversteps;
    }
    return oversteps;
}
