/*
 * Sorts the cant runs of one rail into direct oversteps and pooled switch samples. Each frame
 * gives the run finder one sample and a tolerance for that spot, and finished runs are then
 * processed at once. The two concrete detectors differ only in the table of functions and the
 * minimum length they hand to the shared base.
 */
#include "calclib/pipeline/cantingdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/cantingcondition.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/p_square_quantile.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/make_shared.hpp>

namespace {

// The control record reports once more samples than this have gathered.
constexpr std::size_t CONTROL_SAMPLE_COUNT = 500;

// The median by the P² estimate, fed in order.
double EstimateMedian(const std::deque<VPoint>& samples)
{
    namespace acc = boost::accumulators;
    // The P² method keeps a few running markers instead of sorting the samples, so the result is
    // an estimate and can depend on the order of feeding.
    acc::accumulator_set<double, acc::stats<acc::tag::p_square_quantile>> median(acc::quantile_probability = 0.5);
    for (const VPoint& sample : samples)
        median(sample.value);
    return acc::p_square_quantile(median);
}

// Gives the constructors of different overstep classes one plain function signature, so that a
// kind can hold them as pointers.
template <class Overstep>
boost::shared_ptr<VBasicOverstep> MakeOverstep(const VExcess& run, std::int32_t side, const VSituation& situation)
{
    return boost::make_shared<Overstep>(run, side, situation);
}

template <class Overstep>
boost::shared_ptr<VBasicOverstep> MakeControl(const std::deque<VPoint>& samples, double median, std::int32_t side,
                                              const VSituation& situation)
{
    return boost::make_shared<Overstep>(samples, median, side, situation);
}

} // namespace

VRailCantDetector::VRailCantDetector(std::int32_t side, const VKind& kind) : side(side), kind(kind) {}

VRailCantDetector::~VRailCantDetector() { ReportUnprocessedData(kind.className); }

void VRailCantDetector::Put(const VFramePtr& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = frame->absCoord;
    // The tolerance is built anew for each frame, so it can change within a run as the level norm
    // or the rich side changes.
    const bool onRichSide = situation.GetRichSide(x) == side;
    runs.Put(kind.sample(*frame, side), VCantingCondition(situation.GetWorkLevelNorm(x), onRichSide));
    Process();
}

void VRailCantDetector::Flush()
{
    runs.Flush();
    Process();
}

// Switch samples pile up across calls and a flush does not release them: a partial set waits for
// later switch runs.
void VRailCantDetector::Process()
{
    for (; runs.Ready(); runs.Pop())
    {
        const VExcess& run = *runs.Front();
        // A skipped run is still popped by the loop header. A length equal to the minimum is not
        // enough: a run of exactly 4.0 m gives no canting overstep.
        if (!run.IsAllValid() || run.GetLength() <= kind.minLength)
            continue;
        const VSituation& situation = CheckedCurrentSituation();
        if (!situation.IsOnSwitch(run.GetCoordinateInterval()).first)
        {
            outputQueue.push_back(kind.overstep(run, side, situation));
            continue;
        }
        // Switch samples serve only the control record; without it they are not kept.
        if (!DebugOptionValue<debugtags::ENABLE_CONTROL_CANTING>())
            continue;
        for (const VPoint& sample : run.GetPoints())
            if (sample.IsValid())
                controlSamples.push_back(sample);
        // The count is checked after a whole run is added, so a record can hold well over 501
        // samples: 490 waiting plus 30 new ones give one record of 520.
        if (controlSamples.size() > CONTROL_SAMPLE_COUNT)
        {
            outputQueue.push_back(kind.control(controlSamples, EstimateMedian(controlSamples), side, situation));
            controlSamples.clear();
        }
    }
}

VCantingOverstepDetector::VCantingOverstepDetector(std::int32_t side)
    : VRailCantDetector(side, {L"VCantingOverstepDetector", GetPprCantingSample, 4.0, MakeOverstep<VCantingOverstep>,
                               MakeControl<VControlCantingOverstep>})
{
}

VNPKOverstepDetector::VNPKOverstepDetector(std::int32_t side)
    : VRailCantDetector(side, {L"VNPKOverstepDetector", GetPprNpkSample, 1.0, MakeOverstep<VNPKOverstep>,
                               MakeControl<VControlNPKOverstep>})
{
}
