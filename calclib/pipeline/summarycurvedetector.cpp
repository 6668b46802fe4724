#include "calclib/pipeline/summarycurvedetector.h"

#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "calclib/assembly/curvecalc.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/pipeline/diffwidthdetector.h"
#include "calclib/pipeline/level150detector.h"
#include "calclib/pipeline/otvodwidthdetectors.h"
#include "calclib/pipeline/passportleveldetectors.h"
#include "calclib/situation/situation.h"
#include "t6flib/coords/waycoord.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VZoneList = std::vector<VCurveCalc>;

// The window of the least-squares gauge slope of the transition gauge check, m.
constexpr double TRANSITION_GAUGE_WINDOW = 25.0;

// Zero-line segment types.
constexpr std::int32_t SEGMENT_STRAIGHT = 1;
constexpr std::int32_t SEGMENT_TO_STRAIGHT = 2;
constexpr std::int32_t SEGMENT_CIRCULAR = 3;
constexpr std::int32_t SEGMENT_BETWEEN_CURVES = 4;

bool IsYes(const wchar_t* key) { return DetectOptions().GetOption(key).IsYes(); }

// [min, max] of the first and last coordinates.
VInterval ClosedRange(double first, double last)
{
    return VInterval(std::min(first, last), std::max(first, last), true, true);
}

VInterval ZoneRange(const VCurveCalc& zone)
{
    return ClosedRange(zone.Front().GetCoordinate(), zone.Back().GetCoordinate());
}

// "km:m - km:m" texts of the section's ends, the smaller coordinate first.
std::wstring SectionText(const wchar_t* pattern, const VInterval& range, const VSituation& situation)
{
    return (boost::wformat(pattern) % WayCoordToString(situation.GetRealCoord(range.lower)) %
            WayCoordToString(situation.GetRealCoord(range.upper)))
        .str();
}

// A zone that gathers the consecutive points that belong to it, by their places in the section's
// list of samples; a point that does not closes it.
class VZoneBuilder
{
public:
    void Take(bool belongs, std::size_t index)
    {
        if (!belongs)
        {
            Close();
            return;
        }
        if (count == 0)
            first = index;
        ++count;
    }
    void Close()
    {
        if (count > 0)
            closed.emplace_back(first, count);
        count = 0;
    }
    // The closed zones, each reading its samples in place.
    VZoneList TakeClosed(const std::shared_ptr<const VCurveCalc::VSamples>& samples) const
    {
        VZoneList zones;
        zones.reserve(closed.size());
        for (const auto& [begin, size] : closed)
            zones.emplace_back(samples, begin, size);
        return zones;
    }

private:
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<std::pair<std::size_t, std::size_t>> closed;
};

struct VSectionZones
{
    VZoneList planCircular;
    VZoneList levelFlat;
    VZoneList levelTransition;
    VZoneList mismatch;
    VCurveCalc whole;
};

// The output of a detector dropped unread: the section it served is not judged.
template <class Detector>
void DropOversteps(Detector& detector)
{
    while (!detector.Empty())
        detector.Pop();
}

// The primary detectors every frame of the section goes through, as the frame joins it.
class VSectionDetectors
{
public:
    explicit VSectionDetectors(bool withDiffWidth)
    {
        if (withDiffWidth)
            diffWidth.emplace();
    }
    VSectionDetectors(const VSectionDetectors&) = delete;
    VSectionDetectors& operator=(const VSectionDetectors&) = delete;
    // Their oversteps are dropped unread, as those of a section that is not judged.
    ~VSectionDetectors()
    {
        DropOversteps(passportLevel);
        DropOversteps(level150);
        DropOversteps(reverseLevel);
        DropOversteps(transitionGauge);
        if (diffWidth)
            DropOversteps(*diffWidth);
    }

    void Put(const boost::shared_ptr<VLiveParameter>& frame)
    {
        passportLevel.Put(frame);
        level150.Put(frame);
        reverseLevel.Put(frame);
        transitionGauge.Put(frame);
        if (diffWidth)
            diffWidth->Put(frame);
    }

    VPassportLevelOverstepDetector passportLevel;
    VLevel150OverstepDetector level150;
    VReverseLevelOverstepDetector reverseLevel;
    VTransitionWidthOverstepDetector transitionGauge{TRANSITION_GAUGE_WINDOW};
    std::optional<VDiffWidthOverstepDetector> diffWidth;
};

