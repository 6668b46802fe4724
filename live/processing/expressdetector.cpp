/*
 * Turns live frames into express oversteps while the ride goes on. VLiveExpressDetector creates
 * the detectors that the options ask for, hands each frame to them and drains their results into
 * its own buffer. Width and wear share the Put of VRunExpressDetector, which collects samples into
 * runs and leaves the sample, the acceptance and the resulting overstep to the derived class. The
 * zazor detector judges each frame by itself. Both ways end in Place, which fills in position,
 * speeds and directions from the situation.
 */
#include "live/processing/expressdetector.h"

#include "baselib/math/numeric.h"
#include "calclib/frames/parametersources.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/option.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace {

// The shortest wear run that counts under "УТН-436/р", m.
constexpr double MIN_WEAR_LENGTH_436 = 5.0;

constexpr std::uint32_t WIDEN_TYPE = 1;
constexpr std::uint32_t NARROW_TYPE = 2;

std::uint32_t WearType(std::int32_t side)
{
    // Sides other than -1 and 1 fall to 4; the detectors created in this file use just those two.
    return side == -1 ? 33 : side == 1 ? 34 : 4;
}

std::uint32_t ZazorType(std::int32_t side)
{
    return side == -1 ? 21 : 22;
}

VInterval AtLeast(double threshold)
{
    return VInterval(threshold, DBL_MAX, true, true);
}

} // namespace

// The run flag tells a stretch from a single point. A stretch is given a length of at least 1, so
// ends 0.3 apart yield 1, while a point has length 0.
void VExpressOverstep::Place(double first, double last, double centre, bool run, const VSituation& situation)
{
    start = first;
    end = last;
    {
        // Both ends are converted under one lock, so they come from the same state of the
        // correction. Without a valid correction they stay as they came and the overstep carries a
        // remark that its coordinate is inexact.
        const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
        const VWayMarkerCorrection& correction = GetWheelDiameterState();
        if (correction.IsValid())
        {
            start = GetCorrectedCoordinate(correction, start);
            end = GetCorrectedCoordinate(correction, end);
        }
        else
        {
            AddComment(L"неточная координата");
        }
    }
    absCoord = centre;
    // One rounded position serves the way coordinate and both speed lookups, so the three describe
    // the same place.
    const double at = Round(centre);
    wayCoord = situation.GetRealCoord(at);
    // Measured on the ride's own order of coordinates: a descending run has its end below its start.
    length = run ? std::max(1.0, Round(std::fabs(end - start))) : 0.0;
    // An express overstep gets no degree and a zero restriction here; the speeds beside them are
    // those the situation gives for the place.
    degree = 0;
    speeds = situation.GetSpeeds(at);
    tempSpeeds = situation.GetTempSpeeds(at);
    restriction = VSpeeds(0, 0, 0);
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

// Needs a run with at least one point, since its first and last points become the ends. The caller
// picks the extreme that matters as mainValue, while leftValue is the maximum and rightValue the
// minimum for each type. A narrow run of 1511, 1509 and 1512 gets value 1509, leftValue 1512 and
// rightValue 1509.
void VExpressOverstep::PlaceRun(const VExcess& run, std::uint32_t code, double mainValue, const VSituation& situation)
{
    const VPoint& centre = run.GetCentrePoint();
    TakeSamplePositions(run.GetPoints().front(), centre, run.GetPoints().back());
    Place(run.GetPoints().front().coordinate, run.GetPoints().back().coordinate, centre.coordinate, true, situation);
    value = Round(mainValue);
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    type = code;
}

VWidenExpress::VWidenExpress(const boost::shared_ptr<VExcess>& run, const VSituation& situation)
{
    PlaceRun(*run, WIDEN_TYPE, run->GetMaxValue(), situation);
}

VNarrowExpress::VNarrowExpress(const boost::shared_ptr<VExcess>& run, const VSituation& situation)
{
    PlaceRun(*run, NARROW_TYPE, run->GetMinValue(), situation);
}

VWearExpress::VWearExpress(const boost::shared_ptr<VExcess>& run, std::int32_t side, const VSituation& situation)
    : wearSide(side)
{
    PlaceRun(*run, WearType(side), run->GetMaxValue(), situation);
}

VZazorExpress::VZazorExpress(const VPoint& sample, std::int32_t side, const VSituation& situation) : zazorSide(side)
{
    // One sample is start, end and centre at once. Both side values repeat the rounded value here,
    // whereas PlaceRun keeps the extremes unrounded.
    Place(sample.coordinate, sample.coordinate, sample.coordinate, false, situation);
    value = Round(sample.value);
    leftValue = value;
    rightValue = value;
    type = ZazorType(side);
}

VRunExpressDetector::VRunExpressDetector(const std::wstring& name, const VInterval& values)
    : name(name), condition(values, VInterval(0, DBL_MAX, true, true))
{
}

VRunExpressDetector::~VRunExpressDetector()
{
    ReportUnprocessedData(name);
}

void VRunExpressDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    finder.Put(SampleOf(*frame), condition);
    // One frame may complete more than one run, so the finder is drained. A run with a corrupt
    // sample, or one that Accepts refuses, is popped without a result.
    for (; finder.Ready(); finder.Pop())
    {
        // The reference points into the finder, so the overstep has to be made before Pop removes
        // the run.
        const boost::shared_ptr<VExcess>& run = finder.Front();
        if (!run->HasCorrupt() && Accepts(*run))
            outputQueue.push_back(Make(run));
    }
}

