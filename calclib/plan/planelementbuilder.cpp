/*
 * Cuts a trip into plan elements and answers questions about them by coordinate, frame or
 * interval. Load has the data set read the sources and hands them to Build, which collects the
 * curves and side tracks, sorts them, compares neighbours, fills the gaps with straights and sorts
 * again. The queries rely on the order Build leaves and mostly search by halving, with separate
 * branches for trips whose coordinates fall. A failed build goes through Fail, which leaves an
 * empty, unloaded list and a status text.
 */
#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/linemark.h"
#include "calclib/lists/sideway.h"
#include "calclib/plan/planelement.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const wchar_t* const PAST_TRIP_END = L"Элемент плана пересекается с концом пути";

bool IsZero(const VWayCoord& coord)
{
    return coord.km == 0 && coord.m == 0;
}

// The first element that does not end before `value`: the elements lie in order without
// overlapping, so their ends (frames and coordinates alike) never decrease.
template <class T>
std::vector<VPlanElement>::const_iterator FirstEndingFrom(const std::vector<VPlanElement>& items,
                                                          T VPlanElement::*end, T value)
{
    // The halving needs the condition to hold for a leading run only. With ends 100, 250 and 400
    // and the value 250 it stops at the second element, because an end equal to the value does not
    // lie before it; a value above 400 gives items.end().
    return std::partition_point(items.begin(), items.end(),
                                [end, value](const VPlanElement& element) { return element.*end < value; });
}

// Whether the elements, in frame order, follow falling coordinates: a ride against the kilometres.
bool FollowFallingCoordinates(const std::vector<VPlanElement>& items)
{
    // Comparing the outer coordinates is enough for a list in frame order. An empty list counts as
    // rising, so the callers go on to a search that finds nothing.
    return !items.empty() && items.back().endCoord < items.front().startCoord;
}

} // namespace

VPlanElement VPlanElemList::MakeElement(std::int32_t kind, std::uint32_t from, std::uint32_t to, std::int64_t curve,
                                        const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates)
{
    VPlanElement element;
    element.kind = kind;
    element.startFrame = from;
    element.endFrame = to;
    element.curveIndex = curve;
    // Both frames must lie inside the trip by now: AddMarkedElements checks the frames of curves
    // and side tracks first, and the straights Build asks for start and end at those frames, at 0
    // or at the last frame.
    element.startCoord = coordinates.GetItem(from);
    element.endCoord = coordinates.GetItem(to);
    element.section.start = aprinfo.GetRealCoord(element.startCoord);
    element.section.end = aprinfo.GetRealCoord(element.endCoord);
    return element;
}

bool VPlanElemList::Fail(const std::wstring& reason)
{
    // Dropping the elements together with the flag keeps a half-built list from being queried and
    // makes the next Build start over. The constant false lets a caller return the call itself.
    items.clear();
    loaded = false;
    status = reason;
    return false;
}

void VPlanElemList::SortElements()
{
    // The end frame settles the place of a one-frame straight between two touching curves:
    // 100-180, 180-180, 180-240. Sorted by start alone, the straight could land behind the second
    // curve and the end frames would no longer ascend.
    std::stable_sort(items.begin(), items.end(), [](const VPlanElement& a, const VPlanElement& b) {
        return a.startFrame != b.startFrame ? a.startFrame < b.startFrame : a.endFrame < b.endFrame;
    });
}

