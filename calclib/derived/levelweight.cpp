#include "calclib/derived/levelweight.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

namespace {

// The weight of a frame from the sum of |sections| over its window and the window's frame count.
class VWeigher
{
public:
    VWeigher(const VLevelWeightSettings& settings, std::span<const float> curvature, std::span<const float> level,
             bool wrongSideRule)
        : scale(settings.scale), threshold(settings.threshold), curvature(curvature), level(level),
          wrongSideRule(wrongSideRule)
    {
    }

    float operator()(std::size_t j, double sum, std::size_t frames) const { return OnSide(j, Share(sum, frames)); }

    // The mean times the scale, at most 1. A window whose scaled sum already reaches its frame
    // count (the body of a curve) is 1 and one of no sections 0 without the division, which costs
    // more than the rest of the frame; both give the value the division gives.
    double Share(double sum, std::size_t frames) const
    {
        if (frames == 0)
            return 0.0;
        const double scaled = sum * scale;
        const double size = double(frames);
        if (scaled == 0)
            return 0.0;
        if (std::abs(scaled) >= size)
            return 1.0;
        return std::min(1.0, std::abs(scaled / size));
    }

    // The share divided by |mean curvature| where the rule is on and -threshold > side · curvature,
    // side being the sign of the mean level (0 counts as +).
    float OnSide(std::size_t j, double share) const
    {
        if (wrongSideRule)
        {
            const double side = level[j] >= 0 ? 1.0 : -1.0;
            const double mean = curvature[j];
            if (-threshold > side * mean)
                share /= std::abs(mean);
        }
        return static_cast<float>(share);
    }

    // Whether a window of no curve frame weighs 0 at every frame: with a finite scale its share is
    // 0, and the rule divides it only by a curvature beyond a threshold not below 0, never by 0.
    bool EmptyIsZero() const { return std::isfinite(scale) && !(wrongSideRule && threshold < 0); }
    // Whether a window of curve frames only has the share 1, as one of a single curve frame has:
    // a scale at least 1 in size brings any count of them to 1.
    bool FullIsOne() const { return std::abs(scale) >= 1; }

private:
    double scale;
    double threshold;
    std::span<const float> curvature;
    std::span<const float> level;
    bool wrongSideRule;
};

// The plain pass, for sections of any value and coordinates in any order. The window is the
// frames [first, next) with X[j] - base <= X < X[j] + base; with ascending coordinates each frame
// enters and leaves it once. The sum of |sections| over it is kept in double, added and
// subtracted in the order the frames enter and leave.
void SlideSumming(std::span<const double> x, std::span<const float> marks, std::size_t count, double base,
                  const VWeigher& weigh, std::span<float> values)
{
    auto section = [&](std::size_t i) { return i < marks.size() ? std::abs(double(marks[i])) : 0.0; };
    double sum = 0;
    std::size_t first = 0;
    std::size_t next = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        for (; next < count && x[next] < x[j] + base; ++next)
            sum += section(next);
        for (; first < next && x[first] < x[j] - base; ++first)
            sum -= section(first);
        values[j] = weigh(j, sum, next - first);
    }
}

