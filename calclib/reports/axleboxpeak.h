#pragma once

// The peaks of the reduced axlebox accelerations of both rails that reach the cut-off: counting
// frames close to each other join one peak.

#include <deque>
#include <span>
#include <string>

struct VAxleboxPeak
{
    // g; the cut-off the peak was found with.
    static constexpr double CUT_OFF = 6;
    // m/s² per g.
    static constexpr double G = 9.81;
    // A counting frame farther than this from the last peak's coordinate starts a new one, m.
    static constexpr double JOIN_DISTANCE = 1.5;

    double cutOff = CUT_OFF;
    // Absolute, m; halfway towards every frame that joins the peak.
    double coordinate = 0;
    // The largest reduced acceleration of each rail over the peak's frames, g.
    double left = 0;
    double right = 0;
    // The car's speed at the first frame, km/h; NaN when the trip has none.
    double speed = 0;

    // The value of the side (-1 left, 1 right, 0 for another side) with 2 decimals, in bold when
    // it reaches the cut-off.
    std::wstring GetSideText(int side) const;
};

// One pass over the frames: a frame counts when either rail reaches the cut-off (the channels in
// m/s², divided by G). An empty speed span gives every peak the speed NaN. The spans are read up
// to the shortest of the accelerations and coordinates.
std::deque<VAxleboxPeak> FindAxleboxPeaks(std::span<const float> left, std::span<const float> right,
                                          std::span<const double> coordinates, std::span<const float> speed);
