#pragma once

#include "calclib/curves/zerolinetraits.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/plan/plan.h"

#include <cstddef>
#include <vector>

// The trip's plan as the turn of the straights reads it (VLineList::GetTurnAngle): x and y of
// each frame's point.
class VPlanPointView : public VParameterProto<point_t>
{
public:
    explicit VPlanPointView(const VPlan& plan)
    {
        points.reserve(plan.GetCount());
        for (std::size_t i = 0; i < plan.GetCount(); ++i)
            points.push_back({plan.GetItem(i).x, plan.GetItem(i).y});
    }
    std::size_t GetCount() const override { return points.size(); }
    const point_t& GetItem(std::size_t index) const override { return points.at(index); }
    point_t& GetItem(std::size_t index) override { return points.at(index); }

private:
    std::vector<point_t> points;
};
