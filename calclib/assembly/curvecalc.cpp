#include "calclib/assembly/curvecalc.h"

#include "calclib/assembly/anpwindow.h"
#include "calclib/derived/speedbase.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/overstepseverity.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/situation/situation.h"

#include "baselib/math/interval.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/rangecondition.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A zone touching a switch counts as on it only when shorter than this.
constexpr double SWITCH_ZONE_LENGTH = 30;
// How far beyond its ends a zone looks for a switch.
constexpr double SWITCH_ZONE_MARGIN = 10;
// Shorter runs of the acceleration searches are dropped.
constexpr double MIN_ANP_RUN_LENGTH = 10;
// Side wear above this (mm) is close to the limit.
constexpr double WEAR_NEAR_LIMIT = 15;
// Under "УТН-436/р" only longer runs of wear above 15 mm are reported.
constexpr double WEAR_NEAR_LIMIT_LENGTH_436 = 5;
// The wear degree that restricts speed, and the one of every wear above the norm.
constexpr std::int64_t WEAR_RESTRICTING_DEGREE = 4;
constexpr std::int64_t WEAR_ANY_DEGREE = 0;

// Takes every run the finder completed, after closing the open one.
VCurveCalc::VExcessList TakeRuns(VFindExcess& finder, double minLength)
{
    finder.Flush();
    VCurveCalc::VExcessList runs;
    for (; finder.Ready(); finder.Pop())
        if (finder.Front()->GetLength() >= minLength)
            runs.push_back(finder.Front());
    return runs;
}

// The sample of a point's channel at the point's coordinate with another value, keeping the frame
// data of the channel.
VPoint ZoneSample(const VPoint& channel, double x, double value, bool corrupt)
{
    VPoint sample = channel;
    sample.coordinate = x;
    sample.value = value;
    sample.corrupt = corrupt;
    return sample;
}

bool IsDetectOptionYes(const wchar_t* key)
{
    return DetectOptions().GetOption(key).IsYes();
}

} // namespace

void VCurveCalc::Push(const VLiveParameter& frame)
{
    VCurveSample point;
    VAnpWindow::BuildRecord(point, frame);
    PushPoint(point);
}

VCurveCalc::VCurveCalc(std::shared_ptr<const VSamples> samples, std::size_t first, std::size_t count)
    : shared(std::move(samples)), first(first), count(count)
{
    if (!shared || first > shared->size() || count > shared->size() - first)
        throw OUT_OF_BOUNDS_ERROR;
    curvatureTotalValid = false;
}

void VCurveCalc::PushPoint(const VCurveSample& point)
{
    if (shared)
    {
        // The shared points' total, before they become the zone's own.
        curvatureTotal = GetCurvatureTotal();
        owned.assign(begin(), end());
        shared.reset();
    }
    owned.push_back(point);
    curvatureTotal += point.GetRawCurvature().value;
    onSwitchValid = false;
}

void VCurveCalc::Clear()
{
    owned.clear();
    shared.reset();
    curvatureTotal = 0;
    curvatureTotalValid = true;
    onSwitchValid = false;
}

std::shared_ptr<const VCurveCalc::VSamples> VCurveCalc::Share()
{
    // A zone over part of a list shares a list of its own samples.
    if (shared && (first != 0 || count != shared->size()))
    {
        owned.assign(begin(), end());
        shared.reset();
    }
    if (!shared)
    {
        count = owned.size();
        first = 0;
        shared = std::make_shared<const VSamples>(std::move(owned));
        owned.clear();
    }
    return shared;
}

double VCurveCalc::GetMeanCurvature() const
{
    return Empty() ? 0.0 : GetCurvatureTotal() / static_cast<double>(Size());
}

double VCurveCalc::GetCurvatureTotal() const
{
    if (!curvatureTotalValid)
    {
        double total = 0;
        for (const VCurveSample& point : *this)
            total += point.GetRawCurvature().value;
        curvatureTotal = total;
        curvatureTotalValid = true;
    }
    return curvatureTotal;
}

double VCurveCalc::GetLength() const
{
    return Empty() ? 0.0 : std::fabs(Front().GetCoordinate() - Back().GetCoordinate());
}

