/*
 * Turns the slope list into a height per frame and compares the measured profile with the result.
 * A load first writes the plain element heights and then smooths over the breaks in place, so the
 * smoothing has to come second. The deviation reads the finished ideal values, which therefore
 * must be loaded or updated before it. The updates repeat these steps over the frames and elements
 * the slope list names for one mark, so that list must already be rebuilt.
 */
#include "calclib/profile/idealprofile.h"

#include "baselib/math/numeric.h"
#include "calclib/profile/slope.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// The farthest a transition reaches from the break on either side, m.
constexpr double TRANSITION_REACH = 35;

// The heights of the elements at the frames [first, last].
void FillHeights(std::span<float> ideal, std::span<const double> x, const VSlopeList& slopes, std::size_t first,
                 std::size_t last)
{
    // Both ends are included; the size check stops a range that runs past the last frame.
    for (std::size_t i = first; i <= last && i < ideal.size(); ++i)
        ideal[i] = static_cast<float>(slopes.GetHeight(x[i]));
}

// The ideal profile from its inputs, as if it had never been loaded.
bool ComputeIdeal(VParameter& ideal, const VParameter& profile, const VCoordinateParameter& coordinates,
                  const VSlopeList& slopes)
{
    if (!profile.IsLoaded() || !coordinates.IsLoaded() || !slopes.IsLoaded())
        return false;
    ideal.Create(coordinates.GetCount(), 0, 0.0f);
    const std::span<float> values = ideal.Rewrite(0);
    // Without frames, size() - 1 would wrap round to a huge index.
    if (!values.empty())
        FillHeights(values, coordinates.GetValues(), slopes, 0, values.size() - 1);
    if (slopes.GetCount() > 1)
        SmoothTransitions(ideal, coordinates, slopes, 0, slopes.GetCount() - 1);
    return true;
}

} // namespace

bool LoadIdealProfile(VParameter& ideal, const VParameter& profile, const VCoordinateParameter& coordinates,
                      const VSlopeList& slopes)
{
    if (ideal.IsLoaded())
        return true;
    ideal.ResetCaches();
    if (ComputeIdeal(ideal, profile, coordinates, slopes))
        return true;
    ideal = VParameter();
    return false;
}

bool LoadProfileDeviation(VParameter& deviation, const VParameter& profile, const VParameter& ideal)
{
    if (deviation.IsLoaded())
        return true;
    deviation.ResetCaches();
    // A shorter ideal profile is refused because the loop below reads it at the profile's frame
    // numbers; a longer one is accepted.
    if (!profile.IsLoaded() || !ideal.IsLoaded() || ideal.GetCount() < profile.GetCount())
        return false;
    deviation.Create(profile.GetCount(), 0, 0.0f);
    const std::int64_t first = ideal.GetFirstNonZero();
    const std::int64_t last = ideal.GetLastNonZero();
    // A negative index leaves the deviation at the zeros it was created with, and the load still
    // succeeds.
    if (first >= 0)
    {
        const std::span<float> values = deviation.Rewrite(0);
        const std::span<const float> p = profile.GetValues();
        const std::span<const float> a = ideal.GetValues();
        // An ideal profile longer than the measured one has no deviation past the profile's end.
        const std::size_t end = std::min(static_cast<std::size_t>(last) + 1, values.size());
        for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i)
            values[i] = (p[i] - a[i]) * 10;
    }
    deviation.ResetCaches();
    return true;
}

