#pragma once

#include <cmath>

// A running sum with Neumaier compensation: the low-order bits that each addition loses are
// collected in a second term, so that long runs of additions and subtractions of large,
// nearly cancelling values keep the precision of a single addition.
class VCompensatedSum
{
public:
    // Inline: it runs once a frame in passes over whole trips.
    void Add(double value)
    {
        const double total = sum + value;
        // The bits of the smaller operand that did not fit into the total.
        if (std::fabs(sum) >= std::fabs(value))
            compensation += (sum - total) + value;
        else
            compensation += (value - total) + sum;
        sum = total;
    }
    // The sum with its compensation.
    double GetSum() const { return sum + compensation; }

private:
    double sum = 0;
    double compensation = 0;
};
