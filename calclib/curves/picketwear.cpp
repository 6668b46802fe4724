/*
 * Splits wear samples into runs by degree, with one finder per degree fed every sample, and turns
 * the finished runs into oversteps in output. Flush ends the input: it flushes the finders, then
 * takes the runs they still hold.
 */
#include "calclib/curves/picketwear.h"

#include "baselib/log/log.h"

#include <boost/make_shared.hpp>

#include <cfloat>

// Each band excludes its lower limit and includes its upper one, so no value has two degrees: 11
// is degree 1, 11.5 is degree 2.
bool VPicketWearCondition::Test(double value, double) const
{
    switch (degree)
    {
    case 1:
        return 4 < value && value <= 11;
    case 2:
        return 11 < value && value <= 14;
    case 3:
        return 14 < value && value <= 20;
    case 4:
        return 20 < value && value <= DBL_MAX;
    default:
        return false;
    }
}

VPicketWearOverstep::VPicketWearOverstep(const VExcess& run, std::uint64_t degree)
{
    start = run.GetPoints().at(0).coordinate;
    end = run.GetPoints().back().coordinate;
    absCoord = run.GetMaxCoordinate();
    length = end - start;
    value = run.GetMaxValue();
    leftValue = value;
    rightValue = run.GetMinValue();
    this->degree = degree;
}

VPicketWearOverstepDetector::~VPicketWearOverstepDetector()
{
    if (!output.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VPicketWearOverstepDetector: Необработанные данные...";
}

void VPicketWearOverstepDetector::TakeRuns(std::size_t degreeIndex)
{
    VFindExcess& finder = finders[degreeIndex];
    // Runs with corrupt data are popped too, but leave no overstep; index 0 becomes degree 1.
    for (; !finder.Empty(); finder.Pop())
        if (!finder.Front()->HasCorrupt())
            output.push_back(boost::make_shared<VPicketWearOverstep>(*finder.Front(), degreeIndex + 1));
}

void VPicketWearOverstepDetector::Put(const VPoint& sample)
{
    for (std::size_t k = 0; k < DEGREES; ++k)
    {
        finders[k].Put(sample, VPicketWearCondition(static_cast<std::int64_t>(k) + 1));
        TakeRuns(k);
    }
}

void VPicketWearOverstepDetector::Flush()
{
    for (VFindExcess& finder : finders)
        finder.Flush();
    for (std::size_t k = 0; k < DEGREES; ++k)
        TakeRuns(k);
}