// What a section gathers from its frames for the checks: the curve samples of the whole section,
// the zones cut out of them and the primary detectors.
class VSectionChecks
{
public:
    explicit VSectionChecks(bool withDiffWidth) : detectors(withDiffWidth) {}

    // The frame's sample joins the zones it belongs to, the frame goes through the detectors.
    void Add(const boost::shared_ptr<VLiveParameter>& frame, std::int32_t sign, std::int32_t planSign,
             std::int32_t levelSign, const VSituation& situation)
    {
        const double x = frame->absCoord;
        const std::int32_t plan = situation.GetPlanSegmentType(x);
        const std::int32_t level = situation.GetLevelSegmentType(x);
        whole.Push(*frame);
        planCircular.Take(plan == SEGMENT_CIRCULAR && planSign == sign, index);
        levelFlat.Take((level == SEGMENT_CIRCULAR && levelSign == sign) || level == SEGMENT_STRAIGHT, index);
        levelTransition.Take((level == SEGMENT_TO_STRAIGHT || level == SEGMENT_BETWEEN_CURVES) && levelSign == sign,
                             index);
        mismatch.Take((plan == SEGMENT_TO_STRAIGHT || level == SEGMENT_TO_STRAIGHT) &&
                          (plan != level || planSign != levelSign),
                      index);
        detectors.Put(frame);
        ++index;
    }

    // The zones of the section; open circular and flat zones at its end are dropped.
    VSectionZones TakeZones()
    {
        VSectionZones zones;
        levelTransition.Close();
        mismatch.Close();
        const std::shared_ptr<const VCurveCalc::VSamples> samples = whole.Share();
        zones.planCircular = planCircular.TakeClosed(samples);
        zones.levelFlat = levelFlat.TakeClosed(samples);
        zones.levelTransition = levelTransition.TakeClosed(samples);
        zones.mismatch = mismatch.TakeClosed(samples);
        zones.whole = std::move(whole);
        return zones;
    }

    VSectionDetectors detectors;

private:
    VCurveCalc whole;
    VZoneBuilder planCircular, levelFlat, levelTransition, mismatch;
    std::size_t index = 0;
};

// The detector flushed; its oversteps in order.
template <class Detector>
std::vector<VOverstepPtr> TakeOversteps(Detector& detector)
{
    detector.Flush();
    std::vector<VOverstepPtr> found;
    for (; !detector.Empty(); detector.Pop())
        found.push_back(detector.Front());
    return found;
}

// The first average-acceleration overstep of the list that overlaps the horizontal one and
// restricts the kind to its speed or lower.
bool CoveredByAverage(const VOverstepSeries& summary, const VBasicOverstep& horizontal, VSpeedCategory kind)
{
    const std::int32_t speed = horizontal.GetRestriction().GetSpeed(kind);
    return std::any_of(summary.begin(), summary.end(), [&](const VOverstepPtr& o) {
        return o->GetCode() == VAnpAverageOverstep::TYPE && o->Intersects(horizontal) &&
               o->GetRestriction().GetSpeed(kind) <= speed;
    });
}

} // namespace

// The frames of one section as they join: their range, whether any of them lies on a crossover's
// side track, and what the checks read from them. A section on a side track is not judged, so it
// gathers nothing more for the checks.
class VSummaryCurveOverstepDetector::VSection
{
public:
    explicit VSection(std::int32_t sign) : sign(sign) {}

    void Add(const boost::shared_ptr<VLiveParameter>& frame, std::int32_t planSign, std::int32_t levelSign,
             const VSituation& situation)
    {
        const double x = frame->absCoord;
        if (empty)
        {
            first = x;
            checks.emplace(IsYes(L"APPLY_DIFF_WIDTH_OVERSTEPS"));
            empty = false;
        }
        last = x;
        if (frame->onCrossover != 0)
        {
            onCrossover = true;
            checks.reset();
        }
        if (checks)
            checks->Add(frame, sign, planSign, levelSign, situation);
    }
    void Clear()
    {
        empty = true;
        onCrossover = false;
        checks.reset();
    }

