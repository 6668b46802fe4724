#pragma once

#include <boost/shared_ptr.hpp>

#include <cstddef>

class VDataSet;

// The frame shown by the views of rail cross-sections, joints and gaps of one trip.
class VFrameCursor
{
public:
    // Over the frames 0 .. frame count - 1; the current frame is 0 until the first accepted
    // SetCurrent. "Null pointer" for an empty data set.
    explicit VFrameCursor(const boost::shared_ptr<VDataSet>& dataSet);

    // Stores i only when it lies within [first, last]; otherwise the current frame stays.
    void SetCurrent(std::size_t i);
    std::size_t GetCurrent() const { return current; }
    std::size_t GetFirst() const { return first; }
    // 0 for a trip without frames, which accepts no frame at all.
    std::size_t GetLast() const { return last; }

private:
    std::size_t current = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    bool hasFrames = false;
};