bool VPlanElemList::AddMarkedElements(const VCurveList& curves, const VSidewayList& sideways, const VAprinfo& aprinfo,
                                      const VTemplateParameter<double>& coordinates, bool byParts)
{
    const std::uint64_t frames = coordinates.GetCount();
    // Every frame is checked against the trip before its coordinate is read.
    auto add = [&](std::int32_t kind, std::uint64_t from, std::uint64_t to, std::int64_t curve) {
        // The test runs on the 64-bit frame numbers, before the casts below narrow them. In a trip
        // of 1000 frames 999 passes and 1000 does not.
        if (from >= frames || to >= frames)
            return false;
        items.push_back(MakeElement(kind, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to), curve,
                                    aprinfo, coordinates));
        return true;
    };
    if (curves.IsLoaded())
    {
        for (std::size_t n = 0; n < curves.GetCount(); ++n)
        {
            const VCurve& curve = curves.GetItem(n);
            const std::size_t marks = curve.GetPlanMarkCount();
            // A single mark has no second frame to span to, and with no marks the unsigned marks -
            // 1 would wrap.
            if (marks < 2)
                continue;
            const auto index = static_cast<std::int64_t>(n);
            if (!byParts && !add(VPlanElement::CURVE, curve.GetPlanMark(0).index, curve.GetPlanMark(marks - 1).index, index))
                return Fail(PAST_TRIP_END);
            for (std::size_t i = 1; byParts && i < marks; ++i)
            {
                // Parts alternate, beginning with a transition: four marks give i = 1, 2, 3 and so
                // transition, circular, transition.
                const std::int32_t kind = i % 2 == 1 ? VPlanElement::TRANSITION_CURVE : VPlanElement::CIRCULAR_CURVE;
                if (!add(kind, curve.GetPlanMark(i - 1).index, curve.GetPlanMark(i).index, index))
                    return Fail(PAST_TRIP_END);
            }
        }
    }
    if (sideways.IsLoaded())
    {
        for (std::size_t n = 0; n < sideways.GetCount(); ++n)
        {
            const VSideway& section = sideways.GetItem(n);
            // Sections of other kinds add no element, so their frames go to a straight unless a
            // marked element covers them.
            if (section.kind != VSideway::CROSSOVER && section.kind != VSideway::HALF_CURVE)
                continue;
            const std::int32_t kind = section.kind == VSideway::CROSSOVER ? VPlanElement::SIDEWAY : VPlanElement::HALF_CURVE;
            if (!add(kind, section.start, section.end, -1))
                return Fail(PAST_TRIP_END);
        }
    }
    return true;
}

bool VPlanElemList::Load(VDataSet& dataSet, std::uint8_t model, bool byParts, bool split)
{
    if (loaded)
        return true;
    Unload();
    // Any model value other than 0 picks the model curves.
    const std::int32_t curveCode = model == 0 ? CURVE_MARKS : MODEL_CURVES;
    // What does not load leaves its list unloaded, which the build then answers for.
    for (std::int32_t code : {std::int32_t{ABS_COORD}, std::int32_t{SIDEWAYS}, curveCode, std::int32_t{LINE_MARKS}})
        dataSet.Load(code);
    return Build(dataSet.GetCurveList(curveCode), dataSet.GetLineMarks(), dataSet.GetSideways(), dataSet.GetAprinfo(),
                 dataSet.GetAbsCoord(), byParts, split);
}

