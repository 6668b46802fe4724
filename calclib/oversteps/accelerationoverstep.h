#pragma once

// The body-acceleration oversteps: runs of the comfort indicator for discrete events above its
// limit and runs of the summary body acceleration in the bands of degrees 2 to 4. Both count in
// the extra rating group.

#include "baselib/signal/excess.h"
#include "baselib/signal/overstepcondition.h"
#include "calclib/oversteps/basicoverstep.h"

#include <cstdint>

class VAprinfo;

// A summary acceleration (m/s²) in the band of the degree: 2 above 1.1 up to 2.3, 3 above 2.3 up
// to 3.0, 4 above 3.0; any other degree the calm band up to 1.1. The length is not looked at.
class VSummmaryAccelerationCondition : public VOverstepCondition
{
public:
    explicit VSummmaryAccelerationCondition(std::int32_t degree) : degree(degree) {}
    bool Test(double value, double length) const override;

private:
    std::int32_t degree;
};

// What both kinds take from their run: the ends, the centre sample's odometer, profile codes and
// position, the first and last samples' positions, the way coordinate and set speeds at the
// centre, the largest and smallest values and the length (at least 1 m).
class VAccelerationOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 2; }

protected:
    VAccelerationOverstep(const VExcess& run, const VAprinfo& aprinfo);
    // The larger magnitude of the run's extremes.
    double GetPeak() const;

    double maxValue = 0;
    double minValue = 0;
};

// "Pde": the comfort indicator rounded to whole units; no degree.
class VComfortIndicatorDiscreteOverstep : public VAccelerationOverstep
{
public:
    static constexpr std::uint32_t TYPE = 20001;
    VComfortIndicatorDiscreteOverstep(const VExcess& run, const VAprinfo& aprinfo);
};

// "МСУ": the summary acceleration rounded to 0.01 with the degree of its band (1 outside the bands).
class VSummaryAccelerationOverstep : public VAccelerationOverstep
{
public:
    static constexpr std::uint32_t TYPE = 20002;
    VSummaryAccelerationOverstep(const VExcess& run, const VAprinfo& aprinfo);
};
