#include "calclib/derived/levelweight.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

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
    const double base = settings.base;
    const double scale = settings.scale;
    const double threshold = settings.threshold;
    auto section = [&](std::size_t i) { return i < marks.size() ? std::abs(double(marks[i])) : 0.0; };

    // Every value is written once, in place: no second array of the frames is allocated and filled.
    const std::span<float> values = weight.Rewrite(1);
    // The window is the frames [first, next): the coordinates ascend, so each frame enters and
    // leaves it once.
    double sum = 0;
    std::size_t first = 0;
    std::size_t next = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        for (; next < count && x[next] < x[j] + base; ++next)
            sum += section(next);
        for (; first < next && x[first] < x[j] - base; ++first)
            sum -= section(first);
        // The mean times the scale, at most 1. A window whose scaled sum already reaches its frame
        // count (the body of a curve) is 1 and one of no sections 0 without the division, which
        // costs more than the rest of the frame; both give the value the division gives.
        double value = 0.0;
        if (first != next)
        {
            const double scaled = sum * scale;
            const double frames = double(next - first);
            if (scaled == 0)
                value = 0.0;
            else if (std::abs(scaled) >= frames)
                value = 1.0;
            else
                value = std::min(1.0, std::abs(scaled / frames));
        }
        if (wrongSideRule)
        {
            const double side = level[j] >= 0 ? 1.0 : -1.0;
            const double mean = curvature[j];
            if (-threshold > side * mean)
                value /= std::abs(mean);
        }
        values[j] = static_cast<float>(value);
    }
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(count), values.end(), 0.0f);
}

void BuildWeightedLevel(const VParameter& level, const VParameter& weight, VParameter& weighted)
{
    const std::size_t frames = weighted.GetCount();
    const std::span<const float> levels = level.GetValues();
    const std::span<const float> weights = weight.GetValues();
    const std::size_t count = std::min({frames, levels.size(), weights.size()});
    std::vector<float> values(frames, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = weights[i] * levels[i];
    weighted.Create(std::move(values), 1);
    // The flags were all cleared: only the flagged frames of the level are visited.
    const VParameterCorrupt& flags = *level.GetCorrupt();
    VParameterCorrupt& marked = *weighted.GetCorrupt();
    for (std::size_t i = flags.FindNext(0); i < count; i = flags.FindNext(i + 1))
        marked.Set(i, true);
}
