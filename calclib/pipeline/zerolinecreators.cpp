/*
 * Collects frames into one open run per side, judges each run when it closes and passes the frames
 * on in their order of arrival. The base class does the buffering, closing and release; the
 * derived classes decide which frames qualify and whether a closed run reaches the situation.
 * Frames are shared pointers, so a mark changed during judging is seen by whoever receives the
 * held frame afterwards. The level variant reads curve marks, which must therefore be set before
 * frames reach it.
 */
#include "calclib/pipeline/zerolinecreators.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A level run is judged only with more frames than this in a plan curve of its side.
constexpr std::size_t MIN_LEVEL_RUN_CURVE_FRAMES = 50;
// The weighted mean level beyond which a frame belongs to a level run, mm.
constexpr double LEVEL_RUN_THRESHOLD = 1;

VSituation::VLiveFrames Frames(const VFrameRun& run) { return VSituation::VLiveFrames(run.begin(), run.end()); }

std::int32_t Sign(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

} // namespace

// Keeps both extremes rather than first and last, so the span is right for rising and falling
// coordinates alike.
void VZeroLineCreator::VRunBuffer::Add(const VFramePtr& frame)
{
    frames.push_back(frame);
    lower = std::min(lower, frame->absCoord);
    upper = std::max(upper, frame->absCoord);
}

// The inverted bounds make Covers false for every coordinate, so an empty run holds no frame back.
void VZeroLineCreator::VRunBuffer::Clear()
{
    frames.clear();
    lower = DBL_MAX;
    upper = -DBL_MAX;
}

void VZeroLineCreator::Put(const VFramePtr& frame)
{
    if (rideFirst == DBL_MAX)
        rideFirst = frame->absCoord;
    if (Qualifies(*frame, -1))
        left.Add(frame);
    else
        CloseRun(left, -1);
    if (Qualifies(*frame, 1))
        right.Add(frame);
    else
        CloseRun(right, 1);
    held.push_back(frame);
    // Comes after the runs are updated and the frame is held: a frame that has just joined a run
    // is covered by it and stays.
    ReleaseUncovered();
}

void VZeroLineCreator::Flush()
{
    // Must precede the closing of the runs, because PositionCode compares with it; until then it
    // is DBL_MAX and no run counts as ending the ride.
    if (!held.empty())
        rideLast = held.back()->absCoord;
    CloseRun(right, 1);
    CloseRun(left, -1);
    for (const VFramePtr& frame : held)
        outputQueue.push_back(frame);
    held.clear();
}

std::int32_t VZeroLineCreator::PositionCode(const VFrameRun& run) const
{
    // Exact comparison works because rideFirst is a copy of a frame's own coordinate. A run
    // spanning the whole ride gets 1, not 2.
    if (run.front()->absCoord == rideFirst)
        return 1;
    return run.back()->absCoord == rideLast ? 2 : 0;
}

void VZeroLineCreator::CloseRun(VRunBuffer& run, std::int32_t side)
{
    // This guard also lets PositionCode take front and back of the run without a check.
    if (run.frames.empty())
        return;
    // Emptied whatever the judging throws, so that no run is judged twice.
    struct VClearing
    {
        VRunBuffer& run;
        ~VClearing() { run.Clear(); }
    } clearing{run};
    EvaluateRun(run, side);
}

void VZeroLineCreator::ReleaseUncovered()
{
    // Stops at the first covered frame, even if later ones are uncovered. With an open run from
    // 200 to 210, a frame at 199 leaves, while the one at 200 blocks all behind it.
    while (!held.empty() && !left.Covers(held.front()->absCoord) && !right.Covers(held.front()->absCoord))
    {
        outputQueue.push_back(std::move(held.front()));
        held.pop_front();
    }
}

VZeroLineCreatorPlan::~VZeroLineCreatorPlan() { ReportUnprocessedData(L"VZeroLineCreatorPlan"); }

bool VZeroLineCreatorPlan::Qualifies(const VLiveParameter& frame, std::int32_t side) const
{
    return frame.marks.curveSide == side;
}

void VZeroLineCreatorPlan::EvaluateRun(const VRunBuffer& run, std::int32_t side)
{
    if (run.frames.size() < 2)
        return;
    const VLiveParameter& first = *run.frames.front();
    const VLiveParameter& last = *run.frames.back();
    VSituation& situation = CheckedCurrentSituation();
    const double angle = GetRunTurnAngle(run.frames);
    const bool highSpeed = situation.IsHighSpeed(VInterval(run.lower, run.upper, true, true));
    // A run cut by the ride needs half the angle only, at any length.
    const bool accepted =
        PassesHalfAngleAndLength(angle, std::fabs(first.absCoord - last.absCoord), highSpeed) ||
        (IsCutCurve(first, last) && std::fabs(angle) > HalfCurveAngleLimit(highSpeed));
    if (!accepted)
        return;
    // The zero line has to be marked first, since the loop below reads the curve sign back from
    // the situation.
    situation.MarkPlanCurveEnds(Frames(run.frames), side, PositionCode(run.frames));
    for (const VFramePtr& frame : run.frames)
        frame->marks.curveSide = situation.GetCurveSign(frame->absCoord);
}

VZeroLineCreatorLevel::~VZeroLineCreatorLevel() { ReportUnprocessedData(L"VZeroLineCreatorLevel"); }

bool VZeroLineCreatorLevel::Qualifies(const VLiveParameter& frame, std::int32_t side) const
{
    // The sample is taken for the side asked about, so the two sides are tested on separately
    // computed values.
    const double value = GetWeightedMeanLevelSample(frame, side).value;
    return side < 0 ? value < -LEVEL_RUN_THRESHOLD : value > LEVEL_RUN_THRESHOLD;
}

void VZeroLineCreatorLevel::EvaluateRun(const VRunBuffer& run, std::int32_t side)
{
    if (run.frames.size() < 2)
        return;
    const auto inCurve = std::count_if(run.frames.begin(), run.frames.end(),
                                       [side](const VFramePtr& frame) { return frame->marks.curveSide == side; });
    // Exactly 50 frames are still too few; 51 pass.
    if (std::size_t(inCurve) <= MIN_LEVEL_RUN_CURVE_FRAMES)
        return;
    const double minLevel = DebugOptionValue<debugtags::MIN_LEVEL>();
    std::int64_t vote = 0;
    for (const VFramePtr& frame : run.frames)
    {
        const double level = GetMeanLevelSample(*frame).value;
        // Each frame counts by sign alone, not by size: 30 positive and 20 negative frames give
        // +10, which accepts a right run only. A tie gives 0 and matches neither side.
        if (std::fabs(level) >= minLevel)
            vote += Sign(level);
    }
    if (Sign(double(vote)) == side)
        CheckedCurrentSituation().MarkLevelCurveEnds(Frames(run.frames), side, PositionCode(run.frames));
}
