#pragma once

#include "t6flib/coords/waysection.h"
#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <string>
#include <vector>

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

class VAprinfo;
class VDataSet;
class VInterval;
class VCurveList;
class VLineMarkList;
class VSidewayList;

// The plan elements of a trip in frame order, built from its curves, side tracks and the marks
// of straights.
class VPlanElemList : public VIndexList<VPlanElement>
{
public:
    // Builds the list from what the data set holds: its coordinates, side tracks, marks of
    // straights and the marked curves (model 0) or the model curves (model 1), each loaded first
    // (a part that does not load shows as an unloaded list). A loaded list answers true at once;
    // otherwise it starts again from an unloaded state and builds with the flags as Build does.
    bool Load(VDataSet& dataSet, std::uint8_t model, bool byParts, bool split);
    // Cuts the trip into elements: each curve of a loaded list with at least two plan marks
    // (whole, kind 3, or with byParts its transitions and circular parts, kinds 7 and 6 in turn),
    // each crossover (kind 5) and half-curve section (kind 4) of a loaded side-track list, and
    // the straights between them (AddStraights), sorted by start frame, then end frame.
    // Neighbours share their boundary frame. A loaded list answers true at once. Fails, not
    // loaded and without elements (half a plan is no plan), with "Необходимый параметр не
    // загружен" without coordinates or a-priori information, "Элементы плана пересекаются: ..."
    // when an element starts before the way coordinate where the one before it ends (or both lie
    // at 0 км 0 м), and "Элемент плана пересекается с концом пути" when an element reaches past
    // the last frame.
    bool Build(const VCurveList& curves, const VLineMarkList& lineMarks, const VSidewayList& sideways,
               const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates, bool byParts, bool split);
    // Appends the straight from frame `from` to `to` (nothing when to < from): with split and a
    // loaded list of marks, kind-0 pieces cut at the marks strictly inside; otherwise one element,
    // of kind 2 when marks lie inside, else 0.
    void AddStraights(std::uint32_t from, std::uint32_t to, bool split, const VLineMarkList& lineMarks,
                      const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates);

    // The first element whose closed coordinate span holds x, -1 when none. The elements must lie
    // in order without overlapping, as Build leaves them: a halving search.
    std::int64_t FindElement(double x) const;
    // Whether the element at x (FindElement) is a curve or a side-track element.
    bool IsOnCurve(double x) const;
    bool IsOnSideway(double x) const;
    // The positions of all elements whose frame span (both ends included) holds the frame, in
    // list order: several where the frame is a shared boundary. A halving search as FindElement.
    std::vector<std::size_t> GetElementsAt(std::uint32_t frame) const;
    // Whether a curve, or a side-track element, has a closed coordinate span that meets the
    // interval (its own inclusive flags honoured). Only the elements near the interval are read.
    bool CurveIntersects(const VInterval& interval) const;
    bool SidewayIntersects(const VInterval& interval) const;

private:
    // An element between two frames of the trip with its coordinates filled.
    static VPlanElement MakeElement(std::int32_t kind, std::uint32_t from, std::uint32_t to, std::int64_t curve,
                                    const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates);
    // Adds the elements of the curves and side tracks; false with the status when one reaches
    // past the last frame.
    bool AddMarkedElements(const VCurveList& curves, const VSidewayList& sideways, const VAprinfo& aprinfo,
                           const VTemplateParameter<double>& coordinates, bool byParts);
    bool Fail(const std::wstring& reason);
    // Whether an element of the kinds `isKind` accepts meets the interval.
    bool KindIntersects(const VInterval& interval, bool (VPlanElement::*isKind)() const) const;
    void SortElements();
};

// FindElement for coordinates asked in increasing order, as a pass over the frames asks them: it
// steps from the element found last instead of searching the whole list. That gives the search's
// element when the element ends ascend (none above the next one, none not a number), as Build
// leaves them; for another list, and for a coordinate that is not a number, it asks FindElement.
// It reads the list once, when made: the list must not change while the cursor is used.
class VPlanElemCursor
{
public:
    explicit VPlanElemCursor(const VPlanElemList& elements);

    std::int64_t Find(double x);

private:
    const VPlanElemList& elements;
    std::vector<double> starts;
    std::vector<double> ends;
    bool ordered = false;
    // The first element that does not end before the coordinate asked last.
    std::size_t place = 0;
};