    bool Empty() const { return empty; }
    // [min, max] of the first and last frame's coordinates.
    VInterval Range() const { return ClosedRange(first, last); }
    bool OnCrossover() const { return onCrossover; }
    // What the checks read, of a section that is neither empty nor on a side track.
    VSectionChecks& Checks() { return *checks; }

private:
    std::int32_t sign;
    bool empty = true;
    double first = 0;
    double last = 0;
    bool onCrossover = false;
    std::optional<VSectionChecks> checks;
};

VSummaryCurveOverstepDetector::VSummaryCurveOverstepDetector()
    : leftSection(std::make_unique<VSection>(-1)), rightSection(std::make_unique<VSection>(1))
{
}

VSummaryCurveOverstepDetector::~VSummaryCurveOverstepDetector() = default;

void VSummaryCurveOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const double x = frame->absCoord;
    const std::int32_t planSign = situation.GetCurveSign(x);
    const std::int32_t levelSign = situation.GetLevelCurveSign(x);
    if (planSign == -1 || levelSign == -1)
        leftSection->Add(frame, planSign, levelSign, situation);
    else
        Evaluate(*leftSection);
    if (planSign == 1 || levelSign == 1)
        rightSection->Add(frame, planSign, levelSign, situation);
    else
        Evaluate(*rightSection);
}

void VSummaryCurveOverstepDetector::End()
{
    for (VSection* section : {leftSection.get(), rightSection.get()})
    {
        if (section->Empty())
            continue;
        const VSituation& situation = CheckedCurrentSituation();
        const VInterval range = section->Range();
        if (situation.CountWorkPlanPoints(range) >= 2)
            Evaluate(*section);
        else
        {
            // The last curve of the trip would lose every check without a trace.
            VLogStream(LOG_LEVEL_WARN) << SectionText(
                L"Кривая в конце поездки не оценена: на ней меньше двух точек нулевой линии плана. (%1% - %2%)",
                range, situation);
            section->Clear();
        }
    }
}

