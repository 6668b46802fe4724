#include "calclib/parameters/shiftedcorrelation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace {

// The flagged frames of [from, to) in ascending order; none for a set without flags.
std::vector<std::size_t> CorruptFrames(const VParameterCorrupt& corrupt, std::size_t count, std::size_t from,
                                       std::size_t to)
{
    std::vector<std::size_t> frames;
    if (corrupt.IsEmpty())
        return frames;
    if (corrupt.GetCount() < count)
        throw std::out_of_range("VShiftedCorrelation: the corrupt flags are shorter than the values");
    for (std::size_t i = corrupt.FindNext(from); i < to; i = corrupt.FindNext(i + 1))
        frames.push_back(i);
    return frames;
}

// The values less the first that is not flagged among [from, to) (the first value when all
// are), and the running sums of those differences.
void Centre(std::span<const float> values, const std::vector<std::size_t>& flagged, std::size_t from,
            std::vector<double>& centred, std::vector<double>& prefix)
{
    std::size_t pivot = from;
    for (auto frame = std::lower_bound(flagged.begin(), flagged.end(), from); frame != flagged.end() && *frame == pivot;
         ++frame)
        ++pivot;
    const double reference = pivot < values.size() ? double(values[pivot]) : double(values[from]);
    centred.resize(values.size());
    prefix.resize(values.size() + 1);
    prefix[0] = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        centred[i] = double(values[i]) - reference;
        prefix[i + 1] = prefix[i] + centred[i];
    }
}

} // namespace

VShiftedCorrelation::VShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t margin)
    : count(a.GetCount()), margin(margin)
{
    if (!a.IsLoaded() || !b.IsLoaded() || b.GetCount() != count || count < 4 * margin)
        throw std::runtime_error(noCorrelationDataText);
    corruptX = CorruptFrames(*a.GetCorrupt(), count, 2 * margin, count - 2 * margin);
    // Frame i is at least 2 margin, so a partner lies at margin or after.
    corruptY = CorruptFrames(*b.GetCorrupt(), count, margin, count);
    // Both from the same frame on, so that two equal parameters are centred alike.
    Centre(a.GetValues(), corruptX, 2 * margin, x, prefixX);
    Centre(b.GetValues(), corruptY, 2 * margin, y, prefixY);
}

double VShiftedCorrelation::Get(std::size_t offset) const
{
    // Frame i of a pairs with frame i + lag of b, which must lie below the count.
    const std::size_t lag = offset - margin;
    const std::size_t first = 2 * margin;
    std::size_t last = count - 2 * margin;
    if (offset > margin)
        last = std::min(last, count + margin > offset ? count + margin - offset : 0);

    double sumX = 0;
    double sumY = 0;
    double sumXX = 0;
    double sumYY = 0;
    double sumXY = 0;
    std::size_t pairs = 0;
    // The pairs run in stretches between the frames that either side flags; the sums of the
    // values come from the running sums, the squares and products from one pass.
    const auto stretch = [&](std::size_t from, std::size_t to) {
        if (to <= from)
            return;
        pairs += to - from;
        sumX += prefixX[to] - prefixX[from];
        sumY += prefixY[to + lag] - prefixY[from + lag];
        const double* dx = x.data() + from;
        const double* dy = y.data() + from + lag;
        const std::size_t n = to - from;
        double xx = 0;
        double yy = 0;
        double xy = 0;
        for (std::size_t k = 0; k < n; ++k)
        {
            xx += dx[k] * dx[k];
            yy += dy[k] * dy[k];
            xy += dx[k] * dy[k];
        }
        sumXX += xx;
        sumYY += yy;
        sumXY += xy;
    };
    std::size_t from = first;
    auto nextX = std::lower_bound(corruptX.begin(), corruptX.end(), first);
    auto nextY = std::lower_bound(corruptY.begin(), corruptY.end(), first + lag);
    while (from < last)
    {
        std::size_t skip = last;
        if (nextX != corruptX.end())
            skip = std::min(skip, *nextX);
        if (nextY != corruptY.end())
            skip = std::min(skip, *nextY - lag);
        stretch(from, skip);
        if (nextX != corruptX.end() && *nextX == skip)
            ++nextX;
        if (nextY != corruptY.end() && *nextY - lag == skip)
            ++nextY;
        from = skip + 1;
    }
    if (pairs == 0)
        throw std::runtime_error(noCorrelationDataText);

    const double n = double(pairs);
    const double varianceX = n * sumXX - sumX * sumX;
    const double varianceY = n * sumYY - sumY * sumY;
    if (!(varianceX > 0) || !(varianceY > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // One root of the product: two equal series give exactly 1.
    return (n * sumXY - sumX * sumY) / std::sqrt(varianceX * varianceY);
}

double CalcShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t offset, std::size_t margin)
{
    return VShiftedCorrelation(a, b, margin).Get(offset);
}
