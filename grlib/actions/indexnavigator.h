#pragma once

#include <cstdint>

// The current index within fixed bounds, both included: the frame an image viewer shows among
// the frames of a trip. It starts at the lower bound; a value outside the bounds is ignored.
class VIndexNavigator
{
public:
    VIndexNavigator(std::uint64_t lower, std::uint64_t upper) : current(lower), lower(lower), upper(upper) {}

    std::uint64_t GetCurrent() const { return current; }
    std::uint64_t GetLower() const { return lower; }
    std::uint64_t GetUpper() const { return upper; }
    // False, and nothing changes, for a value outside the bounds.
    bool SetCurrent(std::uint64_t value)
    {
        if (value < lower || value > upper)
            return false;
        current = value;
        return true;
    }

private:
    std::uint64_t current;
    std::uint64_t lower;
    std::uint64_t upper;
};
