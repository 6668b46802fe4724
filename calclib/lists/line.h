#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One piece of a straight of the plan: its first and last frame and its number inside the
// straight (0 for the first piece, then 1, 2...).
struct VLine
{
    std::uint32_t startFrame = 0;
    std::uint32_t endFrame = 0;
    std::int32_t piece = 0;
};

class VAprinfo;
class VCurveList;
class VLineMarkList;
class VSidewayList;
struct point_t;

// The straights of a trip cut at the marks of straights, derived from the model curves.
class VLineList : public VIndexList<VLine>
{
public:
    // Builds the plan elements twice, with the straights cut at the marks and whole, and keeps
    // the straight pieces of the first, numbered inside the whole straight they belong to. A
    // loaded list answers true at once. Fails, not loaded, with "Необходимый параметр не
    // загружен" without coordinates or a-priori information, or with the builder's status.
    bool Load(const VCurveList& curves, const VLineMarkList& lineMarks, const VSidewayList& sideways,
              const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates);

    // The direction of straight i in the plan from its first to its last plan point, radians in
    // (-pi, pi]: a straight along the plan's y axis keeps its direction rather than reading as
    // one along x. 0 for an index outside the list and when a point lies outside the plan.
    double GetLineAngle(const VParameterProto<point_t>& plan, std::size_t i) const;
    // The turn between straight a and the next straight b, radians in (-pi, pi]: the direction
    // of b from its first to its last plan point less that of a. 0 unless b follows a and starts
    // at the frame where a ends, and when a point lies outside the plan (x and value of each
    // frame's point, the plan's y).
    double GetTurnAngle(const VParameterProto<point_t>& plan, std::size_t a, std::size_t b) const;
};
