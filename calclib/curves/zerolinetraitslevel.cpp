/*
 * Decides which parts of a level line are too slight to keep and edits the points accordingly.
 * ClearInsignificant zeroes constant levels that the direction samples contradict, while Simplify
 * makes one edit per call: first a ramp, then, if no ramp qualifies, a flat step, and last it
 * drops a line that is low throughout. The two candidate searches only read the points and rank
 * what they find in a map, so the smallest key is edited first. Edits are made on a copy that
 * replaces the points at the end.
 */
#include "calclib/curves/zerolinetraits.h"

#include "calclib/options/detectoptions.h"

#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsOptionOn(const wchar_t* key)
{
    return DetectOptions().GetOption(key).IsYes();
}

double Sign(double value)
{
    // Gives exactly -1, 0 or 1, so the result can be compared with a direction sample by ==.
    return (value > 0) - (value < 0);
}

bool InSpan(double x, const point_t& p, const point_t& q)
{
    // Coordinates may fall as well as rise along the line, hence the min and max.
    return std::min(p.x, q.x) <= x && x <= std::max(p.x, q.x);
}

void LogRemovableTransition(const wchar_t* reason)
{
    VLogStream(LOG_LEVEL_DEBUG) << reason << L" Переходная может быть удалена.";
}

} // namespace

double VZeroLineTraitsLevel::GetTransitionWeight() const
{
    return DebugOptionValue<debugtags::LEVEL_TRANSITION_SKO_WEIGHT>();
}

// Averages the curvatures and converts the mean once; averaging radii instead would let nearly
// straight samples outweigh the rest.
double VZeroLineTraitsLevel::MeanRadiusBetween(const VSamples& curvatures, const point_t& p, const point_t& q)
{
    double sum = 0;
    std::size_t count = 0;
    for (const point_t& sample : curvatures)
        if (InSpan(sample.x, p, q))
        {
            sum += sample.value;
            ++count;
        }
    return count == 0 ? 50000 : RadiusToCurvature(sum / static_cast<double>(count));
}

bool VZeroLineTraitsLevel::ClearInsignificant(VPoints& points, const VSamples& directions, const VSpeeds&,
                                              bool) const
{
    if (points.size() < 5)
        return false;
    // Work goes on in a copy, because the answer comes from comparing it with the untouched points
    // at the end.
    VPoints edited = points;
    // A constant elevation that too few direction samples agree with lies on the wrong side.
    for (std::size_t j = 0; j + 1 < edited.size(); ++j)
    {
        point_t& p = edited[j];
        point_t& q = edited[j + 1];
        if (p.value != q.value)
            continue;
        const double side = Sign(p.value);
        std::size_t inRange = 0;
        std::size_t agreeing = 0;
        for (const point_t& sample : directions)
            if (InSpan(sample.x, p, q))
            {
                ++inRange;
                agreeing += sample.value == side;
            }
        // The integer division makes the test lenient for few samples: with 0 to 2 in range the
        // bound is 0 and nothing is cleared. With 10 in range the bound is 3, so 2 agreeing
        // samples clear the level and 3 keep it.
        if (agreeing < inRange / 3)
        {
            p.value = 0;
            q.value = 0;
        }
    }
    // Levels just zeroed at either end would otherwise stay as empty elements, so the trim has to
    // follow the loop.
    TrimZeroEnds(edited);
    if (edited == points)
        return false;
    points = std::move(edited);
    return true;
}

bool VZeroLineTraitsLevel::Simplify(VPoints& points, const VSamples& curvatures, const VSpeeds& speeds,
                                    const VPoints& passport, bool skipRadiusChecks) const
{
    if (points.size() > 4)
    {
        const VCandidates transitions =
            FindTransitionCandidates(points, curvatures, speeds, !passport.empty(), skipRadiusChecks);
        if (!transitions.empty())
        {
            VPoints edited = points;
            // The smallest level change comes first in the map. The other candidates are
            // discarded, since their places refer to the points before this edit; the next call
            // finds them anew.
            MergeAroundTransition(edited, transitions.begin()->second);
            points = std::move(edited);
            return true;
        }
        const VCandidates flats = FindFlatCandidates(points, !passport.empty());
        if (!flats.empty())
        {
            // Reached only when no ramp qualified, so flat steps are judged on a line whose ramps
            // have settled.
            VPoints edited = points;
            RemoveElement(edited, flats.begin()->second);
            points = std::move(edited);
            return true;
        }
    }
    // A line this low is no level curve.
    const double limit = passport.empty() ? 9 : 5;
    // One point above the limit keeps the whole line. A line peaking at 8 goes without a passport
    // (limit 9) but stays with one (limit 5).
    if (!std::ranges::all_of(points, [limit](const point_t& p) { return std::abs(p.value) <= limit; }))
        return false;
    points.clear();
    return true;
}

