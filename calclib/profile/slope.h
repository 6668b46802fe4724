#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

class VAprinfo;
struct VProfileMark;
class VProfileMarkList;
class VParameter;

// A point of the longitudinal profile: absolute coordinate, m, and height, cm.
struct VProfilePoint
{
    double coordinate = 0;
    double height = 0;
};

// One element of a profile slope list between its first and last frame: a straight slope, or a
// vertical curve (an arc of the circle through its ends and the profile at its middle frame).
struct VSlope
{
    std::uint64_t startIndex = 0;
    std::uint64_t endIndex = 0;
    VProfilePoint start;
    VProfilePoint end;
    bool curve = false;
    // The centre of a curve's circle (0 for straights) and its tangent length R · |tan(angle / 2)|, m.
    VProfilePoint centre;
    double tangent = 0;

    // The element between two profile marks, their coordinates and heights rounded half up; a
    // curve when the first mark says so, its circle through the profile at the middle frame.
    // Three points on one line make no circle: the element is then straight and the case logged.
    static VSlope FromMarks(const VProfileMark& a, const VProfileMark& b, const VParameter& profile);
    // The straight element between two frames at their coordinates (not rounded) and their
    // profile heights rounded half up.
    static VSlope FromFrames(std::uint64_t first, std::uint64_t last, const VParameter& profile,
                             const VTemplateParameter<double>& coordinates);

    // The slope in per mille rounded to 0.1: (end height - start height) * 10 / length; 0 over a
    // stretch of no length.
    double GetSlope() const;
    // The length rounded half up, m.
    double GetLength() const;
    // The radius of a curve, m; 0 for a straight.
    double GetRadius() const;
    // +1 for a convex curve (its centre below the start), -1 otherwise.
    double GetConvexity() const;
    bool IsCurve() const { return curve; }
};

// The elements of the profile of a trip cut one way: between the profile marks (code
// PROFILE_SLOPE_ELEMENT), the kilometres (PROFILE_SLOPE_KM), the pickets (PROFILE_SLOPE_PK), the
// half pickets (PROFILE_SLOPE_HPK) or the curve marks joined by straights (PROFILE_SLOPE_FICTION).
// Lookups remember the element found last, so a list is used by one thread at a time.
class VSlopeList : public VIndexList<VSlope>
{
public:
    // Builds the list of the code once (a loaded list answers true at once): "Необходимый параметр
    // не загружен" without the profile or the coordinates. A list without elements reports
    // success and stays not loaded.
    bool Build(const VParameter& profile, const VProfileMarkList& marks, const VTemplateParameter<double>& coordinates,
               const VAprinfo& aprinfo, std::int32_t code);
    // Unloads the list and builds it again.
    bool Rebuild(const VParameter& profile, const VProfileMarkList& marks,
                 const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo, std::int32_t code);
    // The straight elements between consecutive marks of a list without a trip (a repair
    // project's design profile).
    bool BuildFromMarks(const VProfileMarkList& marks);

    // The height of the described profile at x, cm; 0 outside the elements. At a point two
    // elements share, the later one answers when the earlier one was the last found.
    double GetHeight(double x) const;
    // Some element holds x.
    bool Contains(double x) const;
    // The first element with start <= x <= end; -1 when none.
    std::int64_t FindElement(double x) const;
    // The elements whose heights change when profile mark k moves: [max(k - 2, 0), min(k + 1,
    // count - 1)], as a pair of first and last.
    std::pair<std::size_t, std::size_t> GetAffectedElements(std::size_t k) const;
    // Their frames: the start frame of the first (0 for element 0) to the end frame of the last
    // (lastFrame for the last element).
    std::pair<std::uint64_t, std::uint64_t> GetAffectedFrames(std::uint64_t lastFrame, std::size_t k) const;

private:
    // The element holding x, remembered; -1 when none.
    std::int64_t Locate(double x) const;
    void Append(const VSlope& slope);

    mutable std::int64_t found = -1;
};
