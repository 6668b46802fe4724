#pragma once

// Linear filling of a per-frame value between the frames of a list of rail gaps: the gap import
// sets the values at the gaps, this fills the frames between them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// valueAt(frame) gives a reference to the value of a frame below frameCount.
// For each pair of consecutive gap frames a < b (frames are sorted first, any order is taken):
// value(j) = c + (j - a) * ((d - c) / (b - a)) for a <= j < b, with c and d the values at a and b;
// the difference and the step are single precision, the rest double, as stored results have
// always been computed. The value at the last gap stays. A pair whose frame a is corrupt
// (isCorrupt(a)) is skipped; every frame filled is passed to clearCorrupt. Pairs that reach
// beyond the values are skipped, so a list that does not fit the parameter never writes
// outside it. Fewer than two gaps change nothing.
template <typename ValueAt, typename IsCorrupt, typename ClearCorrupt>
void InterpolateBetweenGaps(std::vector<std::uint64_t> frames, std::uint64_t frameCount, ValueAt valueAt,
                            IsCorrupt isCorrupt, ClearCorrupt clearCorrupt)
{
    if (frames.size() < 2)
        return;
    std::sort(frames.begin(), frames.end());
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
    {
        const std::uint64_t a = frames[i];
        const std::uint64_t b = frames[i + 1];
        if (b >= frameCount)
            break;
        if (a == b || isCorrupt(a))
            continue;
        const float c = valueAt(a);
        const float d = valueAt(b);
        const float step = (d - c) / static_cast<float>(b - a);
        for (std::uint64_t j = a; j < b; ++j)
        {
            valueAt(j) = static_cast<float>(c + static_cast<double>(j - a) * step);
            clearCorrupt(j);
        }
    }
}

// The same over values in memory.
template <typename IsCorrupt, typename ClearCorrupt>
void InterpolateBetweenGaps(std::vector<std::uint64_t> frames, std::span<float> values, IsCorrupt isCorrupt,
                            ClearCorrupt clearCorrupt)
{
    InterpolateBetweenGaps(
        std::move(frames), values.size(), [values](std::uint64_t frame) -> float& { return values[frame]; },
        isCorrupt, clearCorrupt);
}

// The same for values that keep no corrupt flags.
inline void InterpolateBetweenGaps(std::vector<std::uint64_t> frames, std::span<float> values)
{
    InterpolateBetweenGaps(std::move(frames), values, [](std::uint64_t) { return false; }, [](std::uint64_t) {});
}
