#pragma once

#include "baselib/math/planepoint.h"

#include <cmath>
#include <iterator>

// One sample of one measured parameter at one track coordinate, with the frame data the
// overstep detectors carry on into their oversteps. A plain value, copied into the queues.
struct VPoint
{
    VPoint() = default;
    VPoint(double coordinate, double value) : coordinate(coordinate), value(value) {}
    VPoint(double coordinate, double value, bool corrupt) : coordinate(coordinate), value(value), corrupt(corrupt) {}
    VPoint(double coordinate, double value, bool corrupt, bool onCrossover, int dpp, int pprFrameCode,
           int pprFileCode, double latitude, double longitude, double altitude, double time)
        : coordinate(coordinate), value(value), latitude(latitude), longitude(longitude), altitude(altitude),
          time(time), dpp(dpp), pprFrameCode(pprFrameCode), pprFileCode(pprFileCode), corrupt(corrupt),
          onCrossover(onCrossover)
    {
    }

    double GetCoordinate() const { return coordinate; }
    double GetValue() const { return value; }
    bool& GetCorrupt() { return corrupt; }
    bool GetCorrupt() const { return corrupt; }
    bool& GetOnCrossover() { return onCrossover; }
    bool GetOnCrossover() const { return onCrossover; }
    int GetDpp() const { return dpp; }
    int GetPprFrameCode() const { return pprFrameCode; }
    int GetPprFileCode() const { return pprFileCode; }
    double GetLatitude() const { return latitude; }
    double GetLongitude() const { return longitude; }
    double GetAltitude() const { return altitude; }
    double GetTime() const { return time; }

    // Neither flagged as invalid nor measured on a crossover's side track.
    bool IsValid() const { return !corrupt && !onCrossover; }
    // (coordinate, value)
    VPlanePoint ToXY() const { return {coordinate, value}; }

    // The doubles first and the flags last, so that a point fills one 64-byte cache line.
    // Absolute track coordinate, m.
    double coordinate = 0;
    double value = 0;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    // Time of the frame, s.
    double time = 0;
    // Odometer pulse count of the frame.
    int dpp = 0;
    // Rail-profile frame and file codes of the frame (-1 when the frame has none).
    int pprFrameCode = 0;
    int pprFileCode = 0;
    bool corrupt = false;
    bool onCrossover = false;
};

static_assert(sizeof(VPoint) == 64);

// The sample whose coordinate is nearest to the given one, the first of equally near ones;
// end() when there are none.
template <class Samples>
typename Samples::const_iterator FindNearestSample(const Samples& samples, double coordinate)
{
    auto nearest = samples.end();
    double nearestDistance = 0;
    for (auto it = samples.begin(); it != samples.end(); ++it)
    {
        const double distance = std::fabs(it->coordinate - coordinate);
        if (nearest == samples.end() || distance < nearestDistance)
        {
            nearest = it;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// How the coordinates of a run of samples go along it. A sample search over an ordered run
// halves it instead of reading every sample.
enum class VSampleOrder
{
    // Some coordinate rises and some falls (or a coordinate is not a number).
    UNORDERED,
    // No coordinate falls (equal coordinates, a stop, included).
    RISING,
    // No coordinate rises, and some falls.
    FALLING
};

template <class Samples>
VSampleOrder FindSampleOrder(const Samples& samples)
{
    bool rises = false;
    bool falls = false;
    for (auto it = samples.begin(); it != samples.end(); ++it)
    {
        if (std::isnan(it->coordinate))
            return VSampleOrder::UNORDERED;
        if (it == samples.begin())
            continue;
        const double previous = std::prev(it)->coordinate;
        rises = rises || it->coordinate > previous;
        falls = falls || it->coordinate < previous;
    }
    if (rises && falls)
        return VSampleOrder::UNORDERED;
    return falls ? VSampleOrder::FALLING : VSampleOrder::RISING;
}

inline double CoordinateDistance(const VPoint& p, const VPoint& q)
{
    return std::fabs(p.coordinate - q.coordinate);
}
