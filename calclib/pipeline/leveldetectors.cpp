#include "calclib/pipeline/leveldetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/pipeline/wavedetectors.h"
#include "calclib/situation/situation.h"

#include "baselib/signal/rangecondition.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The frames of the level analyser are held back by this distance, in metres.
constexpr double LEVEL_DELAY_DISTANCE = 250.0;
// A level run of the 75 mm detector gives an overstep when longer than this.
constexpr double LEVEL75_MIN_LENGTH = 5.0;
constexpr double LEVEL75_THRESHOLD = 75.0;
// The norm level on a straight is tested with this added.
constexpr double ON_STRAIGHT_ADDEND = 3.0;
// The plan zero line segment that is a straight: constant within ±1.
constexpr std::int32_t STRAIGHT_SEGMENT = 1;

constexpr double LARGEST = std::numeric_limits<double>::max();

// The degree of the finder at the index: the finders run from degree 4 down.
std::uint64_t DegreeOf(std::size_t index) { return 4 - index; }

// The level deviation from the working norm at the sample's place.
VPoint DeviationFromNorm(VPoint sample, const VSituation& situation)
{
    sample.value -= situation.GetWorkLevelNorm(sample.coordinate);
    return sample;
}

template <std::size_t N>
void FlushAll(std::array<VFindExcess, N>& finders)
{
    for (VFindExcess& finder : finders)
        finder.Flush();
}

template <std::size_t N>
void PutToAll(std::array<VFindExcess, N>& finders, const VPoint& sample, const VSpeeds& speeds)
{
    const VConditionSpeeds normSpeeds(speeds);
    for (std::size_t i = 0; i < N; ++i)
        finders[i].Put(sample, VLevelCondition(static_cast<std::int64_t>(DegreeOf(i)), normSpeeds));
}

} // namespace

VLevelOverstepDetector::~VLevelOverstepDetector() { ReportUnprocessedData(L"VLevelOverstepDetector"); }

void VLevelOverstepDetector::Put(const VFramePtr& frame)
{
    const VPoint sample = VLevelExtractor{}(*frame);
    if (!sample.IsValid())
    {
        Flush();
        return;
    }
    const VSituation& situation = CurrentSituation();
    PutToAll(finders, DeviationFromNorm(sample, situation), situation.GetSpeeds(sample.coordinate));
    CollectOversteps();
}

void VLevelOverstepDetector::Put(const VOverstepPtr& overstep) { outputQueue.push_back(overstep); }

void VLevelOverstepDetector::Flush()
{
    FlushAll(finders);
    CollectOversteps();
}

void VLevelOverstepDetector::CollectOversteps()
{
    // Most frames end no run: the instruction is asked only when one did.
    if (std::all_of(finders.begin(), finders.end(), [](VFindExcess& finder) { return finder.Empty(); }))
        return;
    const double minLength = DetectOptions().IsInstruction436() ? 10.0 : 1.0;
    for (std::size_t i = 0; i < finders.size(); ++i)
        for (; !finders[i].Empty(); finders[i].Pop())
        {
            const boost::shared_ptr<VExcess>& run = finders[i].Front();
            if (run->GetLength() >= minLength && run->IsAllValid())
                outputQueue.push_back(boost::make_shared<VLevelOverstep>(run, DegreeOf(i), CurrentSituation()));
        }
}

VLevelOverstepDetector436::~VLevelOverstepDetector436() { ReportUnprocessedData(L"VLevelOverstepDetector436"); }

void VLevelOverstepDetector436::Put(const VFramePtr& frame)
{
    const VPoint raw = GetSecondLevelSample(*frame);
    const VSituation& situation = CurrentSituation();
    const VSpeeds speeds = situation.GetSpeeds(raw.coordinate);
    const VPoint sample = DeviationFromNorm(raw, situation);
    const VRangeCondition beyondDegree1(VInterval(FindLevelNormRow(1, speeds).lower, LARGEST, false, true),
                                        VInterval(0, LARGEST, true, true));
    if (sample.IsValid() && beyondDegree1.Test(std::fabs(sample.value), 1.0))
        PutToAll(finders, sample, speeds);
    else
        Flush();
}

void VLevelOverstepDetector436::Flush()
{
    FlushAll(finders);
    CollectOversteps();
}

void VLevelOverstepDetector436::CollectOversteps()
{
    for (std::size_t i = finders.size(); i-- > 0;)
        for (; !finders[i].Empty(); finders[i].Pop())
            outputQueue.push_back(boost::make_shared<VLevelOverstep>(finders[i].Front(), DegreeOf(i), CurrentSituation()));
    std::stable_sort(outputQueue.begin(), outputQueue.end(),
                     [](const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b) {
                         return a->GetAbsCoord() < b->GetAbsCoord();
                     });
    MergePass(4, 3, 10.0, 10.0);
    MergePass(3, 2, 10.0, 20.0);
    MergePass(2, 1, 20.0, 20.0);
}

void VLevelOverstepDetector436::MergePass(std::uint64_t degA, std::uint64_t degB, double lenA, double lenB)
{
    const auto shorter = [](std::uint64_t degree, double length) {
        return [degree, length](const boost::shared_ptr<VBasicOverstep>& overstep) {
            return overstep->GetDegree() == degree && overstep->GetLength() < length;
        };
    };
    std::erase_if(outputQueue, shorter(degA, lenA));
    const auto ofDegreeB = [degB](const boost::shared_ptr<VBasicOverstep>& a,
                                  const boost::shared_ptr<VBasicOverstep>& b) {
        return a->GetDegree() == degB && b->GetDegree() == degB;
    };
    for (auto pair = std::adjacent_find(outputQueue.begin(), outputQueue.end(), ofDegreeB); pair != outputQueue.end();
         pair = std::adjacent_find(outputQueue.begin(), outputQueue.end(), ofDegreeB))
    {
        const auto first = boost::dynamic_pointer_cast<VLevelOverstep>(*pair);
        const auto second = boost::dynamic_pointer_cast<VLevelOverstep>(*std::next(pair));
        first->GetRun()->AppendRun(*second->GetRun());
        first->Evaluate(CurrentSituation());
        outputQueue.erase(std::next(pair));
    }
    std::erase_if(outputQueue, shorter(degB, lenB));
}