bool VCurveCalc::IsOnSwitch(const VSituation& situation) const
{
    if (onSwitchValid)
        return onSwitch;
    const double first = Front().GetCoordinate();
    const double last = Back().GetCoordinate();
    const VInterval range(std::min(first, last) - SWITCH_ZONE_MARGIN, std::max(first, last) + SWITCH_ZONE_MARGIN,
                          true, true);
    onSwitch = situation.IsOnSwitch(range).first && GetLength() < SWITCH_ZONE_LENGTH;
    onSwitchValid = true;
    return onSwitch;
}

std::int32_t VCurveCalc::GetSpeed(double x, VSpeedCategory category, const VSituation& situation)
{
    return GetAnpSpeed(x, category, situation);
}

double VCurveCalc::GetModelAnpRange(VSpeedCategory category, const VSituation& situation) const
{
    const std::int32_t speed = GetSectionSpeeds(*this, situation).GetSpeed(category);
    // A category without a speed here runs no train whose acceleration could be rated.
    if (!IsSpeedSet(speed))
        return 0;
    std::vector<double> anps;
    for (const VCurveSample& point : *this)
    {
        if (!IsUsableSample(point, category))
            continue;
        const double x = point.GetCoordinate();
        anps.push_back(std::fabs(CalcAnp(speed, RichToCurvature(situation.GetPlanZeroLine(x)),
                                         situation.GetWorkLevelNorm(x))));
    }
    if (anps.empty())
        return 0;
    const auto [low, high] = std::minmax_element(anps.begin(), anps.end());
    return RoundTo(*high - *low, 2);
}

VCurveCalc::VExcessList VCurveCalc::FindAnpHorizontalExcesses(VSpeedCategory category,
                                                              const VSituation& situation) const
{
    return FindAnpRuns({category}, situation, true, false).front().horizontal;
}

VCurveCalc::VExcessList VCurveCalc::FindPsiExcesses(VSpeedCategory category, const VSituation& situation) const
{
    return FindAnpRuns({category}, situation, false, true).front().psi;
}

std::vector<VCurveCalc::VAnpRuns> VCurveCalc::FindAnpAndPsiExcesses(const std::vector<VSpeedCategory>& categories,
                                                                    const VSituation& situation) const
{
    return FindAnpRuns(categories, situation, true, true);
}

