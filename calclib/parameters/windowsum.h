#pragma once

#include <cstdint>
#include <span>

// The sum of a window of values that mostly moves forward along them, as a moving mean's window
// does: a window that moved forward takes off the values that left it and then adds those that
// entered, any other is summed afresh. The additions always come in this order, so every user of
// a window gets the same bits.
class VWindowSum
{
public:
    // The sum of values[from..to] (inclusive; both within the values).
    double Get(std::span<const float> values, std::int64_t from, std::int64_t to)
    {
        if (from == first && to == last)
            return sum;
        // Carried in a local, which stays in a register through the loops.
        double carried = 0;
        if (first <= from && from < last && last <= to)
        {
            carried = sum;
            for (std::int64_t k = first; k < from; ++k)
                carried -= values[static_cast<std::size_t>(k)];
            for (std::int64_t k = last + 1; k <= to; ++k)
                carried += values[static_cast<std::size_t>(k)];
        }
        else
        {
            for (std::int64_t k = from; k <= to; ++k)
                carried += values[static_cast<std::size_t>(k)];
        }
        sum = carried;
        first = from;
        last = to;
        return sum;
    }

    // No window yet: the next one is summed afresh.
    void Reset() { *this = VWindowSum(); }

private:
    // The sum of [first, last]; both -1 before the first window.
    double sum = 0;
    std::int64_t first = -1;
    std::int64_t last = -1;
};
