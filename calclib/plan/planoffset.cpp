#include "calclib/plan/planoffset.h"

#include "baselib/math/lineequation.h"
#include "calclib/plan/idealplan.h"

#include <cmath>
#include <vector>

bool VPlanOffset::Build(const VPlan& plan, const VIdealPlan& ideal)
{
    if (!plan.IsLoaded() || !ideal.IsLoaded())
        return false;
    std::vector<float> values(plan.GetCount(), 0.0f);
    const std::int64_t first = plan.GetFirstPlaced();
    const std::int64_t last = plan.GetLastPlaced();
    for (std::int64_t i = std::max<std::int64_t>(first, 1); first >= 0 && i < last; ++i)
        values[static_cast<std::size_t>(i)] = OffsetAt(plan, ideal, static_cast<std::size_t>(i));
    offsets.Create(values.size(), 1, 0.0f);
    offsets.SetValues(values);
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
        offsets.GetItem(i) = i > 0 && i + 1 < count ? OffsetAt(plan, ideal, i) : 0.0f;
    offsets.ResetCaches();
}

float VPlanOffset::OffsetAt(const VPlan& plan, const VIdealPlan& ideal, std::size_t i)
{
    constexpr double CM_PER_M = 100;
    const VLineEquation chord = VLineEquation::FromTwoPoints(ideal.GetItem(i - 1), ideal.GetItem(i + 1));
    const VPlanePoint& p = plan.GetItem(i);
    const double a = chord.GetA();
    const double b = chord.GetB();
    return static_cast<float>(CM_PER_M * (a * p.x + b * p.y + chord.GetC()) / std::sqrt(a * a + b * b));
}
