#pragma once

// The overstep kind of the alignment of one rail: a half-wave of the alignment signal whose
// corrected amplitude the detector rated. The constructor decides the speed restriction, the
// marks and the exclusion under the norm document in force.

#include "calclib/oversteps/pitoversteps.h"

#include "baselib/signal/wave.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VSituation;

// An alignment deviation (value, length) of degree 3 or, failing that, of degree 4 at the speeds,
// with the radius and the ПРЖ flag of its place.
bool IsRichDegree3Or4(const VSpeeds& speeds, double radius, bool prj, double value, double length);

// An alignment overstep: type 13 on the alignment thread, 14 on the other rail or outside the
// direction, 92 at a switch; on a long bridge outside "ГН-617" with the bridge variant bit.
class VRichOverstep : public VWaveOverstep
{
public:
    // The side is -1 (left) or 1 (right); the value is the corrected amplitude in whole
    // millimetres, the length that of the half-wave; the degree is 1 to 4.
    VRichOverstep(const VWave& wave, double value, double length, std::int32_t side,
                  std::uint64_t degree, const VSituation& situation);

    // The alignment table with the radius as extra key; 100 at least when it restricts speed.
    // Throws until the penalty tables are installed.
    int GetPenalty() const override;
    // Only another alignment overstep: within 1 m when the slopes have the same sign (0 counts
    // as positive), else within the distance; intersecting ones are always close.
    bool IsCloseTo(const VBasicOverstep& other, double distance) const override;
    std::wstring GetLengthText() const override;

    // The slope of the deviation from the working plan zero line, mm per m.
    double GetSlope() const { return slope; }

private:
    void Restrict617(const VSituation& situation);
    void RestrictOther(const VSituation& situation);
    // The switch rules outside "ГН-617": type 92 on the thread of a switch; in its zone or near
    // its frog on the other side, 92 or an exclusion by ENABLE_RST_BOTH_SIDES_DETECTION.
    void MarkSwitches(const VSituation& situation);
    // The rail of the overstep's side is continuous welded rail at its start or end.
    bool IsOnWeldedRail(const VSituation& situation) const;

    double slope = 0;
};
