#pragma once

#include "calclib/parameters/templateparameter.h"

#include <cstdint>
#include <vector>

// A list parameter: records placed at frames of a trip (marks, gaps, joints...), counted and
// reached like the per-frame arrays. The frame count is that of the trip the list was last read
// against (0 when never read); readers keep only records below it.
template <class T>
class VIndexList : public VParameterProto<T>
{
public:
    std::size_t GetCount() const override { return items.size(); }
    // Both throw std::out_of_range for an index not below the count; the list stays intact.
    const T& GetItem(std::size_t index) const override { return items.at(index); }
    T& GetItem(std::size_t index) override { return items.at(index); }

    std::uint64_t GetFrameCount() const { return frameCount; }

    // Removes the records only: the loaded flag, status and frame count stay as they are.
    void Clear() { items.clear(); }
    void Add(const T& item) { items.push_back(item); }

protected:
    std::uint64_t frameCount = 0;
    std::vector<T> items;
};
