/*
 * Turns gauge samples into slope samples, cuts these into runs and makes oversteps of the accepted
 * runs. The base class sets the order: Put hands the gauge to PutGauge, whose slope stages pass
 * samples to Examine; Examine feeds the finder through Feed, and DrainFinder offers each finished
 * run to MakeOverstep. Flush takes the same path, emptying the slope stages before the finder. The
 * gradient conditions and the run filters read the current situation when they are called, so it
 * has to be set during both Put and Flush.
 */
#include "calclib/pipeline/otvodwidthdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace {

// The symmetric bases of the gradient under "УТН-436/р", m.
constexpr double GRADIENT_BASE_436 = 2.0;
// What the gradient condition adds to the rounded gradient, with and without the smoothing.
constexpr double GRADIENT_ADDEND_436 = 0.5;
constexpr double GRADIENT_ADDEND = 0.0;
// The shortest gradient run that counts under "УТН-436/р", exclusive, m.
constexpr double MIN_GRADIENT_LENGTH_436 = 2.0;
// The shortest transition run that counts, exclusive, m.
constexpr double MIN_TRANSITION_LENGTH = 5.0;
// The gauge norm zero line ramps between two non-zero values.
constexpr std::int32_t RAMP_BETWEEN_NORMS = 4;

// Asked anew on every call, so the answer belongs to the moment of the call: once at construction
// for the smoothing base, at each run for the minimum length.
bool IsInstruction436() { return GetInstructionCode(L"INSTRUCTION") == INSTRUCTION_436; }

// Hands every sample the stage offers now (or, at the end, all it holds) to the consumer.
template <class Consume>
void TakeReadySlope(VDataOut<VPoint>& stage, Consume consume)
{
    // Stops at the first sample that is not ready; the rest wait for a later Put or for
    // TakeAllSlope.
    for (; stage.Ready(); stage.Pop())
        consume(stage.Front());
}

template <class Consume>
void TakeAllSlope(VDataOut<VPoint>& stage, Consume consume)
{
    // After the flush the loop tests Empty instead of Ready, so nothing stays behind in the stage.
    stage.Flush();
    for (; !stage.Empty(); stage.Pop())
        consume(stage.Front());
}

} // namespace

VGaugeSlopeDetector::VGaugeSlopeDetector(std::wstring className) : className(std::move(className)) {}

VGaugeSlopeDetector::~VGaugeSlopeDetector() { ReportUnprocessedData(className); }

void VGaugeSlopeDetector::Put(const VFramePtr& frame) { PutGauge(VWidthExtractor{}(*frame)); }

void VGaugeSlopeDetector::Flush()
{
    FlushSlope();
    // Ends the run still open. The last slope samples must be in by now, or they would be cut off
    // from the run they continue.
    finder.Flush();
    DrainFinder();
}

void VGaugeSlopeDetector::Examine(const VPoint& slope)
{
    Feed(finder, slope);
    DrainFinder();
}

void VGaugeSlopeDetector::DrainFinder()
{
    for (; !finder.Empty(); finder.Pop())
    {
        const VOverstepPtr overstep = MakeOverstep(finder.Front());
        if (overstep)
            outputQueue.push_back(overstep);
    }
}

// The smoothing base is chosen once, here: 2 m under the instruction, 0 m otherwise. The stage
// stays in the chain either way, so PutGauge and FlushSlope need no second path.
VOtvodWidthOverstepDetector436::VOtvodWidthOverstepDetector436()
    : VGaugeSlopeDetector(L"VOtvodWidthOverstepDetector436"), gradient(GRADIENT_BASE_436, GRADIENT_BASE_436),
      absMin(IsInstruction436() ? GRADIENT_BASE_436 : 0.0, IsInstruction436() ? GRADIENT_BASE_436 : 0.0)
{
}

void VOtvodWidthOverstepDetector436::PutGauge(const VPoint& gauge)
{
    gradient.Put(gauge);
    TransferReady(gradient, absMin);
    TakeReadySlope(absMin, [this](const VPoint& g) { Examine(g); });
}

