#include "calclib/plan/planoffset.h"

#include "baselib/math/lineequation.h"
#include "calclib/plan/idealplan.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

bool VPlanOffset::Build(const VPlan& plan, const VIdealPlan& ideal)
{
    if (!plan.IsLoaded() || !ideal.IsLoaded())
        return false;
    std::vector<float> values(plan.GetCount(), 0.0f);
    const std::int64_t first = plan.GetFirstPlaced();
    const std::int64_t last = plan.GetLastPlaced();
    if (first >= 0 && last > 1)
    {
        const std::span<const VPlanePoint> measured = plan.GetPoints();
        const std::span<const VPlanePoint> designed = ideal.GetPoints();
        const auto to = static_cast<std::size_t>(last);
        if (designed.size() <= to)
            throw std::out_of_range("VPlanOffset::Build: the ideal plan is shorter than the plan");
        for (auto i = std::max<std::size_t>(static_cast<std::size_t>(first), 1); i < to; ++i)
            values[i] = OffsetAt(measured[i], designed[i - 1], designed[i + 1]);
    }
    offsets.Create(std::move(values), 1);
    return true;
}

void VPlanOffset::LoadRange(const VPlan& plan, const VIdealPlan& ideal, std::size_t first, std::size_t last)
{
    const std::size_t count = plan.GetCount();
    if (offsets.GetCount() != count)
        offsets.Create(count, 1, 0.0f);
    if (first >= last || last >= count)
        return;
    for (std::size_t i = first; i <= last; ++i)
        offsets.GetItem(i) = i > 0 && i + 1 < count ? OffsetAt(plan.GetItem(i), ideal.GetItem(i - 1), ideal.GetItem(i + 1))
                                                    : 0.0f;
    offsets.ResetCaches();
}

float VPlanOffset::OffsetAt(const VPlanePoint& p, const VPlanePoint& before, const VPlanePoint& after)
{
    constexpr double CM_PER_M = 100;
    const VLineEquation chord = VLineEquation::FromTwoPoints(before, after);
    const double a = chord.GetA();
    const double b = chord.GetB();
    return static_cast<float>(CM_PER_M * (a * p.x + b * p.y + chord.GetC()) / std::sqrt(a * a + b * b));
}
