/*
 * Rebuilds the plan elements of a trip and the ideal plan and plan offset derived from them, for
 * either the real or the model variant. The order is fixed: elements first, then the ideal plan
 * over them, then the offset, which reads the ideal plan. One path recomputes everything, the
 * other refreshes only the elements around a given frame. The accessors reject a code outside
 * their own pair by throwing.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/derivedloaders.h"
#include "calclib/plan/planoffset.h"
#include "t6flib/coords/speeds.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// The code unless it is neither of the two of a variant accessor.
std::int32_t CheckVariant(std::int32_t code, std::int32_t real, std::int32_t model)
{
    if (code != real && code != model)
        throw VSimpleException(L"Некорректный код параметра", L"(" + std::to_wstring(code) + L")", V_SOURCE);
    return code;
}

} // namespace

VIdealPlan& VDataSet::GetIdealPlan(std::int32_t code)
{
    return idealPlans[CheckVariant(code, IDEAL_PLAN, MODEL_IDEAL_PLAN)];
}

VIdealPlan& VDataSet::GetUnsplitIdealPlan(std::int32_t code)
{
    return unsplitIdealPlans[CheckVariant(code, IDEAL_PLAN, MODEL_IDEAL_PLAN)];
}

VPlanElemList& VDataSet::GetPlanElemList(std::int32_t code)
{
    return planElemLists[CheckVariant(code, PLAN_ELEM_LIST, MODEL_PLAN_ELEM_LIST)];
}

VPlanElemList& VDataSet::GetUnsplitPlanElemList(std::int32_t code)
{
    return unsplitPlanElemLists[CheckVariant(code, PLAN_ELEM_LIST, MODEL_PLAN_ELEM_LIST)];
}

VParameter& VDataSet::GetPlanOffset(std::int32_t code)
{
    return GetParameter(CheckVariant(code, PLAN_OFFSET, MODEL_PLAN_OFFSET));
}

bool VDataSet::RecalcPlan(bool model)
{
    const std::int32_t elements = model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST;
    const std::int32_t ideal = model ? MODEL_IDEAL_PLAN : IDEAL_PLAN;
    const std::int32_t offset = model ? MODEL_PLAN_OFFSET : PLAN_OFFSET;
    RebuildPlanElements(model);
    Unload(ideal);
    Unload(offset);
    // The offset loads the ideal plan over the new elements first.
    const bool planned = Load(offset);
    // The unsplit ideal plan shares its code with the split one, so it is built here directly from
    // the unsplit elements that the rebuild above has just refreshed.
    VIdealPlan& unsplitIdeal = GetUnsplitIdealPlan(ideal);
    unsplitIdeal.Reset();
    unsplitIdeal.Build(MakeIdealPlanSource(*this, model, GetUnsplitPlanElemList(elements)), GetJunctionSmoothing());
    return planned;
}

// Refreshes both the split and the unsplit list, but the result tells only whether the split one
// was built.
bool VDataSet::RebuildPlanElements(bool model)
{
    const std::int32_t elements = model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST;
    Unload(elements);
    const bool built = Load(elements);
    VPlanElemList& unsplit = GetUnsplitPlanElemList(elements);
    unsplit.Unload();
    unsplit.Load(*this, model ? 1 : 0, false, false);
    // The straights are built anew by every load.
    Load(LINES);
    return built;
}

void VDataSet::RecalcPlanAt(std::uint64_t frame, bool model)
{
    const std::int32_t elements = model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST;
    const std::int32_t ideal = model ? MODEL_IDEAL_PLAN : IDEAL_PLAN;
    const std::int32_t offset = model ? MODEL_PLAN_OFFSET : PLAN_OFFSET;
    if (!RebuildPlanElements(model))
    {
        // Elements that cannot be built leave no ideal plan to keep.
        std::set<std::int32_t> dropped;
        Drop(ideal, dropped);
        Unload(offset);
        return;
    }
    const VPlanElemList& list = GetPlanElemList(elements);
    // The element search takes a 32-bit frame; without this check frame 4294967296 would wrap to 0
    // and pick the wrong elements.
    if (frame > std::numeric_limits<std::uint32_t>::max())
        return;
    const std::vector<std::size_t> around = list.GetElementsAt(static_cast<std::uint32_t>(frame));
    if (around.empty())
        return;
    // An ideal plan (or offset) not built yet is built whole over the new elements by its next load.
    if (!IsLoaded(ideal))
    {
        Unload(offset);
        return;
    }
    // Two neighbours on each side are redone too, clamped to the list: with 10 elements and only
    // element 1 found, the range is 0 to 3; with 8 and 9 found, it is 6 to 9. Comparing before
    // subtracting keeps the unsigned index from wrapping.
    const std::size_t first = around.front() >= 2 ? around.front() - 2 : 0;
    const std::size_t last = std::min(around.back() + 2, list.GetCount() - 1);
    VIdealPlan& idealPlan = GetIdealPlan(ideal);
    // Must precede the offset update below, which reads the refreshed ideal plan over the same
    // elements.
    idealPlan.LoadRange(MakeIdealPlanSource(*this, model, list), first, last, GetJunctionSmoothing());
    if (IsLoaded(offset))
        VPlanOffset(GetPlanOffset(offset))
            .LoadRange(plan, idealPlan, list.GetItem(first).startFrame, list.GetItem(last).endFrame);
}

void VDataSet::LoadModelAnpForAllSpeeds()
{
    for (VSpeedCategory category : AllSpeedCategories())
    {
        UnloadSpeedParameter(ANP_MODEL_PSP, category);
        Load(ANP_MODEL_PSP, category);
    }
}