void VSummaryCurveOverstepDetector::Evaluate(VSection& section)
{
    if (section.Empty())
        return;
    const VSituation& situation = CheckedCurrentSituation();
    const VInterval range = section.Range();
    if (section.OnCrossover())
    {
        VLogStream(LOG_LEVEL_DEBUG) << SectionText(L"Кривая на боковом пути. Оценка не производится. (%1% - %2%)",
                                                   range, situation);
        section.Clear();
        return;
    }
    const std::set<VSpeedCategory> kinds = situation.GetSetCategories(range.lower, range.upper);
    VSectionChecks& checks = section.Checks();
    VSectionDetectors& detectors = checks.detectors;
    const VSectionZones zones = checks.TakeZones();
    VOverstepSeries summary;
    const auto emit = [this](const VOverstepPtr& overstep) { outputQueue.push_back(overstep); };

    // Average unbalanced acceleration per circular part; the restricting ones make a group.
    for (const VCurveCalc& zone : zones.planCircular)
    {
        if (zone.IsOnSwitch(situation))
            continue;
        VOverstepSeries restricting;
        for (VSpeedCategory kind : kinds)
        {
            const auto overstep = boost::make_shared<VAnpAverageOverstep>(zone, kind, situation);
            if (overstep->HasRestriction())
            {
                restricting.push_back(overstep);
                summary.push_back(overstep);
            }
            if (overstep->HasRestriction() || overstep->IsCloseToUnsafe())
                emit(overstep);
        }
        if (!restricting.empty())
            summary.push_back(boost::make_shared<VAnpAverageGroupOverstep>(restricting, situation));
    }

    // Elevation ramps.
    for (const VCurveCalc& zone : zones.levelTransition)
        for (VSpeedCategory kind : kinds)
        {
            const auto overstep = boost::make_shared<VTapOverstep>(zone, kind, situation);
            if (overstep->HasRestriction())
            {
                summary.push_back(overstep);
                emit(overstep);
            }
        }

    // Elevation ramps that do not lie where the plan ramps.
    if (IsYes(L"DETECT_TAP_MISMATCH"))
        for (const VCurveCalc& zone : zones.mismatch)
        {
            const double middle = zone.GetMiddleCoord();
            const std::int32_t plan = situation.GetPlanSegmentType(middle);
            if (situation.GetLevelSegmentType(middle) != SEGMENT_TO_STRAIGHT ||
                (plan != SEGMENT_CIRCULAR && plan != SEGMENT_STRAIGHT))
                continue;
            for (VSpeedCategory kind : kinds)
                if (VTapMismatchCondition().Test(zone.GetModelAnpRange(kind, situation), zone.GetLength()))
                    emit(boost::make_shared<VTapMismatchOverstep>(zone, kind, situation));
        }

    // Local unbalanced acceleration and its rate of change.
    const bool showExcluded = IsYes(L"SHOW_EXCLUDED_ANP_HORIZONTAL");
    const std::vector<VSpeedCategory> kindList(kinds.begin(), kinds.end());
    const std::vector<VCurveCalc::VAnpRuns> anpRuns = zones.whole.FindAnpAndPsiExcesses(kindList, situation);
    for (std::size_t k = 0; k < kindList.size(); ++k)
    {
        const VSpeedCategory kind = kindList[k];
        const VCurveCalc::VAnpRuns& runs = anpRuns[k];
        for (const auto& run : runs.horizontal)
        {
            const auto overstep = boost::make_shared<VAnpHorizontalOverstep>(run, zones.whole, kind, situation);
            if (overstep->HasRestriction() && !CoveredByAverage(summary, *overstep, kind))
            {
                summary.push_back(overstep);
                emit(overstep);
            }
            else if (showExcluded)
            {
                overstep->MarkCloseToUnsafe(true);
                emit(overstep);
            }
        }
        for (const auto& run : runs.psi)
        {
            const auto overstep = boost::make_shared<VPsiOverstep>(run, zones.whole, kind, situation);
            if (overstep->HasRestriction())
            {
                summary.push_back(overstep);
                emit(overstep);
            }
        }
    }

    // Elevation against the passport; the unsafe ones count in the summary.
    for (const VOverstepPtr& overstep : TakeOversteps(detectors.passportLevel))
    {
        emit(overstep);
        if (overstep->GetSeverity() == 3)
            summary.push_back(overstep);
    }
    for (const VOverstepPtr& overstep : TakeOversteps(detectors.level150))
        emit(overstep);
    const std::vector<VOverstepPtr> reverse = TakeOversteps(detectors.reverseLevel);
    if (!reverse.empty())
        emit(GetWorstOverstep(VOverstepSeries(reverse.begin(), reverse.end())));
    for (const VOverstepPtr& overstep : TakeOversteps(detectors.transitionGauge))
        emit(overstep);

    // One summary per kilometre (administrative section) of the curve.
    if (!summary.empty())
    {
        std::stable_sort(summary.begin(), summary.end(), [](const VOverstepPtr& a, const VOverstepPtr& b) {
            return a->GetAbsCoord() < b->GetAbsCoord();
        });
        VOverstepSeries group;
        std::uint64_t groupIndex = 0;
        for (const VOverstepPtr& overstep : summary)
        {
            const std::uint64_t index = situation.GetAdminIndex(overstep->GetAbsCoord());
            if (!group.empty() && index != groupIndex)
            {
                emit(boost::make_shared<VSummaryCurveOverstep>(group, situation));
                group.clear();
            }
            groupIndex = index;
            group.push_back(overstep);
        }
        emit(boost::make_shared<VSummaryCurveOverstep>(group, situation));
    }

    // The measured radius and elevation of each circular part.
    for (const VCurveCalc& plan : zones.planCircular)
    {
        const VInterval planRange = ZoneRange(plan);
        bool withFlat = false;
        for (const VCurveCalc& flat : zones.levelFlat)
            if (ZoneRange(flat).Intersects(planRange))
            {
                emit(boost::make_shared<VCurveInfoOverstep>(plan, flat, situation));
                withFlat = true;
            }
        if (withFlat)
            continue;
        const auto transition =
            std::find_if(zones.levelTransition.begin(), zones.levelTransition.end(),
                         [&](const VCurveCalc& zone) { return ZoneRange(zone).Intersects(planRange); });
        if (transition != zones.levelTransition.end())
            emit(boost::make_shared<VCurveInfoOverstep>(plan, *transition, situation));
        else
            emit(boost::make_shared<VCurveInfoOverstep>(plan, situation));
    }

    for (const VOverstepPtr& overstep : zones.whole.GetWearOversteps(situation))
        emit(overstep);

    if (detectors.diffWidth)
        for (const VOverstepPtr& overstep : TakeOversteps(*detectors.diffWidth))
            emit(overstep);
    section.Clear();
}
