#pragma once

#include <cstddef>
#include <deque>

// The smallest and largest value of a window that slides over a series: values enter at the
// back in the order of the series and leave at the front, neither end ever moving back. The
// first smallest and the last largest are kept, as std::minmax_element picks them, so that each
// window costs a constant time on average instead of a pass over it. Values must be numbers: a
// NaN orders with nothing.
class VSlidingExtremes
{
public:
    // The value of the series at `index`, which follows every index pushed before.
    void Push(std::size_t index, double value)
    {
        while (!lows.empty() && lows.back().value > value)
            lows.pop_back();
        lows.push_back({index, value});
        while (!highs.empty() && highs.back().value <= value)
            highs.pop_back();
        highs.push_back({index, value});
    }

    // Lets the values before `first` leave; the window must keep at least one value.
    void DropBefore(std::size_t first)
    {
        while (lows.front().index < first)
            lows.pop_front();
        while (highs.front().index < first)
            highs.pop_front();
    }

    double Lowest() const { return lows.front().value; }
    double Highest() const { return highs.front().value; }

private:
    struct VEntry
    {
        std::size_t index;
        double value;
    };

    // Increasing values (lows) and decreasing ones (highs), oldest first.
    std::deque<VEntry> lows;
    std::deque<VEntry> highs;
};