std::vector<VCurveCalc::VAnpRuns> VCurveCalc::FindAnpRuns(const std::vector<VSpeedCategory>& categories,
                                                          const VSituation& situation, bool horizontal,
                                                          bool psi) const
{
    // The points by ascending coordinate, for the searches of the psi base's ends.
    std::vector<const VCurveSample*> ascending;
    std::vector<double> coordinates;
    if (psi)
    {
        ascending.reserve(Size());
        for (const VCurveSample& point : *this)
            ascending.push_back(&point);
        if (!Empty() && Front().GetCoordinate() >= Back().GetCoordinate())
            std::reverse(ascending.begin(), ascending.end());
        coordinates.reserve(ascending.size());
        for (const VCurveSample* point : ascending)
            coordinates.push_back(point->GetCoordinate());
    }
    // The ends of consecutive bases lie close together: on sorted coordinates a search walks on
    // from where the last one ended and finds what the binary search finds, without its scattered
    // reads of a long curve's samples. Unsorted ones keep the binary search.
    const bool sorted = std::none_of(coordinates.begin(), coordinates.end(), [](double x) { return std::isnan(x); }) &&
                        std::is_sorted(coordinates.begin(), coordinates.end());
    const std::size_t n = coordinates.size();
    // The first coordinate not below x (lower bound) from where the last search of the same end
    // ended.
    const auto lowerBound = [&](std::size_t& low, double x) {
        if (!sorted)
            return static_cast<std::size_t>(std::lower_bound(coordinates.begin(), coordinates.end(), x) -
                                            coordinates.begin());
        while (low > 0 && coordinates[low - 1] >= x)
            --low;
        while (low < n && coordinates[low] < x)
            ++low;
        return low;
    };
    // The first coordinate above x (upper bound), likewise.
    const auto upperBound = [&](std::size_t& high, double x) {
        if (!sorted)
            return static_cast<std::size_t>(std::upper_bound(coordinates.begin(), coordinates.end(), x) -
                                            coordinates.begin());
        while (high > 0 && coordinates[high - 1] > x)
            --high;
        while (high < n && coordinates[high] <= x)
            ++high;
        return high;
    };

    // The searches of one category.
    struct VSearch
    {
        VSpeedCategory category;
        std::size_t low = 0;
        std::size_t high = 0;
        VFindExcess horizontal;
        VFindExcess psi;
    };
    std::vector<VSearch> searches(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i)
        searches[i].category = categories[i];
    const double direction = horizontal ? GetCurveSign(*this) : 0;
    const PSI_BASE base;
    // The searches of every category share one walk over the points.
    for (const VCurveSample& point : *this)
    {
        const double x = point.GetCoordinate();
        for (VSearch& search : searches)
        {
            const VSpeedCategory category = search.category;
            const std::int32_t speed = GetSpeed(x, category, situation);
            // Corrupt points are left out without ending the run around them.
            if (horizontal && IsSpeedSet(speed) && IsUsableSample(point, category))
            {
                const double anp = RoundTo(GetSampleAnp(point, category, speed) * direction, 2);
                search.horizontal.Put(ZoneSample(point.GetSpeedCurvature(), x, anp, false),
                                      VAnpHorizontalCondition(category, situation.GetZeroLineRadius(x)));
            }
            if (!psi)
                continue;
            // The points less than half a base from either end give no sample.
            const double half = base.GetValue(speed) / 2;
            const std::size_t a = lowerBound(search.low, x - half);
            const std::size_t b = upperBound(search.high, x + half);
            if (a == n || b == n)
                continue;
            const VCurveSample& first = *ascending[a];
            const VCurveSample& second = *ascending[b];
            if (!IsUsableSample(first, category) || !IsUsableSample(second, category))
                continue;
            const double rate =
                CalcPsi(speed, GetSampleAnp(first, category, speed), GetSampleAnp(second, category, speed),
                        first.GetCoordinate(), second.GetCoordinate());
            search.psi.Put(ZoneSample(point.GetSpeedCurvature(), x, RoundTo(std::fabs(rate), 2), false),
                           VPsiCondition(category));
        }
    }
    // A run still open at the zone's last point is an exceedance too.
    std::vector<VAnpRuns> runs(searches.size());
    for (std::size_t i = 0; i < searches.size(); ++i)
    {
        if (horizontal)
            runs[i].horizontal = TakeRuns(searches[i].horizontal, MIN_ANP_RUN_LENGTH);
        if (psi)
            runs[i].psi = TakeRuns(searches[i].psi, MIN_ANP_RUN_LENGTH);
    }
    return runs;
}

std::vector<VCurveCalc::VExcessList> VCurveCalc::FindWearRuns(const VSituation& situation,
                                                              const std::vector<VWearSearch>& searches) const
{
    std::vector<VFindExcess> finders(searches.size());
    const VRangeCondition above15(VInterval(WEAR_NEAR_LIMIT, DBL_MAX, false, true), VInterval(0, DBL_MAX, true, true));
    // The searches share one walk over the samples: a long curve's samples no longer stay in the
    // cache from one walk to the next.
    for (const VCurveSample& point : *this)
    {
        const double x = point.GetCoordinate();
        const VPoint side = point.GetSideWear();
        const VPoint profile = point.GetProfileWear();
        std::optional<VSpeeds> speeds;
        double radius = 0;
        std::int32_t railsType = 0;
        for (std::size_t i = 0; i < searches.size(); ++i)
        {
            const VWearSearch& search = searches[i];
            const VPoint& wear = search.summary ? profile : side;
            // A corrupt wear sample is no wear: it ends the run.
            if (wear.corrupt)
            {
                finders[i].Flush();
                continue;
            }
            const VPoint sample = ZoneSample(wear, x, Round(wear.value), false);
            if (!search.degree)
            {
                finders[i].Put(sample, above15);
                continue;
            }
            if (!speeds)
            {
                speeds = situation.GetPkSpeeds(x);
                radius = situation.GetRadius(x);
                railsType = situation.GetRailsType(x);
            }
            finders[i].Put(sample, VWearCondition(*search.degree, *speeds, radius, railsType));
        }
    }
    std::vector<VExcessList> runs;
    runs.reserve(finders.size());
    for (VFindExcess& finder : finders)
        runs.push_back(TakeRuns(finder, 0));
    return runs;
}