// The same pass over curve sections, which are 0 or ±1 (at least one per frame), and ascending
// coordinates; false when the sections or the coordinates turn out to be otherwise, the values
// then being of no use.
//
// The sum is a count of curve frames, exact as the double sum of the plain pass is, whose steps are
// all whole numbers far below 2^53; counted in an integer, it stays out of the floating-point
// latency. With ascending coordinates the window of frame j is the frames with
// X[j] - base <= X < X[j] + base, however far behind its ends were before. So a window of one kind
// of frames only, none in a curve or all, is not moved frame by frame: the frames weigh as such a
// window does until a frame of the other kind reaches it, and the window catches up there by
// bisection. Curves and the straights between them are long: most frames cost a comparison or two.
bool SlideCounting(std::span<const double> x, std::span<const float> marks, std::size_t count, double base,
                   const VWeigher& weigh, std::span<float> values)
{
    // The bits of |section|, compared without the floating-point unit.
    constexpr std::uint32_t ONE = std::bit_cast<std::uint32_t>(1.0f);
    const auto magnitude = [&](std::size_t i) { return std::bit_cast<std::uint32_t>(marks[i]) & 0x7fffffffu; };
    const bool emptyIsZero = weigh.EmptyIsZero();
    // A window of curve frames only holds at least the frame itself where X[j] < X[j] + base, and
    // a base not below 0 keeps it from leaving.
    const bool fullIsOne = weigh.FullIsOne() && base >= 0;
    std::size_t first = 0;
    std::size_t next = 0;
    std::int64_t inside = 0;
    // Not 0 once a frame of another section value has entered.
    std::uint32_t other = 0;
    bool ascending = true;
    double previous = count != 0 ? x[0] : 0.0;
    const auto advance = [&](double position) {
        ascending &= previous <= position;
        previous = position;
    };
    // The frames [next, until) are known to be of the kind (the magnitude of their sections).
    std::size_t until = 0;
    std::uint32_t untilKind = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        const bool empty = inside == 0;
        if (empty ? emptyIsZero : fullIsOne && std::size_t(inside) == next - first)
        {
            const std::uint32_t kind = empty ? 0 : ONE;
            if (untilKind != kind || until < next)
                until = next;
            untilKind = kind;
            for (; until < count && magnitude(until) == kind; ++until)
            {
            }
            const double reached = until < count ? x[until] : std::numeric_limits<double>::infinity();
            if (empty)
            {
                // The frames up to the one the curve frame reaches, found by bisection, weigh 0.
                const std::size_t stop = static_cast<std::size_t>(
                    std::partition_point(x.begin() + j, x.begin() + count,
                                         [&](double v) { return !(reached < v + base); }) -
                    x.begin());
                std::fill(values.begin() + j, values.begin() + stop, 0.0f);
                for (; j < stop; ++j)
                    advance(x[j]);
            }
            else
            {
                // A window of curve frames only, which holds its own frame, has the share 1.
                for (; j < count && !(reached < x[j] + base) && x[j] < x[j] + base; ++j)
                {
                    advance(x[j]);
                    values[j] = weigh.OnSide(j, 1.0);
                }
            }
            if (j == count)
                break;
            const auto from = x.begin();
            const std::size_t entered = static_cast<std::size_t>(
                std::partition_point(from + next, from + until, [&](double v) { return v < x[j] + base; }) - from);
            const std::size_t left = static_cast<std::size_t>(
                std::partition_point(from + first, from + entered, [&](double v) { return v < x[j] - base; }) - from);
            if (!empty)
                inside += std::int64_t(entered - next) - std::int64_t(left - first);
            next = entered;
            first = left;
        }
        const double position = x[j];
        advance(position);
        for (; next < count && x[next] < position + base; ++next)
        {
            const std::uint32_t mark = magnitude(next);
            const bool inCurve = mark == ONE;
            inside += inCurve;
            other |= inCurve ? 0 : mark;
        }
        for (; first < next && x[first] < position - base; ++first)
            inside -= magnitude(first) == ONE;
        values[j] = weigh(j, double(inside), next - first);
    }
    return ascending && other == 0;
}

} // namespace

void BuildLevelWeight(const VParameter& sections, const VCoordinateParameter& coordinate,
                      const VParameter& meanCurvature, const VParameter* meanLevel,
                      const VLevelWeightSettings& settings, VParameter& weight)
{
    const std::size_t count = std::min(weight.GetCount(), coordinate.GetCount());
    const std::span<const double> x = coordinate.GetValues();
    const std::span<const float> marks = sections.GetValues();
    const std::span<const float> curvature = meanCurvature.GetValues();
    const std::span<const float> level = meanLevel != nullptr ? meanLevel->GetValues() : std::span<const float>();
    const bool wrongSideRule = settings.wrongSideRule && meanLevel != nullptr;
    if (wrongSideRule && (curvature.size() < count || level.size() < count))
        throw std::out_of_range("BuildLevelWeight: a mean is shorter than the frames");
    const VWeigher weigh(settings, curvature, level, wrongSideRule);

    // Every value is written once, in place: no second array of the frames is allocated and filled.
    const std::span<float> values = weight.Rewrite(1);
    if (marks.size() < count || !SlideCounting(x, marks, count, settings.base, weigh, values))
        SlideSumming(x, marks, count, settings.base, weigh, values);
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(count), values.end(), 0.0f);
}

void BuildWeightedLevel(const VParameter& level, const VParameter& weight, VParameter& weighted)
{
    const std::span<const float> levels = level.GetValues();
    const std::span<const float> weights = weight.GetValues();
    // Written in place as the weight is: a new array would cost its allocation and filling again.
    const std::span<float> values = weighted.Rewrite(1);
    const std::size_t count = std::min({values.size(), levels.size(), weights.size()});
    for (std::size_t i = 0; i < count; ++i)
        values[i] = weights[i] * levels[i];
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(count), values.end(), 0.0f);
    // The flags were all cleared: only the flagged frames of the level are visited.
    const VParameterCorrupt& flags = *level.GetCorrupt();
    VParameterCorrupt& marked = *weighted.GetCorrupt();
    for (std::size_t i = flags.FindNext(0); i < count; i = flags.FindNext(i + 1))
        marked.Set(i, true);
}
