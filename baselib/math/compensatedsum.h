#pragma once

// A running sum with Neumaier compensation: the low-order bits that each addition loses are
// collected in a second term, so that long runs of additions and subtractions of large,
// nearly cancelling values keep the precision of a single addition.
class VCompensatedSum
{
public:
    void Add(double value);
    // The sum with its compensation.
    double GetSum() const { return sum + compensation; }

private:
    double sum = 0;
    double compensation = 0;
};
