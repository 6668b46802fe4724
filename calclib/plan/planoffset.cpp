#include "calclib/plan/planoffset.h"

#include "baselib/math/planepoint.h"
#include "calclib/plan/idealplan.h"

#include <algorithm>
#include <cmath>
#include <experimental/simd>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

namespace stdx = std::experimental;

// Two frames side by side: the pass over every frame computes two offsets with each square root
// and each division.
using VFramePair = stdx::fixed_size_simd<double, 2>;

constexpr double CM_PER_M = 100;

// Centimetres from the measured point of a frame to the chord of the ideal points of the frames
// before and after it. The chord a·x + b·y + c = 0 is the one VLineEquation::FromTwoPoints makes
// (the horizontal line y = before.y when both y are equal), written out here so that the pass
// over every frame makes no call.
inline float OffsetAt(const VPlanePoint& p, const VPlanePoint& before, const VPlanePoint& after)
{
    const double rise = before.y - after.y;
    const bool horizontal = rise == 0;
    const double a = horizontal ? 0.0 : rise;
    const double b = horizontal ? -1.0 : after.x - before.x;
    const double c = horizontal ? before.y : before.x * after.y - before.y * after.x;
    return static_cast<float>(CM_PER_M * (a * p.x + b * p.y + c) / std::sqrt(a * a + b * b));
}

// Appends the offsets of the frames from to before to: OffsetAt of two frames at a time, lane by
// lane the same operations.
void AppendOffsets(std::span<const VPlanePoint> measured, std::span<const VPlanePoint> designed, std::size_t from,
                   std::size_t to, std::vector<float>& values)
{
    std::size_t i = from;
    for (; i + VFramePair::size() <= to; i += VFramePair::size())
    {
        // One coordinate of the points of frames i, i + 1, ... from the point of frame i on.
        const auto lanes = [](const VPlanePoint* points, double VPlanePoint::*axis) {
            return VFramePair([&](auto lane) { return points[lane].*axis; });
        };
        const VPlanePoint* const point = &measured[i];
        const VPlanePoint* const before = &designed[i - 1];
        const VPlanePoint* const after = &designed[i + 1];
        const VFramePair px = lanes(point, &VPlanePoint::x);
        const VFramePair py = lanes(point, &VPlanePoint::y);
        const VFramePair beforeX = lanes(before, &VPlanePoint::x);
        const VFramePair beforeY = lanes(before, &VPlanePoint::y);
        const VFramePair afterX = lanes(after, &VPlanePoint::x);
        const VFramePair afterY = lanes(after, &VPlanePoint::y);
        VFramePair a = beforeY - afterY;
        const auto horizontal = a == 0;
        VFramePair b = afterX - beforeX;
        VFramePair c = beforeX * afterY - beforeY * afterX;
        stdx::where(horizontal, a) = 0.0;
        stdx::where(horizontal, b) = -1.0;
        stdx::where(horizontal, c) = beforeY;
        const VFramePair offset = CM_PER_M * (a * px + b * py + c) / stdx::sqrt(a * a + b * b);
        for (std::size_t lane = 0; lane < VFramePair::size(); ++lane)
            values.push_back(static_cast<float>(offset[lane]));
    }
    for (; i < to; ++i)
        values.push_back(OffsetAt(measured[i], designed[i - 1], designed[i + 1]));
}

} // namespace

bool VPlanOffset::Build(const VPlan& plan, const VIdealPlan& ideal)
{
    if (!plan.IsLoaded() || !ideal.IsLoaded())
        return false;
    const std::size_t count = plan.GetCount();
    const std::int64_t first = plan.GetFirstPlaced();
    const std::int64_t last = plan.GetLastPlaced();
    std::vector<float> values;
    if (first >= 0 && last > 1)
    {
        const auto to = static_cast<std::size_t>(last);
        if (ideal.GetCount() <= to)
            throw std::out_of_range("VPlanOffset::Build: the ideal plan is shorter than the plan");
        // Each value is written once: 0 before the first frame, the offsets, 0 from the last on.
        const auto from = std::max<std::size_t>(static_cast<std::size_t>(first), 1);
        values.reserve(count);
        values.resize(from);
        AppendOffsets(plan.GetPoints(), ideal.GetPoints(), from, to, values);
    }
    values.resize(count);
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