// The threshold goes into the condition at construction, here and in the narrow and wear
// detectors; an option changed later does not alter a running detector.
VWidenExpressDetector::VWidenExpressDetector()
    : VRunExpressDetector(L"VWidenExpressDetector", AtLeast(DetectOptions().GetExpressWidenThreshold()))
{
}

VPoint VWidenExpressDetector::SampleOf(const VLiveParameter& frame) const
{
    return VWidthExtractor()(frame);
}

bool VWidenExpressDetector::Accepts(const VExcess& run) const
{
    // A run of zero length is refused, whereas the wear detector lets one pass when instruction
    // 436 is not in force.
    return run.GetLength() > 0;
}

boost::shared_ptr<VBasicOverstep> VWidenExpressDetector::Make(const boost::shared_ptr<VExcess>& run) const
{
    return boost::make_shared<VWidenExpress>(run, CheckedCurrentSituation());
}

// The lower bound of 0 keeps negative widths from counting as narrow.
VNarrowExpressDetector::VNarrowExpressDetector()
    : VRunExpressDetector(L"VNarrowExpressDetector", VInterval(0, DetectOptions().GetExpressNarrowThreshold(), true, true))
{
}

VPoint VNarrowExpressDetector::SampleOf(const VLiveParameter& frame) const
{
    return VWidthExtractor()(frame);
}

bool VNarrowExpressDetector::Accepts(const VExcess& run) const
{
    return run.GetLength() > 0;
}

boost::shared_ptr<VBasicOverstep> VNarrowExpressDetector::Make(const boost::shared_ptr<VExcess>& run) const
{
    return boost::make_shared<VNarrowExpress>(run, CheckedCurrentSituation());
}

VWearExpressDetector::VWearExpressDetector(std::int32_t side)
    : VRunExpressDetector(L"VWearExpressDetector", AtLeast(DetectOptions().GetExpressWearThreshold())), side(side)
{
}

VPoint VWearExpressDetector::SampleOf(const VLiveParameter& frame) const
{
    return GetWearSample(frame, side);
}

bool VWearExpressDetector::Accepts(const VExcess& run) const
{
    // The instruction is asked for at each finished run, unlike the threshold. Under 436 a run of
    // 4 m is dropped and one of 5 m is kept; otherwise the length excludes none.
    return run.GetLength() >= (DetectOptions().IsInstruction436() ? MIN_WEAR_LENGTH_436 : 0.0);
}

boost::shared_ptr<VBasicOverstep> VWearExpressDetector::Make(const boost::shared_ptr<VExcess>& run) const
{
    return boost::make_shared<VWearExpress>(run, side, CheckedCurrentSituation());
}

VZazorExpressDetector::VZazorExpressDetector(std::int32_t side)
    : side(side), thresholdTakenAt(sampling::NEVER_TAKEN)
{
}

VZazorExpressDetector::~VZazorExpressDetector()
{
    ReportUnprocessedData(L"VZazorExpressDetector");
}

double VZazorExpressDetector::Threshold()
{
    // The count is read before the value, so the value is never older than the count kept.
    const std::uint64_t count = VOption::GetChangeCount();
    // Comparing the change count spares the option lookup on frames between changes.
    if (count != thresholdTakenAt) [[unlikely]]
    {
        // If an option changes between the two reads, say from count 7 to 8, the new value is
        // stored under 7; the next frame sees 8 and reads once more, so no change is missed.
        threshold = DetectOptions().GetExpressZazorThreshold();
        thresholdTakenAt = count;
    }
    return threshold;
}

void VZazorExpressDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VPoint sample = GetZazorSample(*frame, side);
    // A value equal to the threshold is not reported. Neighbouring frames above it are not joined:
    // each gives an overstep of its own.
    if (sample.value > Threshold())
        outputQueue.push_back(boost::make_shared<VZazorExpress>(sample, side, CheckedCurrentSituation()));
}

VLiveExpressDetector::VLiveExpressDetector()
{
    // The options choose the detectors once, so switching a channel on or off later takes effect
    // only in a newly built detector.
    const VDetectOptions& options = DetectOptions();
    if (options.UseWidth())
    {
        detectors.Add(boost::make_shared<VWidenExpressDetector>());
        detectors.Add(boost::make_shared<VNarrowExpressDetector>());
    }
    if (options.UseWearLeft())
        detectors.Add(boost::make_shared<VWearExpressDetector>(-1));
    if (options.UseWearRight())
        detectors.Add(boost::make_shared<VWearExpressDetector>(1));
    if (options.UseZazorLeft())
        detectors.Add(boost::make_shared<VZazorExpressDetector>(-1));
    if (options.UseZazorRight())
        detectors.Add(boost::make_shared<VZazorExpressDetector>(1));
}

VLiveExpressDetector::~VLiveExpressDetector()
{
    if (!buffer.Empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VLiveExpressDetector: Необработанные данные...";
}

void VLiveExpressDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    detectors.Put(frame);
    // Draining after each frame moves a result to the buffer in the same Put that completed it,
    // and leaves none waiting in the group between frames.
    for (; detectors.Ready(); detectors.Pop())
        buffer.Put(detectors.Front());
}
