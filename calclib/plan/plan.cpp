#include "calclib/plan/plan.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

void VPlanPoints::Reset()
{
    points.clear();
    loaded = false;
}

bool VPlan::Build(const VParameter& course, const VCoordinateParameter& coordinate)
{
    if (loaded)
        return true;
    searched = false;
    firstPlaced = -1;
    lastPlaced = -1;
    points.assign(coordinate.GetCount(), VPlanePoint());
    const std::int64_t first = course.GetFirstNonZero();
    const std::int64_t last = course.GetLastNonZero();
    if (first >= 0 && last >= first)
    {
        const std::span<const float> angles = course.GetValues();
        const std::span<const double> x = coordinate.GetValues();
        if (static_cast<std::size_t>(last) >= std::min(angles.size(), x.size()))
            throw std::out_of_range("VPlan::Build: the course reaches beyond the coordinates");
        for (auto i = static_cast<std::size_t>(first) + 1; i <= static_cast<std::size_t>(last); ++i)
        {
            const double angle = (double(angles[i - 1]) + double(angles[i])) / 2;
            const double step = x[i] - x[i - 1];
            const VPlanePoint& previous = points[i - 1];
            points[i] = {previous.x + step * std::sin(angle), previous.y + step * std::cos(angle)};
        }
    }
    loaded = true;
    status.clear();
    return true;
}

std::int64_t VPlan::GetFirstPlaced() const
{
    if (!searched)
    {
        for (std::size_t i = 0; i < points.size() && firstPlaced < 0; ++i)
        {
            if (IsPlaced(i))
                firstPlaced = static_cast<std::int64_t>(i);
        }
        for (std::size_t i = points.size(); i > 0 && lastPlaced < 0; --i)
        {
            if (IsPlaced(i - 1))
                lastPlaced = static_cast<std::int64_t>(i - 1);
        }
        searched = true;
    }
    return firstPlaced;
}

std::int64_t VPlan::GetLastPlaced() const
{
    GetFirstPlaced();
    return lastPlaced;
}