void SmoothTransitions(VParameter& ideal, const VCoordinateParameter& coordinates, const VSlopeList& slopes,
                       std::size_t first, std::size_t last)
{
    const std::span<const double> x = coordinates.GetValues();
    const std::size_t count = std::min(ideal.GetCount(), x.size());
    if (count == 0)
        return;
    // The values are changed in place: the ideal profile's flags are its own and stay clear.
    const std::span<float> values = ideal.Rewrite(0);
    // Break b lies between elements b - 1 and b, so elements 2 to 5 cover breaks 3, 4 and 5.
    for (std::size_t b = first + 1; b <= last && b < slopes.GetCount(); ++b)
    {
        const VSlope& before = slopes.GetItem(b - 1);
        const VSlope& after = slopes.GetItem(b);
        // The later of the element's middle and the point 35 m before the break. For an element
        // from 100 to 150 that is 125 rather than 115; from 100 to 300 it is 265 rather than 200.
        // Stopping near the middle keeps the transitions at an element's two ends from running
        // over each other.
        const double s = std::max(before.start.coordinate + 0.5 * Round(before.end.coordinate - before.start.coordinate),
                                  before.end.coordinate - TRANSITION_REACH);
        const double e = std::min(after.start.coordinate + 0.5 * Round(after.end.coordinate - after.start.coordinate),
                                  after.start.coordinate + TRANSITION_REACH);
        // A break between elements of no length has no transition to draw.
        if (e == s)
            continue;
        // The three heights come from the slope list and not from the ideal values, so smoothing
        // the same break again gives the same curve.
        const double hs = slopes.GetHeight(s);
        const double hm = slopes.GetHeight(before.end.coordinate);
        const double he = slopes.GetHeight(e);
        const std::size_t from = coordinates.FindIndex(s, true);
        const std::size_t to = std::min(coordinates.FindIndex(e, true), count - 1);
        for (std::size_t i = from; i <= to; ++i)
        {
            const double t = (x[i] - s) / (e - s);
            // At t = 0 this gives hs and at t = 1 he, so the curve joins the plain heights at both
            // ends. The break height only pulls it: with hs = 0, hm = 0 and he = 10 the value at t
            // = 0.5 is 2.5.
            values[i] = static_cast<float>(((1 - t) * hm + t * he) * t + ((1 - t) * hs + t * hm) * (1 - t));
        }
    }
}

bool UpdateIdealProfile(VParameter& ideal, const VParameter& profile, const VCoordinateParameter& coordinates,
                        const VSlopeList& slopes, std::size_t k)
{
    const std::size_t n = profile.GetCount();
    // Equal lengths let the code below use one frame number for the profile, the coordinates and
    // the ideal values.
    if (!ideal.IsLoaded() || ideal.GetCount() != n || coordinates.GetCount() != n)
        return false;
    if (slopes.GetCount() == 0)
    {
        ideal = VParameter();
        if (!ComputeIdeal(ideal, profile, coordinates, slopes))
            ideal = VParameter();
        return true;
    }
    if (n > 0)
    {
        const auto [f1, f2] = slopes.GetAffectedFrames(n - 1, k);
        const std::span<float> values = ideal.Rewrite(0);
        FillHeights(values, coordinates.GetValues(), slopes, static_cast<std::size_t>(f1), static_cast<std::size_t>(f2));
        const auto [e1, e2] = slopes.GetAffectedElements(k);
        const std::size_t last = slopes.GetCount() - 1;
        // Refilling the heights also wiped the transitions at the outer edges of the affected
        // elements, so the range grows by one element on each side: elements 3 to 4 become 2 to 5,
        // which redraws breaks 3, 4 and 5. The comparisons keep it from going below 0 or past the
        // last element.
        SmoothTransitions(ideal, coordinates, slopes, e1 == 0 ? 0 : e1 - 1, e2 == last ? last : e2 + 1);
    }
    ideal.ResetCaches();
    return true;
}

bool UpdateProfileDeviation(VParameter& deviation, const VParameter& profile, const VParameter& ideal,
                            const VSlopeList& slopes, std::size_t k)
{
    const std::size_t n = profile.GetCount();
    if (!deviation.IsLoaded() || deviation.GetCount() != n || ideal.GetCount() != n)
        return false;
    if (slopes.GetCount() == 0)
    {
        deviation = VParameter();
        deviation.Create(n, 0, 0.0f);
        return true;
    }
    if (n > 0)
    {
        const auto [f1, f2] = slopes.GetAffectedFrames(n - 1, k);
        const std::span<const float> p = profile.GetValues();
        const std::span<const float> a = ideal.GetValues();
        const std::span<float> values = deviation.Rewrite(0);
        for (std::size_t i = static_cast<std::size_t>(f1); i <= static_cast<std::size_t>(f2) && i < n; ++i)
            values[i] = a[i] != 0 ? (p[i] - a[i]) * 10 : 0.0f;
    }
    deviation.ResetCaches();
    return true;
}
