#pragma once

#include "baselib/math/planepoint.h"
#include "calclib/parameters/parameter.h"

#include <cstdint>
#include <span>
#include <vector>

// Points of a track plan, one per frame: x eastward and y northward, metres. Indexes past the
// end throw std::out_of_range.
class VPlanPoints : public VParameterProto<VPlanePoint>
{
public:
    std::size_t GetCount() const override { return points.size(); }
    const VPlanePoint& GetItem(std::size_t index) const override { return points.at(index); }
    VPlanePoint& GetItem(std::size_t index) override { return points.at(index); }
    // All points at once, for passes over every frame that would pay for a checked call each.
    std::span<const VPlanePoint> GetPoints() const { return points; }

    // No points, not loaded.
    void Reset();

protected:
    std::vector<VPlanePoint> points;
};

// The path of the car in a local plane (PLAN), rebuilt from the course step by step.
class VPlan : public VPlanPoints
{
public:
    // One point per coordinate: (0, 0) up to the first frame whose course is not 0 and after the
    // last one, between them each step goes its length along the mean course of its ends. The
    // direction of a step is rotated on from the one before by the small turn between them and
    // taken anew at every large turn and every few steps, so it stays within a few units of the
    // last place of sin and cos. A loaded plan answers true at once.
    bool Build(const VParameter& course, const VCoordinateParameter& coordinate);

    // The first and the last point with both x and y not 0, -1 when none; searched once and kept.
    std::int64_t GetFirstPlaced() const;
    std::int64_t GetLastPlaced() const;

private:
    bool IsPlaced(std::size_t i) const { return points[i].x != 0 && points[i].y != 0; }

    mutable std::int64_t firstPlaced = -1;
    mutable std::int64_t lastPlaced = -1;
    mutable bool searched = false;
};
