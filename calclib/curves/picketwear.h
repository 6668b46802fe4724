#pragma once

// The runs of rail side wear by wear degree that the curve wear evaluation measures: a detector
// fed with rounded wear samples, one run finder per degree, and the overstep it makes of a run.

#include "baselib/signal/excess.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/overstepcondition.h"
#include "baselib/signal/point.h"
#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <deque>

// Wear degree of a rounded side-wear value in mm: 1 for (4, 11], 2 for (11, 14], 3 for (14, 20],
// 4 above 20. Any other degree never holds; the length is not looked at.
class VPicketWearCondition : public VOverstepCondition
{
public:
    explicit VPicketWearCondition(std::int64_t degree) : degree(degree) {}

    bool Test(double value, double length) const override;

private:
    std::int64_t degree;
};

// One run of a wear degree: its ends are the coordinates of the first and the last sample, its
// centre the coordinate of the first largest value, its length end - start, its value (also the
// left value) the largest and its right value the smallest value of the run.
class VPicketWearOverstep : public VBasicOverstep
{
public:
    VPicketWearOverstep(const VExcess& run, std::uint64_t degree);

    // The centre as it was found, not rounded to whole metres.
    double GetAbsCoord() const override { return absCoord; }
};

// Cuts a stream of rounded wear samples into runs by wear degree. A plain object: the owner puts
// the samples of valid frames, flushes at a corrupt one and at the end, and takes the oversteps
// from the front of the output. Runs holding a corrupt sample are dropped.
class VPicketWearOverstepDetector
{
public:
    VPicketWearOverstepDetector() = default;
    // Output left undrained is lost; the log says so.
    ~VPicketWearOverstepDetector();
    VPicketWearOverstepDetector(const VPicketWearOverstepDetector&) = delete;
    VPicketWearOverstepDetector& operator=(const VPicketWearOverstepDetector&) = delete;

    void Put(const VPoint& sample);
    // Ends the open runs of every degree.
    void Flush();

    // The finished runs: of one degree in track order, of different degrees in the order in
    // which they ended.
    std::deque<boost::shared_ptr<VBasicOverstep>>& GetOutput() { return output; }

private:
    static constexpr std::size_t DEGREES = 4;

    // Moves the finished runs of a degree's finder to the output.
    void TakeRuns(std::size_t degreeIndex);

    std::deque<boost::shared_ptr<VBasicOverstep>> output;
    std::array<VFindExcess, DEGREES> finders;
};