VLevelOnStraightOverstepDetector::~VLevelOnStraightOverstepDetector()
{
    ReportUnprocessedData(L"VLevelOnStraightOverstepDetector");
}

void VLevelOnStraightOverstepDetector::Put(const VFramePtr& frame)
{
    const VSituation& situation = CurrentSituation();
    if (situation.GetPlanSegmentType(frame->absCoord) != STRAIGHT_SEGMENT)
    {
        Flush();
        return;
    }
    const VPoint sample = GetWorkLevelNormSample(*frame);
    finder.Put(sample, VPassportLevelCondition(situation.GetSpeeds(sample.coordinate), ON_STRAIGHT_ADDEND));
    CollectOversteps();
}

void VLevelOnStraightOverstepDetector::Flush()
{
    finder.Flush();
    CollectOversteps();
}

void VLevelOnStraightOverstepDetector::CollectOversteps()
{
    for (; !finder.Empty(); finder.Pop())
        if (finder.Front()->IsAllValid())
            outputQueue.push_back(boost::make_shared<VLevelOnStraightOverstep>(*finder.Front(), CurrentSituation()));
}

VLevel75OverstepDetector::~VLevel75OverstepDetector() { ReportUnprocessedData(L"VLevel75OverstepDetector"); }

void VLevel75OverstepDetector::Put(const VFramePtr& frame)
{
    const VPoint sample = GetSecondLevelSample(*frame);
    if (sample.IsValid() && std::fabs(sample.value) >= LEVEL75_THRESHOLD)
    {
        const auto [found, unmarked] = CurrentSituation().IsOnSwitch(sample.coordinate);
        finder.Put(sample, VLevel75Condition(found && unmarked));
    }
    CollectOversteps();
}

void VLevel75OverstepDetector::Flush()
{
    finder.Flush();
    CollectOversteps();
}

void VLevel75OverstepDetector::CollectOversteps()
{
    for (; !finder.Empty(); finder.Pop())
        if (finder.Front()->GetLength() > LEVEL75_MIN_LENGTH)
            outputQueue.push_back(boost::make_shared<VLevel75Overstep>(*finder.Front(), CurrentSituation()));
}

VLevelAnalyser::VLevelAnalyser()
    : distortionDetector(boost::make_shared<VDistortionOverstepDetector>()),
      levelDetector(boost::make_shared<VLevelOverstepDetector>()), delay(LEVEL_DELAY_DISTANCE)
{
}

// Whatever is left in the output goes without a message.
VLevelAnalyser::~VLevelAnalyser() = default;

void VLevelAnalyser::Put(const VFramePtr& frame)
{
    distortionDetector->Put(frame);
    delay.Put(frame);
    if (!oldestHeld)
        oldestHeld = frame->absCoord;
    TakeDistortions();
    DropPassedDistortions(frame->absCoord);
}

void VLevelAnalyser::Flush()
{
    distortionDetector->Flush();
    TakeDistortions();
    delay.Flush();
    ExamineHeldFrames();
    oldestHeld.reset();
    levelDetector->Flush();
    for (; !levelDetector->Empty(); levelDetector->Pop())
        outputQueue.push_back(levelDetector->Front());
}

void VLevelAnalyser::End()
{
    distortionDetector->End();
    TakeDistortions();
    delay.End();
    ExamineHeldFrames();
    levelDetector->End();
    for (; !levelDetector->Empty(); levelDetector->Pop())
        outputQueue.push_back(levelDetector->Front());
}

bool VLevelAnalyser::IsInDistortion(double x) const
{
    return std::any_of(distortions.begin(), distortions.end(), [x](const VOverstepPtr& distortion) {
        const double a = distortion->GetStart();
        const double b = distortion->GetEnd();
        return std::min(a, b) <= x && x <= std::max(a, b);
    });
}

void VLevelAnalyser::TakeDistortions()
{
    for (; distortionDetector->Ready(); distortionDetector->Pop())
    {
        const VOverstepPtr& distortion = distortionDetector->Front();
        if (distortion->GetDegree() >= 2)
            distortions.push_back(distortion);
        outputQueue.push_back(distortion);
    }
}

void VLevelAnalyser::ExamineHeldFrames()
{
    for (; delay.Ready(); delay.Pop())
    {
        const VFramePtr& frame = delay.Front();
        if (IsInDistortion(frame->absCoord))
            levelDetector->Flush();
        else
            levelDetector->Put(frame);
    }
}

void VLevelAnalyser::DropPassedDistortions(double x)
{
    // Only frames from the oldest held one on, in the direction of travel, are still examined.
    // That direction is told by the newest frame against the oldest one, so that a frame which
    // repeats its coordinate or steps back a little cannot turn it round; while they coincide,
    // the direction told last holds.
    const double oldest = *oldestHeld;
    if (x != oldest)
        ascendingTravel = x > oldest;
    if (!ascendingTravel || distortions.empty())
        return;
    const bool ascending = *ascendingTravel;
    std::erase_if(distortions, [oldest, ascending](const VOverstepPtr& distortion) {
        const double a = distortion->GetStart();
        const double b = distortion->GetEnd();
        return ascending ? std::max(a, b) < oldest : std::min(a, b) > oldest;
    });
}