VCurveCalc::VExcessList VCurveCalc::FindWearExcesses(const VSituation& situation, std::int64_t degree) const
{
    return FindWearRuns(situation, {{false, degree}}).front();
}

VCurveCalc::VExcessList VCurveCalc::FindSummaryWearExcesses(const VSituation& situation, std::int64_t degree) const
{
    return FindWearRuns(situation, {{true, degree}}).front();
}

VCurveCalc::VExcessList VCurveCalc::FindWearOver15Excesses(const VSituation& situation) const
{
    return FindWearRuns(situation, {{false, std::nullopt}}).front();
}

VCurveCalc::VOverstepList VCurveCalc::GetWearOversteps(const VSituation& situation) const
{
    VOverstepList candidates;
    const auto addRuns = [&](const VExcessList& runs, const wchar_t* comment) {
        for (const boost::shared_ptr<VExcess>& run : runs)
        {
            candidates.push_back(boost::make_shared<VWearOverstep>(*run, 0, situation));
            if (comment != nullptr)
                candidates.back()->AddComment(comment);
        }
    };
    std::vector<VWearSearch> searches{{false, WEAR_RESTRICTING_DEGREE}, {false, WEAR_ANY_DEGREE}};
    const bool summary = IsDetectOptionYes(L"FORCE_SUMMARY_WEAR");
    if (summary)
    {
        searches.push_back({true, WEAR_RESTRICTING_DEGREE});
        searches.push_back({true, WEAR_ANY_DEGREE});
    }
    const bool over15 = IsDetectOptionYes(L"SHOW_WEAR_OVER_15MM");
    if (over15)
        searches.push_back({false, std::nullopt});
    const std::vector<VExcessList> runs = FindWearRuns(situation, searches);
    addRuns(runs[0], nullptr);
    addRuns(runs[1], nullptr);
    if (summary)
    {
        addRuns(runs[2], L"сумм.");
        addRuns(runs[3], L"сумм.");
    }
    if (over15)
    {
        const double minLength = DetectOptions().IsInstruction436() ? WEAR_NEAR_LIMIT_LENGTH_436 : 0;
        for (const boost::shared_ptr<VExcess>& run : runs.back())
        {
            auto overstep = boost::make_shared<VWearOverstep>(*run, 0, situation);
            if (overstep->GetLength() > minLength)
                candidates.push_back(overstep);
        }
    }

    // The worst first; a candidate overlapping one already chosen is dropped.
    const VOverstepSeverityLess less;
    VOverstepList selected;
    VOverstepList result;
    while (!candidates.empty())
    {
        auto worst = candidates.begin();
        for (auto it = std::next(worst); it != candidates.end(); ++it)
            if (less(*worst, *it))
                worst = it;
        const auto overlaps = [&](const boost::shared_ptr<VBasicOverstep>& chosen) {
            return chosen->Intersects(**worst);
        };
        if (std::none_of(selected.begin(), selected.end(), overlaps))
        {
            selected.push_back(*worst);
            result.push_back(*worst);
        }
        candidates.erase(worst);
    }

    // One summary per kilometre of the chosen oversteps that restrict speed.
    const auto adminIndex = [&](const boost::shared_ptr<VBasicOverstep>& o) {
        return situation.GetAdminIndex(o->GetAbsCoord());
    };
    std::stable_sort(selected.begin(), selected.end(),
                     [&](const auto& a, const auto& b) { return adminIndex(a) < adminIndex(b); });
    for (auto group = selected.begin(); group != selected.end();)
    {
        const std::uint64_t index = adminIndex(*group);
        const auto groupEnd =
            std::find_if(group, selected.end(), [&](const auto& o) { return adminIndex(o) != index; });
        VOverstepSeries restricting;
        std::copy_if(group, groupEnd, std::back_inserter(restricting),
                     [](const auto& o) { return o->HasRestriction(); });
        std::stable_sort(restricting.begin(), restricting.end(),
                         [](const auto& a, const auto& b) { return a->GetAbsCoord() < b->GetAbsCoord(); });
        if (!restricting.empty())
            result.push_back(boost::make_shared<VSummaryWearOverstep>(restricting));
        group = groupEnd;
    }
    return result;
}
