#include "calclib/pipeline/wavechecks.h"

#include "baselib/math/numeric.h"
#include "calclib/curves/zeroline.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/pitoversteps.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/oversteps/richoversteps.h"
#include "calclib/oversteps/richvaluecorrectors.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// Pit half-waves are judged by their ends of this length, alignment and distortion ones by ends
// of the other.
constexpr double PIT_END_PART = 6.0;
constexpr double LONG_END_PART = 20.0;

// Whole metres, at least 1.
double RoundedLength(double length)
{
    return std::max(Round(std::fabs(length)), 1.0);
}

// The whole half-wave, or its two marked end parts of `part` metres when `split`, through the
// check into the candidates (the stage's own list, emptied first); the most severe of them goes
// to the output.
template <class Check>
void CheckWholeOrEnds(const VWave& wave, bool split, double part, const Check& check, VOverstepSeries& candidates,
                      VStageQueue<VOverstepPtr>& output)
{
    candidates.clear();
    if (split)
    {
        const VWavePair ends = wave.Split(part);
        check(ends.first, candidates, true);
        check(ends.second, candidates, true);
    }
    else
    {
        check(wave, candidates, false);
    }
    if (!candidates.empty())
        output.push_back(GetWorstOverstep(candidates));
}

// The rated value of an alignment or distortion half-wave against the working zero line; none
// when the half-wave spans more than one point of the line. With one point inside, the least of
// the amplitudes over the start segment, over the end segment and across both; with none inside
// but some within `expand` metres, the lesser of the plain amplitude and the one across both
// segments; else the one across both. The count of the line's points within the half-wave is
// taken when the caller knows it; the line's points are looked up from the caller's cursor.
std::optional<double> ValueFromZeroLine(const VWave& wave, const VZeroLine& line, double expand,
                                        VZeroLine::VCursor& cursor,
                                        std::optional<std::uint64_t> knownInnerPoints = std::nullopt)
{
    const VInterval inner = wave.GetCoordinateInterval();
    const std::uint64_t innerPoints =
        knownInnerPoints ? *knownInnerPoints : line.CountPointsInRange(inner, cursor);
    if (innerPoints > 1)
        return std::nullopt;
    const VLineEquation atStart = line.GetLine(wave.GetStart().coordinate);
    const VLineEquation atEnd = line.GetLine(wave.GetEnd().coordinate);
    const double across = RoundOverstepValue(wave.GetAmplitudeToLines(atStart, atEnd));
    if (innerPoints == 1)
        return std::min({RoundOverstepValue(wave.GetAmplitudeToLines(atStart, atStart)),
                         RoundOverstepValue(wave.GetAmplitudeToLines(atEnd, atEnd)), across});
    const VInterval outer(inner.lower - expand, inner.upper + expand, true, true);
    if (line.CountPointsInRange(outer, cursor) > 0)
        return std::min(RoundOverstepValue(wave.GetAmplitude()), across);
    return across;
}

// The half-wave of one sample, which the finder makes of every extremum with itself: its value is
// 0 against any line, the sample less itself, so that a norm none of whose ranges holds 0 rates
// it at no degree (a corrected alignment value of 0 stays 0, or is no number).
bool IsOneSample(const VHalfWave& halfWave)
{
    return halfWave.start.coordinate == halfWave.end.coordinate && halfWave.start.value == halfWave.end.value;
}

bool ReachesNoDegree(const VHalfWave& halfWave, VDegreeNorm norm)
{
    return IsOneSample(halfWave) && !DoesNormHoldZero(norm, VNormTables::Current());
}

bool IsOptionYes(const wchar_t* key)
{
    return NormDetectOptions().GetOption(key).IsYes();
}

} // namespace

VCheckPit::~VCheckPit() { ReportUnprocessedData(L"VCheckPit"); }

void VCheckPit::Put(const VHalfWave& halfWave)
{
    const double length = RoundedLength(halfWave.GetLength());
    const bool under436 = NormDetectOptions().IsInstruction436();
    if (length > (under436 ? 10 : 6) || ReachesNoDegree(halfWave, VDegreeNorm::PIT))
        return;
    const VWave wave(halfWave);
    const bool split = under436 && length > 6 && wave.IsCoveredBySamples();
    CheckWholeOrEnds(
        wave, split, PIT_END_PART, [this](const auto& w, auto& c, bool m) { CheckWave(w, c, m); }, candidates,
        outputQueue);
}

