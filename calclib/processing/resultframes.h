#pragma once

// The frames a processing function computes, gathered before they go into the result: the
// result parameter changes only when the whole calculation succeeded, so a function that fails
// half-way leaves it as it was.

#include "calclib/parameters/parameter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VResultFrames
{
public:
    // Starts from the result's present values; no flag is touched yet.
    explicit VResultFrames(const VParameter& result);

    std::size_t GetCount() const { return values.size(); }
    void SetValue(std::size_t i, double value) { values[i] = static_cast<float>(value); }
    void SetFlag(std::size_t i, bool corrupt) { flags[i] = corrupt ? 1 : 0; }
    void Set(std::size_t i, double value, bool corrupt)
    {
        SetValue(i, value);
        SetFlag(i, corrupt);
    }

    // Writes the values and the flags that were set into the result.
    void Commit(VParameter& result) const;

private:
    std::vector<float> values;
    // 0 or 1 for a flag to write, untouched otherwise.
    std::vector<std::int8_t> flags;
};
