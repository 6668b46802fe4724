/*
 * Completes a kilometre record with the oversteps that need the whole kilometre and offers it on
 * the output. The detection options choose one of two paths: the accumulation detectors alone, or
 * the summaries followed by the validity check. Detectors are created for a single call, fed with
 * the record's oversteps, then flushed back into the same record. The validity check comes last on
 * its path, so its exclusions can also reach the summaries just added.
 */
#include "calclib/assembly/kmrater.h"

#include "calclib/assembly/kmleveldetectors.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t DEBUG_RIDE_TYPE = 4;
const wchar_t* const NOT_RATED_REASON = L"Км исключен из оценки";
const wchar_t* const SIDE_TRACK_REASON = L"Съезд на боковой путь";

// A frame has failed when any geometry sample the detectors read from it is corrupt: the pits,
// the gauge, the alignment or the level.
bool IsFailedFrame(const VLiveParameter& frame)
{
    return VPitExtractor{-1}(frame).corrupt || VPitExtractor{1}(frame).corrupt || VWidthExtractor{}(frame).corrupt ||
           VRichExtractor{-1}(frame).corrupt || VRichExtractor{1}(frame).corrupt || VLevelExtractor{}(frame).corrupt;
}

// Flushes the detector and moves its output to the back of the record.
void FlushInto(VDataOut<boost::shared_ptr<VBasicOverstep>>& detector, VLiveKmData& record)
{
    // Flushing first brings out what the detector was still holding for more input, so the loop
    // moves everything it has to give.
    detector.Flush();
    while (!detector.Empty())
    {
        record.AppendOverstep(detector.Front());
        detector.Pop();
    }
}

bool IsRatedGroup(const VBasicOverstep& overstep)
{
    const int group = overstep.GetGroup();
    return group == 1 || group == 2 || group == 7;
}

}  // namespace

void VKmRater::Put(const boost::shared_ptr<VLiveKmData>& record)
{
    // The queue shares the record with the caller, so the oversteps added below appear in the
    // queued record as well.
    outputQueue.push_back(record);
    if (NormDetectOptions().IsInstruction617())
        DetectAccumulationOversteps(*record);
    else
    {
        DetectSummaryOversteps(*record);
        CheckKmValidity(*record, CheckedCurrentSituation());
    }
}

void DetectAccumulationOversteps(VLiveKmData& record)
{
    VK100OverstepDetector k100;
    VK60OverstepDetector k60;
    VW10OverstepDetector w10;
    VD3OverstepDetector d3;
    // All four detectors are fed before the first is flushed, so none of them receives an
    // accumulation that another has added to the record.
    const std::size_t count = record.GetOverstepCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& overstep = record.GetOverstep(i);
        k100.Put(overstep);
        k60.Put(overstep);
        w10.Put(overstep);
        d3.Put(overstep);
    }
    FlushInto(k100, record);
    FlushInto(k60, record);
    FlushInto(w10, record);
    FlushInto(d3, record);
}

void DetectSummaryOversteps(VLiveKmData& record)
{
    VSummaryCantingOverstepDetector canting;
    VSummaryNPKOverstepDetector npk;
    const std::size_t count = record.GetOverstepCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& overstep = record.GetOverstep(i);
        // An overstep goes to one detector at most, with the canting test deciding first; a code
        // that fits neither test takes no part in the summaries.
        if (IsCantingCode(overstep->GetCode()))
            canting.Put(overstep);
        else if (IsNPKCode(overstep->GetCode()))
            npk.Put(overstep);
    }
    FlushInto(canting, record);
    FlushInto(npk, record);
}

void CheckKmValidity(VLiveKmData& record, const VSituation& situation)
{
    // The range is half-open. Frames the record holds outside it neither count towards a failed
    // kilometre nor mark a side track.
    const auto [first, last] = record.OwnFrameRange(situation);
    const double start = record.GetAbsBegin();
    const double end = record.GetAbsEnd();

    if (record.GetFrameCount() > 0)
    {
        // Of 100 frames, 34 failed give a ratio of about 2.94 and fail the kilometre, while 33
        // give about 3.03 and do not. Exactly a third, such as 10 of 30, also passes. Testing for
        // at least one failed frame keeps the division away from zero.
        std::size_t failed = 0;
        for (std::size_t i = first; i < last; ++i)
            failed += IsFailedFrame(*record.GetFrame(i)) ? 1 : 0;
        // More than a third of the kilometre failed.
        if (failed > 0 && double(last - first) / double(failed) < 3.0)
        {
            // The ride type decides only about the exclusions; the overstep that marks the failure
            // is appended in either case.
            if (situation.GetTrailType() != DEBUG_RIDE_TYPE)
                for (std::size_t i = 0; i < record.GetOverstepCount(); ++i)
                    if (IsRatedGroup(*record.GetOverstep(i)))
                        record.GetOverstep(i)->Exclude(NOT_RATED_REASON);
            record.AppendOverstep(boost::make_shared<VKmCorruptOverstep>(start, end, situation));
        }
    }

    std::vector<double> sideTrack;
    for (std::size_t i = first; i < last; ++i)
        if (record.GetFrame(i)->onCrossover != 0)
            sideTrack.push_back(record.GetFrame(i)->coord);
    // Unlike the exclusion for a failed kilometre, this one applies whatever the overstep's group
    // or the ride type.
    if (!sideTrack.empty())
        for (std::size_t i = 0; i < record.GetOverstepCount(); ++i)
        {
            const auto& overstep = record.GetOverstep(i);
            // The start may lie above the end, so the two are ordered first. An overstep from 520
            // to 500 covers a side-track frame at 510, which the unordered bounds would miss; both
            // ends count as covered.
            const double lower = std::min(overstep->GetStart(), overstep->GetEnd());
            const double upper = std::max(overstep->GetStart(), overstep->GetEnd());
            if (std::any_of(sideTrack.begin(), sideTrack.end(), [&](double x) { return x >= lower && x <= upper; }))
                overstep->Exclude(SIDE_TRACK_REASON);
        }

    // Appended after both exclusion loops, so neither of them touches this overstep.
    if (!record.GetSetSpeeds().IsDefined())
        record.AppendOverstep(boost::make_shared<VKmNoSpeedsOverstep>(start, end, situation));
}
