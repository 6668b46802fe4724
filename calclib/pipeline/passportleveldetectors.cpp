/*
 * Checks frames for departures of the level and queues the finished runs as oversteps. In both
 * detectors Put first asks the current situation whether the check applies at the frame's
 * coordinate; where it does not, Put calls Flush, so no run continues across such a stretch.
 * Elsewhere samples go to the run finders, and finished runs are collected in the same call, with
 * the situation current at that time.
 */
#include "calclib/pipeline/passportleveldetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace {

// The reverse check looks at switches in curves of a smaller radius only.
constexpr double REVERSE_LEVEL_MAX_RADIUS = 450.0;
// Both departures from the passport level are tested this much above their value.
constexpr double PASSPORT_LEVEL_ADDEND = 3.0;

// A constant segment of a level zero line, at zero or not.
bool IsConstantSegment(std::int32_t segmentType) { return segmentType == 1 || segmentType == 3; }

// Zero has no direction: a curve sign of 1 and a level of -12 multiply to -1 and count as
// opposite, but a level of 0 gives 0 and does not.
int Sign(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The level leans against the curve: one sign +1 and the other -1.
bool IsOppositeDirection(int curveSign, int levelSign) { return curveSign * levelSign == -1; }

// The debug option is read for each frame; the value 1 takes the second level sample in place of
// the usual one.
VPoint ReverseLevelSample(const VLiveParameter& frame)
{
    return DebugOptionValue<debugtags::REVERSE_LEVEL_SOURCE>() == 1 ? GetSecondLevelSample(frame)
                                                                   : VLevelExtractor{}(frame);
}

} // namespace

VPassportLevelOverstepDetector::~VPassportLevelOverstepDetector()
{
    ReportUnprocessedData(L"VPassportLevelOverstepDetector");
}

void VPassportLevelOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = frame->absCoord;
    // The two types need not match: 1 beside 3 is checked, while 1 beside any other type ends the
    // run.
    if (!IsConstantSegment(situation.GetLevelSegmentType(x)) ||
        !IsConstantSegment(situation.GetPassportLevelSegmentType(x)))
    {
        Flush();
        return;
    }
    findExcess.Put(GetLevelNormDiffSample(*frame),
                   VPassportLevelCondition(situation.GetSpeeds(x), PASSPORT_LEVEL_ADDEND));
    CollectOversteps();
}

void VPassportLevelOverstepDetector::Flush()
{
    findExcess.Flush();
    CollectOversteps();
}

void VPassportLevelOverstepDetector::CollectOversteps()
{
    for (; !findExcess.Empty(); findExcess.Pop())
        if (findExcess.Front()->IsAllValid())
            outputQueue.push_back(boost::make_shared<VPassportLevelOverstep>(*findExcess.Front(), CheckedCurrentSituation()));
}

VReverseLevelOverstepDetector::~VReverseLevelOverstepDetector()
{
    ReportUnprocessedData(L"VReverseLevelOverstepDetector");
}

void VReverseLevelOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = frame->absCoord;
    // The sign of the radius is dropped, so -300 m is checked like 300 m; exactly 450 m is already
    // outside.
    if (std::fabs(situation.GetZeroLineRadius(x)) >= REVERSE_LEVEL_MAX_RADIUS || !situation.IsOnSwitch(x).first)
    {
        Flush();
        return;
    }
    const VPoint sample = ReverseLevelSample(*frame);
    if (sample.IsValid() && IsOppositeDirection(situation.GetCurveSign(x), Sign(sample.value)))
    {
        const VSpeeds speeds = situation.GetSpeeds(x);
        // Both finders get the same sample and differ only in the flag of the condition, so their
        // runs can begin and end at different frames.
        findNear.Put(sample, VReverseLevelCondition(speeds, true));
        findOver.Put(sample, VReverseLevelCondition(speeds, false));
    }
    CollectOversteps();
}

void VReverseLevelOverstepDetector::Flush()
{
    findNear.Flush();
    findOver.Flush();
    CollectOversteps();
}

void VReverseLevelOverstepDetector::CollectOversteps()
{
    // Near runs go out before over runs, so the oversteps of one call are not in order of
    // coordinate. Validity is not tested here because Put feeds valid samples only.
    for (VFindExcess* finder : {&findNear, &findOver})
        for (; !finder->Empty(); finder->Pop())
            outputQueue.push_back(boost::make_shared<VReverseLevelOverstep>(*finder->Front(), CheckedCurrentSituation()));
}
