#pragma once

#include <deque>

// The values put so far and their total, for a running mean.
class VMeanWindow
{
public:
    // Appends the value and returns the new total.
    double Put(double value);
    // total/count; 0 for an empty window.
    double GetMean() const;
    std::size_t GetCount() const { return values.size(); }
    void Clear();

private:
    std::deque<double> values;
    double total = 0.0;
};