bool VPlanElemList::Build(const VCurveList& curves, const VLineMarkList& lineMarks, const VSidewayList& sideways,
                          const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates, bool byParts,
                          bool split)
{
    if (loaded)
        return true;
    // MakeElement reads both of these for every element, whereas unloaded curves or side tracks
    // merely contribute nothing.
    if (!coordinates.IsLoaded() || !aprinfo.IsLoaded())
        return Fail(statustext::PARAMETER_NOT_LOADED);
    items.clear();
    // Fail has already set the status and emptied the list.
    if (!AddMarkedElements(curves, sideways, aprinfo, coordinates, byParts))
        return false;
    SortElements();
    // The count is unsigned, so an empty trip needs its own case to keep 0 - 1 from wrapping.
    const auto last = static_cast<std::uint32_t>(coordinates.GetCount() == 0 ? 0 : coordinates.GetCount() - 1);
    // Taken before any straight is appended, so that the loop below walks the marked elements
    // alone while the list grows.
    const std::size_t marked = items.size();
    if (marked == 0)
    {
        // Without marked elements the whole trip is straight. An empty trip has no frame to read
        // and loads as an empty list.
        if (coordinates.GetCount() != 0)
            AddStraights(0, last, split, lineMarks, aprinfo, coordinates);
        SetLoaded(coordinates.GetCount());
        return true;
    }
    AddStraights(0, items[0].startFrame, split, lineMarks, aprinfo, coordinates);
    for (std::size_t i = 1; i < marked; ++i)
    {
        // Appended straights lie behind the marked elements: indices below `marked` stay theirs.
        const VPlanElement& before = items[i - 1];
        const VPlanElement& after = items[i];
        const VWayCoord end = aprinfo.GetRealCoord(coordinates.GetItem(before.endFrame));
        const VWayCoord start = aprinfo.GetRealCoord(coordinates.GetItem(after.startFrame));
        // Against the kilometres the next element lies at lower coordinates.
        const bool overlap = coordinates.IsFalling() ? start > end : end > start;
        // Equal coordinates pass, because neighbours may share their boundary frame.
        if (overlap || (IsZero(end) && IsZero(start)))
        {
            // The text is put together before Fail runs, since Fail clears the elements that
            // before and after refer to.
            return Fail(L"Элементы плана пересекаются: " + GetPlanElementKindName(before.kind) + L" (конец " +
                        WayCoordToString(end) + L") и " + GetPlanElementKindName(after.kind) + L" (начало " +
                        WayCoordToString(start) + L")");
        }
        // The frames are passed by value. Appending may move the storage of items, so before and
        // after must not be used once this call has been made.
        AddStraights(before.endFrame, after.startFrame, split, lineMarks, aprinfo, coordinates);
    }
    AddStraights(items[marked - 1].endFrame, last, split, lineMarks, aprinfo, coordinates);
    // The straights stand behind the marked elements until this sort puts them into the gaps they
    // fill.
    SortElements();
    SetLoaded(coordinates.GetCount());
    return true;
}

void VPlanElemList::AddStraights(std::uint32_t from, std::uint32_t to, bool split, const VLineMarkList& lineMarks,
                                 const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates)
{
    // Equal frames pass this test and give an element of one frame.
    if (to < from)
        return;
    const std::vector<std::uint64_t> marks = lineMarks.GetMarksBetween(from, to);
    if (!split || !lineMarks.IsLoaded() || lineMarks.GetCount() == 0)
    {
        const std::int32_t kind = marks.empty() ? VPlanElement::STRAIGHT : VPlanElement::COMPLEX_STRAIGHT;
        items.push_back(MakeElement(kind, from, to, -1, aprinfo, coordinates));
        return;
    }
    std::uint32_t start = from;
    // Each piece ends where the next starts. From 100 to 500 with marks at 200 and 350 the pieces
    // are 100-200, 200-350 and 350-500, the last one added after the loop. The marks must ascend
    // for this.
    for (std::uint64_t mark : marks)
    {
        items.push_back(MakeElement(VPlanElement::STRAIGHT, start, static_cast<std::uint32_t>(mark), -1, aprinfo,
                                    coordinates));
        start = static_cast<std::uint32_t>(mark);
    }
    items.push_back(MakeElement(VPlanElement::STRAIGHT, start, to, -1, aprinfo, coordinates));
}

std::int64_t VPlanElemList::FindElement(double x) const
{
    if (FollowFallingCoordinates(items))
    {
        // Of two elements that meet at x the one at the lower coordinates, as along the
        // kilometres: the last, in frame order, that starts at or above x.
        const auto after = std::partition_point(items.begin(), items.end(),
                                                [x](const VPlanElement& element) { return element.startCoord >= x; });
        // For elements 900 to 700 and 700 to 400 and x = 700 both start at or above x, so the
        // second is taken and its end 400 confirms it. With x = 950 none does, and std::prev must
        // not be reached.
        if (after == items.begin() || std::prev(after)->endCoord > x)
            return -1;
        return std::prev(after) - items.begin();
    }
    const auto found = FirstEndingFrom(items, &VPlanElement::endCoord, x);
    // The element found ends at or after x, so only its start is left to check; a start above x
    // means x lies before the list or in a gap.
    if (found == items.end() || found->startCoord > x)
        return -1;
    return found - items.begin();
}