void VCheckPit::CheckWave(const VWave& wave, VOverstepSeries& candidates, bool marked) const
{
    const VSituation& situation = CheckedCurrentSituation();
    const VSpeeds speeds = situation.GetSpeeds(wave.GetMiddleCoordinate());
    const double length = RoundedLength(wave.GetLength());
    const double value = RoundOverstepValue(wave.GetAmplitude());
    const VConditionSpeeds normSpeeds(speeds);
    const std::int64_t highest = HighestReachableDegree<VPitCondition>(
        AreNormDegreesOrdered(VDegreeNorm::PIT, normSpeeds.tables), 0, 4, normSpeeds, value, length);
    for (std::int64_t degree = highest; degree >= 0; --degree)
    {
        if (!VPitCondition(degree, normSpeeds).Test(value, length) || !wave.IsAllValid())
            continue;
        const auto pit = boost::make_shared<VPitOverstep>(wave, value, length, side, static_cast<std::uint64_t>(degree),
                                                          situation);
        if (marked)
            pit->AddComment(L"*");
        candidates.push_back(pit);
        return;
    }
}

VCheckRich::VCheckRich(std::int32_t side) : side(side)
{
    if (DebugOptionValue<debugtags::SYMMETRIC_RICH>())
        corrector = boost::make_shared<VRichCorrectorDefault>();
    else if (NormDetectOptions().IsInstruction617())
        corrector = boost::make_shared<VRichPalet>();
    else
        corrector = boost::make_shared<VRichCorrectionTable>();
}

VCheckRich::~VCheckRich() { ReportUnprocessedData(L"VCheckRich"); }

void VCheckRich::Put(const VHalfWave& halfWave)
{
    const double length = RoundedLength(halfWave.GetLength());
    if (length > 30 || ReachesNoDegree(halfWave, VDegreeNorm::RICH))
        return;
    const VWave wave(halfWave);
    const bool under436 = NormDetectOptions().IsInstruction436();
    if (under436 && wave.IsFlatAroundMiddle(8.0, 3.0))
        return;
    const std::uint64_t planPoints =
        CheckedCurrentSituation().GetWorkPlanZeroLine().CountPointsInRange(wave.GetCoordinateInterval(), planCursor);
    if (planPoints > 1)
        return;
    const bool split = under436 && length > 20 && wave.IsCoveredBySamples() && wave.IsAllValid();
    // The whole half-wave's count of plan points is the one just taken; its ends count their own.
    CheckWholeOrEnds(
        wave, split, LONG_END_PART,
        [this, planPoints](const auto& w, auto& c, bool m) {
            CheckWave(w, c, m, m ? std::nullopt : std::optional<std::uint64_t>(planPoints));
        },
        candidates, outputQueue);
}

void VCheckRich::CheckWave(const VWave& wave, VOverstepSeries& candidates, bool marked,
                           std::optional<std::uint64_t> planPoints) const
{
    const double length = std::max(Round(2 * wave.GetLength()), 1.0);
    if (length > (NormDetectOptions().IsInstruction436() ? 60 : 40))
        return;
    const VSituation& situation = CheckedCurrentSituation();
    const std::optional<double> value =
        ValueFromZeroLine(wave, situation.GetWorkPlanZeroLine(),
                          DebugOptionValue<debugtags::RICH_OVERSTEP_RANGE_EXPAND_VALUE>(), planCursor, planPoints);
    if (!value)
        return;
    // The norm does not depend on the radius or the empty-freight restriction: the overstep
    // looks them up itself, for the half-waves that reach a degree.
    const VSpeeds speeds = situation.GetSpeeds(wave.GetMiddleCoordinate());
    const VConditionSpeeds normSpeeds(speeds);
    // A corrector that ignores the degree corrects the value once for all of them.
    const bool perDegree = corrector->DependsOnDegree();
    const double anyDegree = perDegree ? 0 : corrector->Correct(1, speeds, *value, length);
    // A value corrected for each degree has no one value to stop the search at.
    const std::int64_t highest =
        perDegree ? 4 : HighestReachableDegree<VRichCondition>(
                                AreNormDegreesOrdered(VDegreeNorm::RICH, normSpeeds.tables), 1, 4, normSpeeds,
                                anyDegree, length);
    for (std::int64_t degree = highest; degree >= 1; --degree)
    {
        const std::uint64_t each = static_cast<std::uint64_t>(degree);
        const double corrected =
            perDegree ? corrector->CorrectWithKey(each, speeds, normSpeeds.key, *value, length) : anyDegree;
        if (!VRichCondition(degree, normSpeeds).Test(corrected, length) || !wave.IsAllValid())
            continue;
        const auto rich = boost::make_shared<VRichOverstep>(wave, corrected, length, side, each, situation);
        if (!CheckSide(*rich))
            continue;
        if (marked)
            rich->AddComment(L"*");
        candidates.push_back(rich);
        return;
    }
}