void VOtvodWidthOverstepDetector436::FlushSlope()
{
    // The gradient stage is emptied into absMin before absMin itself is flushed; the other way
    // round its last gradients would arrive too late to be examined.
    FlushTransfer(gradient, absMin);
    TakeAllSlope(absMin, [this](const VPoint& g) { Examine(g); });
}

void VOtvodWidthOverstepDetector436::Feed(VFindExcess& finder, const VPoint& slope) const
{
    // The condition is made for each sample from the speeds at its own coordinate, so the norm can
    // change within a run.
    finder.Put(slope, VOtvodWidthCondition(CheckedCurrentSituation().GetSpeeds(slope.coordinate), GRADIENT_ADDEND_436));
}

VGaugeSlopeDetector::VOverstepPtr VOtvodWidthOverstepDetector436::MakeOverstep(
    const boost::shared_ptr<VExcess>& run) const
{
    const VSituation& situation = CheckedCurrentSituation();
    if (run->GetLength() > 0 && run->IsAllValid() && situation.IsAwayFromFrogs(run->GetCoordinateInterval()))
        return boost::make_shared<VOtvodWidthOverstep>(run, situation);
    return nullptr;
}

VOtvodWidthOverstepDetector::VOtvodWidthOverstepDetector(double base)
    : VGaugeSlopeDetector(L"VOtvodWidthOverstepDetector"), slope(base)
{
}

void VOtvodWidthOverstepDetector::PutGauge(const VPoint& gauge)
{
    slope.Put(gauge);
    TakeReadySlope(slope, [this](const VPoint& g) { Examine(g); });
}

void VOtvodWidthOverstepDetector::FlushSlope()
{
    TakeAllSlope(slope, [this](const VPoint& g) { Examine(g); });
}

void VOtvodWidthOverstepDetector::Feed(VFindExcess& finder, const VPoint& sample) const
{
    finder.Put(sample, VOtvodWidthCondition(CheckedCurrentSituation().GetSpeeds(sample.coordinate), GRADIENT_ADDEND));
}

VGaugeSlopeDetector::VOverstepPtr VOtvodWidthOverstepDetector::MakeOverstep(const boost::shared_ptr<VExcess>& run) const
{
    // The comparison below is strict: under the instruction a run of exactly 2.0 m is dropped and
    // one of 2.5 m passes, while otherwise 0.5 m is enough.
    const double minLength = IsInstruction436() ? MIN_GRADIENT_LENGTH_436 : 0.0;
    if (run->GetLength() > minLength && run->IsAllValid())
        return boost::make_shared<VOtvodWidthOverstep>(run, CheckedCurrentSituation());
    return nullptr;
}

VTransitionWidthOverstepDetector::VTransitionWidthOverstepDetector(double window)
    : VGaugeSlopeDetector(L"VTransitionWidthOverstepDetector"), slope(window)
{
}

void VTransitionWidthOverstepDetector::PutGauge(const VPoint& gauge)
{
    slope.Put(gauge);
    TakeReadySlope(slope, [this](const VPoint& g) { Examine(g); });
}

void VTransitionWidthOverstepDetector::FlushSlope()
{
    TakeAllSlope(slope, [this](const VPoint& g) { Examine(g); });
}

void VTransitionWidthOverstepDetector::Feed(VFindExcess& finder, const VPoint& sample) const
{
    // This condition takes nothing from the situation; the place is checked in MakeOverstep, once
    // the whole run is known.
    finder.Put(sample, VTransitionWidthCondition());
}

VGaugeSlopeDetector::VOverstepPtr VTransitionWidthOverstepDetector::MakeOverstep(
    const boost::shared_ptr<VExcess>& run) const
{
    const VSituation& situation = CheckedCurrentSituation();
    // Only the middle decides the place, so the ends may lie outside the ramp: a run from 100 to
    // 108 m is judged by the segment at 104 m.
    if (situation.GetWidthSegmentType(run->GetMiddleCoordinate()) == RAMP_BETWEEN_NORMS && run->IsAllValid() &&
        run->GetLength() > MIN_TRANSITION_LENGTH)
        return boost::make_shared<VTransitionWidthOverstep>(run, situation);
    return nullptr;
}
