#pragma once

#include "t6flib/multidata/multidata.h"

#include <cstdint>

// One joint of the Радиоавионика joint system: its named values as a key/value store and the
// frame it is bound to.
class VRaRailgap : public VMultiData
{
public:
    std::uint64_t GetFrameIndex() const { return frameIndex; }
    void SetFrameIndex(std::uint64_t index) { frameIndex = index; }

    // Frame order, by which the import sorts the list.
    static bool IsBefore(const VRaRailgap& first, const VRaRailgap& second)
    {
        return first.frameIndex < second.frameIndex;
    }

private:
    std::uint64_t frameIndex = 0;
};