bool VCheckRich::CheckSide(const VBasicOverstep& overstep) const
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = overstep.GetAbsCoord();
    const auto byThread = [&] {
        if (situation.GetRichSide(x) == side)
            return true;
        if (situation.IsOnPlanCurve(x))
            return false;
        return overstep.HasRestriction();
    };
    if (NormDetectOptions().IsInstruction617())
        return byThread();

    const VInterval range = overstep.GetRange();
    const double threshold = IsOptionYes(L"ENABLE_RST_SIDEWAY_DETECTION") ? 0
                             : situation.FindSwitch1to22(range).first     ? 1500
                                                                          : 1000;
    if (situation.FindSwitchOnSide(range, side, true).first)
        return situation.GetZeroLineRadius(x) > threshold && IsOptionYes(L"ENABLE_RST_BOTH_SIDES_DETECTION");
    if (situation.FindSwitchNotOnSide(range, side, true).first)
        return situation.GetZeroLineRadius(x) > threshold;
    return byThread();
}

VCheckDistortion::~VCheckDistortion() { ReportUnprocessedData(L"VCheckDistortion"); }

void VCheckDistortion::Put(const VHalfWave& halfWave)
{
    const double length = RoundedLength(halfWave.GetLength());
    const bool under436 = NormDetectOptions().IsInstruction436();
    if (length > (under436 ? 30 : 20) || ReachesNoDegree(halfWave, VDegreeNorm::DISTORTION))
        return;
    const VWave wave(halfWave);
    const bool split = under436 && length > 20 && wave.IsCoveredBySamples();
    CheckWholeOrEnds(
        wave, split, LONG_END_PART, [this](const auto& w, auto& c, bool m) { CheckWave(w, c, m); }, candidates,
        outputQueue);
}

void VCheckDistortion::CheckWave(const VWave& wave, VOverstepSeries& candidates,
                                 bool marked) const
{
    const VSituation& situation = CheckedCurrentSituation();
    const std::optional<double> value =
        ValueFromZeroLine(wave, situation.GetWorkLevelZeroLine(),
                          DebugOptionValue<debugtags::DISTORTION_OVERSTEP_RANGE_EXPAND_VALUE>(), levelCursor);
    if (!value)
        return;
    const double length = RoundedLength(wave.GetLength());
    // The norm does not depend on the empty-freight restriction: the overstep looks it up itself.
    const VConditionSpeeds normSpeeds(situation.GetSpeeds(wave.GetMiddleCoordinate()));
    const std::int64_t highest =
        HighestReachableDegree<VDistortionCondition>(
        AreNormDegreesOrdered(VDegreeNorm::DISTORTION, normSpeeds.tables), 1, 4, normSpeeds, *value, length);
    for (std::int64_t degree = highest; degree >= 1; --degree)
    {
        if (!VDistortionCondition(degree, normSpeeds).Test(*value, length) || !wave.IsAllValid())
            continue;
        const auto distortion = boost::make_shared<VDistortionOverstep>(wave, *value, length,
                                                                        static_cast<std::uint64_t>(degree), situation);
        if (marked)
            distortion->AddComment(L"*");
        candidates.push_back(distortion);
        return;
    }
}
