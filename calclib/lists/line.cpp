/*
 * Cuts a trip's straights into numbered pieces by building the plan elements twice and walking
 * both results in step by frame. The frames kept for each piece later serve as indices into a
 * plan, from which the direction of one straight or the turn between two neighbours is measured.
 * Both angle queries answer 0 when they cannot measure, so a caller cannot tell that case from a
 * true zero angle.
 */
#include "calclib/lists/line.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/zeroline.h"
#include "calclib/plan/planelement.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The direction of the plan from the point of one frame to that of another.
double Direction(const VParameterProto<point_t>& plan, std::uint32_t from, std::uint32_t to)
{
    const point_t& start = plan.GetItem(from);
    const point_t& end = plan.GetItem(to);
    // Equal x gives plus or minus pi/2 without a division, and two coinciding points give 0.
    return std::atan2(end.value - start.value, end.x - start.x);
}

} // namespace

bool VLineList::Load(const VCurveList& curves, const VLineMarkList& lineMarks, const VSidewayList& sideways,
                     const VAprinfo& aprinfo, const VTemplateParameter<double>& coordinates)
{
    if (loaded)
        return true;
    Unload();
    if (!aprinfo.IsLoaded() || !coordinates.IsLoaded())
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    VPlanElemList pieces;
    VPlanElemList whole;
    if (!pieces.Build(curves, lineMarks, sideways, aprinfo, coordinates, false, true))
    {
        status = pieces.GetStatus();
        return false;
    }
    // Nothing is appended until both builds have succeeded, so a failure here leaves no pieces
    // behind.
    if (!whole.Build(curves, lineMarks, sideways, aprinfo, coordinates, false, false))
    {
        status = whole.GetStatus();
        return false;
    }
    // Each piece counts on inside the whole element that holds it; the element after a whole
    // one starts where that ends and begins the count again.
    std::int32_t piece = 0;
    std::size_t j = 0;
    // With whole elements 0-100 and 100-250 and pieces 0-40, 40-100 and 100-250, the numbers come
    // out as 0, 1 and 0: the second piece starts inside 0-100, and the third starts at its end,
    // which moves j on.
    for (std::size_t i = 0; i < pieces.GetCount(); ++i)
    {
        const VPlanElement& element = pieces.GetItem(i);
        if (j < whole.GetCount())
        {
            const VPlanElement& outer = whole.GetItem(j);
            if (outer.startFrame < element.startFrame && outer.endFrame >= element.endFrame)
            {
                ++piece;
            }
            else if (element.startFrame == outer.endFrame)
            {
                piece = 0;
                ++j;
            }
        }
        // The kind is tested after the counting because elements of other kinds must move j
        // forward too; skipping them earlier would leave j behind.
        if (element.kind == VPlanElement::STRAIGHT || element.kind == VPlanElement::PART_STRAIGHT)
            items.push_back(VLine{element.startFrame, element.endFrame, piece});
    }
    SetLoaded(coordinates.GetCount());
    return true;
}

double VLineList::GetLineAngle(const VParameterProto<point_t>& plan, std::size_t i) const
{
    if (i >= items.size() || std::max(items[i].startFrame, items[i].endFrame) >= plan.GetCount())
        return 0;
    return Direction(plan, items[i].startFrame, items[i].endFrame);
}

double VLineList::GetTurnAngle(const VParameterProto<point_t>& plan, std::size_t a, std::size_t b) const
{
    if (b != a + 1 || b >= items.size() || items[b].startFrame != items[a].endFrame)
        return 0;
    const VLine& first = items[a];
    const VLine& second = items[b];
    if (std::max(first.endFrame, second.endFrame) >= plan.GetCount())
        return 0;
    // Directions of 3.0 and then -3.0 differ by -6.0, which becomes about 0.28 after a full turn
    // is added: a small left turn across the pi boundary. Exactly -pi becomes pi.
    double turn = Direction(plan, second.startFrame, second.endFrame) - Direction(plan, first.startFrame, first.endFrame);
    // Into (-pi, pi]: the difference of two directions lies in (-2 pi, 2 pi).
    if (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    else if (turn <= -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    return turn;
}
