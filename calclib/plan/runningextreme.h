#pragma once

#include <algorithm>

// The running minimum or maximum of a half-wave with the coordinate of the last frame at which
// the running extreme changed: that coordinate is kept across half-waves, as the sequence of
// running extremes is.
class VRunningExtreme
{
public:
    VRunningExtreme(bool lowest, double firstCoordinate) : lowest(lowest), coordinate(firstCoordinate) {}

    void Put(double v, double x)
    {
        const double next = !started ? v : lowest ? std::min(value, v) : std::max(value, v);
        if (any && next != value)
            coordinate = x;
        value = next;
        started = true;
        any = true;
    }
    // The next value starts a new half-wave.
    void Restart() { started = false; }
    // Some value was put since the last restart.
    bool IsStarted() const { return started; }
    double GetValue() const { return value; }
    double GetCoordinate() const { return coordinate; }

private:
    bool lowest;
    double value = 0;
    double coordinate;
    bool started = false;
    bool any = false;
};