VPlanElemCursor::VPlanElemCursor(const VPlanElemList& elements) : elements(elements)
{
    for (std::size_t i = 0; i < elements.GetCount(); ++i)
    {
        starts.push_back(elements.GetItem(i).startCoord);
        ends.push_back(elements.GetItem(i).endCoord);
    }
    // The negated comparison also catches an end that is not a number, but it needs a pair to
    // compare; the second test covers a list of one element.
    ordered = std::adjacent_find(ends.begin(), ends.end(), [](double a, double b) { return !(a <= b); }) == ends.end() &&
              std::none_of(ends.begin(), ends.end(), [](double end) { return std::isnan(end); });
}

std::int64_t VPlanElemCursor::Find(double x)
{
    if (!ordered || std::isnan(x))
        return elements.FindElement(x);
    // Over ascending ends "ends before x" holds for a leading run of elements: the search's
    // element is the first after that run.
    while (place < ends.size() && ends[place] < x)
        ++place;
    // Stepping back serves a coordinate below the one before. With ends 100, 250 and 400 a
    // question for 300 leaves place at 2; asking for 120 then moves it to 1, where the end 100
    // stops it.
    while (place > 0 && !(ends[place - 1] < x))
        --place;
    // The size is tested first because a coordinate past the last end leaves place one beyond the
    // arrays.
    if (place == ends.size() || starts[place] > x)
        return -1;
    return static_cast<std::int64_t>(place);
}

bool VPlanElemList::IsOnCurve(double x) const
{
    const std::int64_t index = FindElement(x);
    return index >= 0 && items[static_cast<std::size_t>(index)].IsCurve();
}

bool VPlanElemList::IsOnSideway(double x) const
{
    const std::int64_t index = FindElement(x);
    return index >= 0 && items[static_cast<std::size_t>(index)].IsSideway();
}

std::vector<std::size_t> VPlanElemList::GetElementsAt(std::uint32_t frame) const
{
    std::vector<std::size_t> found;
    // Starts ascend, so the loop can stop at the first element that begins after the frame. With
    // 0-100 and 100-180 frame 100 gives both, frame 101 the second alone.
    for (auto it = FirstEndingFrom(items, &VPlanElement::endFrame, frame); it != items.end() && it->startFrame <= frame;
         ++it)
        found.push_back(static_cast<std::size_t>(it - items.begin()));
    return found;
}

bool VPlanElemList::KindIntersects(const VInterval& interval, bool (VPlanElement::*isKind)() const) const
{
    // Along falling coordinates the ends descend and the halving search does not apply, so all
    // elements are tried. The end is passed first because it is the lower bound.
    if (FollowFallingCoordinates(items))
        return std::any_of(items.begin(), items.end(), [&](const VPlanElement& element) {
            return (element.*isKind)() && VInterval(element.endCoord, element.startCoord, true, true).Intersects(interval);
        });
    // Elements that end below the interval are skipped by halving, and the first one starting
    // above it ends the loop. Touching bounds get this far, and Intersects decides them by the
    // inclusive flags.
    for (auto it = FirstEndingFrom(items, &VPlanElement::endCoord, interval.lower);
         it != items.end() && it->startCoord <= interval.upper; ++it)
    {
        if (((*it).*isKind)() && VInterval(it->startCoord, it->endCoord, true, true).Intersects(interval))
            return true;
    }
    return false;
}

bool VPlanElemList::CurveIntersects(const VInterval& interval) const
{
    return KindIntersects(interval, &VPlanElement::IsCurve);
}

bool VPlanElemList::SidewayIntersects(const VInterval& interval) const
{
    return KindIntersects(interval, &VPlanElement::IsSideway);
}
