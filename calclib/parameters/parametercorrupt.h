#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One corrupt-frame flag per frame, shared through a shared pointer by a parameter and the
// parameters computed from it. A set of size 0 knows no flags: every frame counts as sound.
// The flags themselves are not guarded; one thread at a time uses them.
class VParameterCorrupt
{
public:
    // count flags, all cleared; no old flag survives.
    void Resize(std::size_t count);

    std::size_t GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    // Both throw std::out_of_range for an index not below the count. Get is asked for every
    // frame of every channel by the statistics, so it is inline.
    bool Get(std::size_t index) const
    {
        if (index >= count)
            ThrowOutOfRange("VParameterCorrupt::Get");
        return ((words[index / WORD_BITS] >> (index % WORD_BITS)) & 1u) != 0;
    }
    void Set(std::size_t index, bool corrupt);
    // The first flagged frame at or after from; the count when there is none. Skips clear runs a
    // word at a time, so walking the flagged frames of a mostly sound trip is cheap.
    std::size_t FindNext(std::size_t from) const;
    // Moves every flag n frames toward the end (n > 0) or the start (n < 0). The frames left
    // behind are flagged, since nothing was measured for them; a shift by the count or more
    // flags every frame. The count stays.
    void Shift(std::int32_t n);

private:
    static constexpr std::size_t WORD_BITS = 64;

    [[noreturn]] static void ThrowOutOfRange(const char* what);

    std::vector<std::uint64_t> words;
    std::size_t count = 0;
};
