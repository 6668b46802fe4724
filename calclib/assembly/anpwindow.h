#pragma once

// The window of consecutive frames that the unbalanced-acceleration evaluations judge as one
// stretch of track. For each frame it keeps a record of nine samples instead of the frame itself,
// with the running mean of the records' measured curvature. The coordinates and the length of
// the window are those of the records' measured-curvature sample.

#include "calclib/assembly/curvecalc.h"
#include "calclib/oversteps/anpoversteps.h"

#include "t6flib/coords/speeds.h"

#include <cstddef>

class VLiveParameter;
class VSituation;

// The nine samples of one frame, in the order of VCurveSample::CODES: course, curvature and level
// on the anp base of the highest speed, the same on the base of the base speed, side wear, PPR
// wear of the curve's outer rail, measured curvature and measured level.
using VAnpFrameRecord = VCurveSample;

class VAnpWindow
{
public:
    // Clears all nine slots of the record, then fills them from the frame in slot order. A
    // channel switched off gives its slot value 0, corrupt.
    static void BuildRecord(VAnpFrameRecord& record, const VLiveParameter& frame);

    // Appends the frame's record and adds its measured curvature to the running mean.
    void Add(const VLiveParameter& frame);
    void Clear() { section.Clear(); }

    bool Empty() const { return section.Empty(); }
    std::size_t Size() const { return section.Size(); }
    // abs(first - last coordinate); 0 for an empty window.
    double GetLength() const;
    // Checked: an empty window has no records and throws "Out of bounds".
    double GetFirstCoordinate() const { return section.Front().GetCoordinate(); }
    double GetLastCoordinate() const { return section.Back().GetCoordinate(); }
    // The mean measured curvature of the records; 0 for an empty window.
    double GetMeanCurvature() const { return section.GetMeanCurvature(); }

    // The record of the largest anp of the category at its own speed, rounded to 0.01, as the
    // old anp kinds rate it; (0, 0) for an empty window.
    VAnpPeak GetMaxAnp(VSpeedCategory category, const VSituation& situation) const;
    // The largest psi of the category over stretches of the psi base, as the old psi kinds rate
    // it (the first of equal ones); (0, 0) when the window spans no base.
    VPsiRecord GetMaxPsi(VSpeedCategory category, const VSituation& situation) const;
    // The set speeds over [min, max] of the first and last coordinates.
    VSpeeds GetSpeedsInRange(const VSituation& situation) const;

    // The records, in the form the anp overstep kinds read.
    const VCurveCalc& GetSection() const { return section; }

private:
    VCurveCalc section;
};
