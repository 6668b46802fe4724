#pragma once

// The two reference points (DPP, absolute coordinate) through which the coordinate server draws
// the line that turns a requested pulse count into a coordinate.

#include <cstdint>
#include <vector>

// DPP values as doubles, coordinates in metres. All zero: no pair.
struct VDppPointPair
{
    double dpp1 = 0.0;
    double abs1 = 0.0;
    double dpp2 = 0.0;
    double abs2 = 0.0;

    // Missing when both DPP values and both coordinates are equal, each within one step.
    bool IsMissing() const;
    // The coordinate of the line through the two points at dpp.
    double CoordinateAt(double dpp) const;
};

// The ride thread's points: the first frame of the ride and one that follows the car.
class VDppReferencePoints
{
public:
    // True when the pair changed and should be passed on: the second point was stored or, being
    // more than 100 m from the coordinate, replaced.
    bool Add(double absCoord, std::uint32_t dpp);
    // The first point and the second; when the two lie fewer than 200 pulses apart (or there is
    // no second), a synthetic second 2000 pulses and 96 m on in the direction of travel.
    VDppPointPair GetPair() const;

private:
    std::vector<double> coords;
    std::vector<std::uint32_t> dpps;
};