// Slides a window of four points along the line and looks at its middle element. Keys are level
// changes, so of two ramps with the same change the one nearer the start is kept.
VZeroLineTraits::VCandidates VZeroLineTraitsLevel::FindTransitionCandidates(const VPoints& points,
                                                                            const VSamples& curvatures,
                                                                            const VSpeeds& speeds, bool hasPassport,
                                                                            bool skipRadiusChecks) const
{
    // A passport lowers the limit by 5, so fewer ramps are given up when the line is already
    // known.
    const double limit = IsHighSpeed(speeds) ? (hasPassport ? 5 : 10) : (hasPassport ? 10 : 15);
    const bool checkRadii = !skipRadiusChecks && !hasPassport && IsOptionOn(L"ZERO_LINE_CHECK_RADIUS_FOR_LEVEL");
    VCandidates candidates;
    for (std::size_t i = 0; i + 3 < points.size(); ++i)
    {
        const point_t& p0 = points[i];
        const point_t& p1 = points[i + 1];
        const point_t& p2 = points[i + 2];
        const point_t& p3 = points[i + 3];
        if (p1.value == p2.value)
            continue;
        const double change = std::abs(p1.value - p2.value);
        // Both levels must exceed the minimum, which protects ramps running to or from zero. At
        // lower speeds without a passport 40 to 48 qualifies (change 8, limit 15), while 0 to 8
        // does not.
        if (change < limit && std::abs(p1.value) > minTransitionLevel && std::abs(p2.value) > minTransitionLevel)
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"Изменение возвышения меньше порога: " << change
                                        << L". Переходная может быть удалена.";
            candidates.emplace(change, i);
            continue;
        }
        if (!checkRadii)
            continue;
        // Each side takes in its constant part and the whole ramp, so the ramp's samples count in
        // both means. Two sides without samples both read 50000 and pass as one radius.
        const double radius1 = MeanRadiusBetween(curvatures, p0, p2);
        const double radius2 = MeanRadiusBetween(curvatures, p1, p3);
        if (RelativeDifference(radius1, radius2) < 5)
        {
            // One radius on both sides: a short or low step of the elevation is no transition.
            const double before = (std::abs(p1.x - p0.x) + 0.5 * std::abs(p2.x - p1.x)) * change;
            // Each product is an area: the change times the constant part plus half the ramp. With
            // a change of 20, a part of 49 and a ramp of 30 it is (49 + 15) * 20 = 1280, below
            // 1300, so the ramp may go; a part of 50 gives 1300 and does not qualify on that side.
            const double after = change * (0.5 * std::abs(p2.x - p1.x) + std::abs(p3.x - p2.x));
            if (before < 1300 || after < 1300)
            {
                LogRemovableTransition(L"Различное возвышение на одном радиусе.");
                candidates.emplace(change, i);
            }
        }
        else if ((p1.value - p2.value >= 0) == (radius1 - radius2 >= 0))
        {
            // Levels 60 and 40 on radii 800 and 500 give two positive differences, so the ramp
            // qualifies. Levels 40 and 60 on the same radii give different signs and it stays.
            LogRemovableTransition(L"Большее возвышение на большем радиусе.");
            candidates.emplace(change, i);
        }
    }
    return candidates;
}

VZeroLineTraits::VCandidates VZeroLineTraitsLevel::FindFlatCandidates(const VPoints& points, bool hasPassport)
{
    VCandidates candidates;
    if (!IsOptionOn(L"ZERO_LINE_CHECK_DIFF_LEVEL"))
        return candidates;
    const double limit = hasPassport ? DebugOptionValue<debugtags::ZERO_LINE_LEVEL_DIFF_AREA_PASSPORT>()
                                     : DebugOptionValue<debugtags::ZERO_LINE_LEVEL_DIFF_AREA>();
    for (std::size_t i = 0; i + 3 < points.size(); ++i)
    {
        const point_t& p1 = points[i + 1];
        const point_t& p2 = points[i + 2];
        // A step inside a ramp that hardly leaves the straight through its neighbours.
        if (p1.value != p2.value || !LiesBetweenNeighbours(points, i))
            continue;
        // The regression runs through all four points, so both neighbouring ramps count in the
        // area and not just the flat step.
        const double area = AreaToRegressionLine(points[i], p1, p2, points[i + 3]);
        if (area < limit)
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"Элементы нулевой линии по уровню могут быть удалены. Площадь: " << area;
            // Keyed by length, not by area: the shortest step goes first even if another lies
            // closer to its straight.
            candidates.emplace(std::abs(p1.x - p2.x), i);
        }
    }
    return candidates;
}
