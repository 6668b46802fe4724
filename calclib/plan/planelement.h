#pragma once

#include "t6flib/coords/waysection.h"
#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <string>

// One element of the track plan of a trip: a straight, a curve or a part of one, or a side-track
// section, between two frames.
struct VPlanElement
{
    // Kinds of elements.
    static constexpr std::int32_t STRAIGHT = 0;
    static constexpr std::int32_t PART_STRAIGHT = 1;
    static constexpr std::int32_t COMPLEX_STRAIGHT = 2;
    static constexpr std::int32_t CURVE = 3;
    static constexpr std::int32_t HALF_CURVE = 4;
    static constexpr std::int32_t SIDEWAY = 5;
    static constexpr std::int32_t CIRCULAR_CURVE = 6;
    static constexpr std::int32_t TRANSITION_CURVE = 7;

    std::int32_t kind = STRAIGHT;
    VWaySection section;
    // Absolute coordinates of the start and end frames, metres.
    double startCoord = 0;
    double endCoord = 0;
    // The first and the last frame of the element (both belong to it).
    std::uint32_t startFrame = 0;
    std::uint32_t endFrame = 0;
    // The curve of the curve list the element comes from; -1 for other elements.
    std::int64_t curveIndex = -1;

    // A whole curve or a part of one.
    bool IsCurve() const { return kind == CURVE || kind == CIRCULAR_CURVE || kind == TRANSITION_CURVE; }
    // A half of a curve or a crossover to a side track.
    bool IsSideway() const { return kind == HALF_CURVE || kind == SIDEWAY; }
};

// The name of an element kind; "неизвестный тип" for a value that is not a kind.
std::wstring GetPlanElementKindName(std::int32_t kind);

// The plan elements of a trip in frame order, built from its curves, side tracks and the marks
// of straights.
class VPlanElemList : public VIndexList<VPlanElement>
{
};
