#include "calclib/parameters/shiftedcorrelation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// The flagged frames of [from, to) in ascending order; none for a set without flags.
std::vector<std::size_t> CorruptFrames(const VParameterCorrupt& corrupt, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> frames;
    if (corrupt.IsEmpty() || from >= to)
        return frames;
    // A set shorter than the range fails here as Get would.
    corrupt.Get(to - 1);
    for (std::size_t i = corrupt.FindNext(from); i < to; i = corrupt.FindNext(i + 1))
        frames.push_back(i);
    return frames;
}

// The sums of the pairs, each value taken less a pivot near the values so that the moments
// computed from the sums do not lose their digits to a large mean.
struct VPairSums
{
    double x = 0;
    double y = 0;
    double xx = 0;
    double yy = 0;
    double xy = 0;
    std::size_t count = 0;

    void Add(std::span<const float> a, std::span<const float> b, double pivotA, double pivotB)
    {
        for (std::size_t k = 0; k < a.size(); ++k)
        {
            const double dx = double(a[k]) - pivotA;
            const double dy = double(b[k]) - pivotB;
            x += dx;
            y += dy;
            xx += dx * dx;
            yy += dy * dy;
            xy += dx * dy;
        }
        count += a.size();
    }
};

} // namespace

double CalcShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t offset, std::size_t margin)
{
    const std::size_t count = a.GetCount();
    if (!a.IsLoaded() || !b.IsLoaded() || b.GetCount() != count || count < 4 * margin)
        throw std::runtime_error(noCorrelationDataText);

    // Frame i of a pairs with frame i + offset - margin of b, which must lie below the count; i
    // is at least 2 margin, so the partner is never below 0.
    const std::size_t first = 2 * margin;
    std::size_t last = count - 2 * margin;
    if (offset > margin)
        last = std::min(last, count + margin > offset ? count + margin - offset : 0);
    const std::span<const float> x = a.GetValues();
    const std::span<const float> y = b.GetValues();
    VPairSums sums;
    if (first < last)
    {
        // The pairs run in stretches between the frames that either side flags.
        std::vector<std::size_t> skipped = CorruptFrames(*a.GetCorrupt(), first, last);
        for (std::size_t j : CorruptFrames(*b.GetCorrupt(), first + offset - margin, last + offset - margin))
            skipped.push_back(j + margin - offset);
        std::sort(skipped.begin(), skipped.end());
        skipped.push_back(last);
        // The pivots are the values of the first pair taken.
        double pivotA = 0;
        double pivotB = 0;
        std::size_t from = first;
        for (std::size_t end : skipped)
        {
            if (end > from)
            {
                if (sums.count == 0)
                {
                    pivotA = x[from];
                    pivotB = y[from + offset - margin];
                }
                sums.Add(x.subspan(from, end - from), y.subspan(from + offset - margin, end - from), pivotA, pivotB);
            }
            from = std::max(from, end + 1);
        }
    }
    if (sums.count == 0)
        throw std::runtime_error(noCorrelationDataText);

    const double n = double(sums.count);
    const double varianceX = n * sums.xx - sums.x * sums.x;
    const double varianceY = n * sums.yy - sums.y * sums.y;
    if (!(varianceX > 0) || !(varianceY > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // One root of the product: two equal series give exactly 1.
    return (n * sums.xy - sums.x * sums.y) / std::sqrt(varianceX * varianceY);
}
