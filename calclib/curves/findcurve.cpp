/*
 * Feeds each curvature sample to two run finders, one per side of zero, and queues the runs they
 * close as proto-curves.
 */
#include "calclib/curves/findcurve.h"

#include <cfloat>
#include <cmath>

bool VCurveCondition::Test(double value, double) const
{
    return values.Contains(value);
}

bool VModelPsiCondition::Test(double value, double) const
{
    return std::abs(value) > THRESHOLD;
}

VFindCurve::VFindCurve(double threshold)
    : negativeCondition(VInterval(-DBL_MAX, -threshold, false, false)),
      positiveCondition(VInterval(threshold, DBL_MAX, false, false))
{
}

void VFindCurve::Put(const VPoint& sample)
{
    negativeFinder.Put(sample, negativeCondition);
    positiveFinder.Put(sample, positiveCondition);
    // A sample closes at most one run, so the output keeps the input order.
    Collect(negativeFinder);
    Collect(positiveFinder);
}

void VFindCurve::Collect(VFindExcess& finder)
{
    while (!finder.Empty())
    {
        // The proto-curve copies the run, so it is built before Pop removes the front.
        outputQueue.emplace_back(*finder.Front());
        finder.Pop();
    }
}
