#pragma once

// The curve finder: cuts a curvature signal into proto-curves, the runs of samples that lie
// beyond a threshold on one side. Its users judge each proto-curve by its length and turning
// angle.

#include "baselib/dataflow/dataflow.h"
#include "baselib/math/interval.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/overstepcondition.h"
#include "baselib/signal/point.h"

// One closed run of curvature samples beyond the threshold, in input order.
class VProtoCurve : public VExcess
{
public:
    explicit VProtoCurve(const VExcess& run) : VExcess(run) {}

    // The sample at position count / 2; its sign is the side of the curve.
    const VPoint& GetMiddlePoint() const { return points.at(points.size() / 2); }
};

// Holds when the value lies within the bounds, each end inclusive or not; the length of the run
// is not tested.
class VCurveCondition : public VOverstepCondition
{
public:
    explicit VCurveCondition(const VInterval& values) : values(values) {}
    bool Test(double value, double length) const override;

private:
    VInterval values;
};

// Holds when the modelled rate of change of unbalanced acceleration (m/s³) lies beyond 0.6
// either way; the curve charts mark such runs. The length is not tested.
class VModelPsiCondition : public VOverstepCondition
{
public:
    static constexpr double THRESHOLD = 0.6;

    bool Test(double value, double length) const override;
};

// Takes (coordinate, curvature) samples and outputs a proto-curve for every run of samples
// strictly above +t or strictly below -t, when the first sample that is not beyond the threshold
// on that side arrives. A sample equal to ±t belongs to no run. Flush and End do nothing: a run
// still open when the input ends is never output.
class VFindCurve : public VDataProcessor<VPoint, VProtoCurve>
{
public:
    // The threshold in curvature units (50000 / R).
    explicit VFindCurve(double threshold);

    void Put(const VPoint& sample) override;

private:
    // Moves the runs the finder closed into the output.
    void Collect(VFindExcess& finder);

    VFindExcess negativeFinder;
    VCurveCondition negativeCondition;
    VFindExcess positiveFinder;
    VCurveCondition positiveCondition;
};
