/*
 * Turns side-wear samples into oversteps through two run finders fed with complementary
 * conditions. Each sample gets a limit condition built for its own coordinate; the display finder
 * receives the negation of that same condition joined with a threshold range. Put and Flush both
 * end in Process, which empties the finders, limit runs first, and queues the runs that are long
 * enough and wholly valid.
 */
#include "calclib/pipeline/weardetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "baselib/signal/rangecondition.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The degree whose wear rule makes a limit run.
constexpr std::int64_t LIMIT_DEGREE = 4;
// The shortest run (whole metres) reported under "УТН-436/р" where a minimum applies.
constexpr double MIN_LENGTH_436 = 5;

// The absolute value serves rides with falling coordinates. Halves round up and the result is at
// least 1: 4.5 gives 5, 4.4 gives 4, 0.2 gives 1.
double RoundedRunLength(const VExcess& run)
{
    return std::max(std::floor(std::fabs(run.GetLength()) + 0.5), 1.0);
}

double LimitRunMinLength()
{
    // A minimum of 0 lets every run pass, since a rounded length is never below 1.
    return NormDetectOptions().IsInstruction436() ? MIN_LENGTH_436 : 0;
}

double DisplayRunMinLength()
{
    // This option overrides the instruction's minimum, but for display runs only.
    if (NormDetectOptions().GetOption(L"SHOW_WEAR_OVER_15MM").IsYes())
        return 0;
    return LimitRunMinLength();
}

} // namespace

VWearOverstepDetector::VWearOverstepDetector() : situation(&CurrentSituation()) {}

VWearOverstepDetector::~VWearOverstepDetector() { ReportUnprocessedData(L"VWearOverstepDetector"); }

void VWearOverstepDetector::Put(const VFramePtr& frame) { Put(GetWearSample(*frame, 0)); }

void VWearOverstepDetector::Put(const VPoint& sample)
{
    const double x = sample.coordinate;
    // Rebuilt at every sample because speeds, radius and rail type can change along the track
    // within one run.
    const VWearCondition limit(LIMIT_DEGREE, situation->GetPkSpeeds(x), situation->GetRadius(x),
                               situation->GetRailsType(x));
    limitRuns.Put(sample, limit);
    // The lower bound is open: wear equal to the threshold does not count as above it.
    const VRangeCondition display(VInterval(DebugOptionValue<debugtags::DISPLAY_WEAR_RANGE>(), DBL_MAX, false, false),
                                  VInterval(0, DBL_MAX, true, true));
    displayRuns.Put(sample, VAllOfCondition<VNotCondition<VWearCondition>, VRangeCondition>(
                                VNotCondition<VWearCondition>(limit), display));
    Process();
}

void VWearOverstepDetector::Flush()
{
    limitRuns.Flush();
    displayRuns.Flush();
    Process();
}

void VWearOverstepDetector::Process()
{
    // The options are read only when a run has finished, not at every frame.
    const std::pair<VFindExcess*, double (*)()> finders[] = {{&limitRuns, LimitRunMinLength},
                                                             {&displayRuns, DisplayRunMinLength}};
    for (const auto& [finder, minLength] : finders)
        for (; finder->Ready(); finder->Pop())
        {
            const VExcess& run = *finder->Front();
            // The rounded length is compared, so under the 5 m minimum a run of 4.6 m is reported
            // and one of 4.4 m is dropped.
            if (RoundedRunLength(run) >= minLength() && run.IsAllValid())
                outputQueue.push_back(boost::make_shared<VWearOverstep>(run, 0, *situation));
        }
}
