/*
 * Turns the stream of frames into oversteps along two separate paths. One puts acceleration
 * samples into run finders, with limits built from the speeds at the frame, and drains the
 * finished runs after each frame and at the flush. The other gathers frames in a window while plan
 * and level have the wanted segment types, and rates the whole stretch on the first frame outside
 * it or at the end of the data. Both look up the current situation when they need it instead of
 * keeping it.
 */
#include "calclib/pipeline/accelerationdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include "baselib/log/log.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace {

// A collecting stretch is rated only when it is longer than this (m).
constexpr double MIN_WINDOW_LENGTH = 20;
// The old anp kinds judge the anp with this reserve added and over the stretch lengthened by
// MIN_WINDOW_LENGTH.
constexpr double ANP_RESERVE = 0.02;

// Segment types of a working zero line.
constexpr std::int32_t RAMP_SEGMENT = 2;
constexpr std::int32_t CONSTANT_SEGMENT = 3;

} // namespace

void VAccelerationOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = frame->absCoord;
    const VSpeeds speeds = situation.GetSpeeds(x);
    if (DebugOptionValue<debugtags::ENABLE_ACCELERATIONS_VERTICAL_DETECTOR>())
    {
        vertical.PutWithCompanion(GetJaggyAccelerationVerticalSample(*frame), VAccelerationVerticalCondition(speeds),
                                  GetJaggyProfileSample(*frame));
        Drain<VAccelerationVerticalOverstep>(vertical);
    }
    if (!situation.IsOnPlanCurve(x))
        horizontal.PutWithCompanion(GetJaggyAccelerationHorizontalSample(*frame),
                                    VAccelerationHorizontalCondition(speeds), GetJaggyPlanSample(*frame));
    Drain<VAccelerationHorizontalOverstep>(horizontal);
}

void VAccelerationOverstepDetector::Flush()
{
    // The finders are flushed before the drains because flushing closes the open run, and a drain
    // takes out finished runs only.
    vertical.Flush();
    horizontal.Flush();
    Drain<VAccelerationVerticalOverstep>(vertical);
    Drain<VAccelerationHorizontalOverstep>(horizontal);
}

template <class Overstep>
void VAccelerationOverstepDetector::Drain(VFindExcess& finder)
{
    // The pop sits in the loop header, so a run too short to report is removed as well and does
    // not block those behind it.
    for (; !finder.Empty(); finder.Pop())
        if (finder.Front()->GetLength() > DebugOptionValue<debugtags::ACCELERATION_LENGTH>())
            outputQueue.push_back(boost::make_shared<Overstep>(finder.Front(), CheckedCurrentSituation()));
}

VAnpOverstepDetectorOld::~VAnpOverstepDetectorOld()
{
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VAnpOverstepDetectorOld: Необработанные данные на выходе";
}

void VAnpOverstepDetectorOld::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = frame->absCoord;
    const std::int32_t level = situation.GetLevelSegmentType(x);
    const std::int32_t plan = situation.GetPlanSegmentType(x);
    // Exactly one line ramps here: level 2 with plan 3 is collected, 2 with 2 is not. A direct
    // change from one mixed pair to the other keeps the same window open.
    if ((level == RAMP_SEGMENT && plan == CONSTANT_SEGMENT) || (level == CONSTANT_SEGMENT && plan == RAMP_SEGMENT))
    {
        window.Add(*frame);
        return;
    }
    Evaluate();
}

void VAnpOverstepDetectorOld::End()
{
    Evaluate();
}

void VAnpOverstepDetectorOld::Evaluate()
{
    if (window.GetLength() > MIN_WINDOW_LENGTH)
    {
        const VSituation& situation = CheckedCurrentSituation();
        const VCurveCalc& section = window.GetSection();
        // Whole metres, whichever way the coordinate runs: from 1034.7 to 1000.0 gives 34, so the
        // anp is tested over 54 m and the psi over 34 m.
        const double length = std::floor(std::fabs(window.GetFirstCoordinate() - window.GetLastCoordinate()));

        if (VAnpConditionOld().Test(std::fabs(window.GetMaxAnp(SPEED_PASSENGER, situation).anp + ANP_RESERVE),
                                    length + MIN_WINDOW_LENGTH))
            outputQueue.push_back(boost::make_shared<VAnpOverstepOld>(section, situation));
        if (VPsiConditionOld().Test(std::fabs(window.GetMaxPsi(SPEED_PASSENGER, situation).psi), length))
            outputQueue.push_back(boost::make_shared<VPsiOverstepOld>(section, situation));
        // The Talgo ratings come on top of the passenger ones, so one stretch can give up to four
        // oversteps.
        if (DetectOptions().IsInstruction617() && window.GetSpeedsInRange(situation).HasSpeed(SPEED_TALGO))
        {
            if (VAnpConditionTalgo().Test(std::fabs(window.GetMaxAnp(SPEED_TALGO, situation).anp + ANP_RESERVE),
                                          length + MIN_WINDOW_LENGTH))
                outputQueue.push_back(boost::make_shared<VAnpOverstepTalgo>(section, situation));
            if (VPsiConditionTalgo().Test(std::fabs(window.GetMaxPsi(SPEED_TALGO, situation).psi), length))
                outputQueue.push_back(boost::make_shared<VPsiOverstepTalgo>(section, situation));
        }
    }
    // Stretches too short to rate are dropped here too; otherwise their frames would join the next
    // stretch.
    window.Clear();
}
