#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/derivedloaders.h"
#include "t6flib/coords/speeds.h"

#include <limits>
#include <string>

namespace {

// The code unless it is neither of the two of a variant accessor.
std::int32_t CheckVariant(std::int32_t code, std::int32_t real, std::int32_t model)
{
    if (code != real && code != model)
        throw VSimpleException(L"Некорректный код параметра", L"(" + std::to_wstring(code) + L")");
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
    Unload(elements);
    Load(elements);
    VPlanElemList& unsplit = GetUnsplitPlanElemList(elements);
    unsplit.Unload();
    unsplit.Load(*this, model ? 1 : 0, false, false);
    // The straights are built anew by every load.
    Load(LINES);
    Unload(ideal);
    Unload(offset);
    // The offset loads the ideal plan over the new elements first.
    const bool planned = Load(offset);
    VIdealPlan& unsplitIdeal = GetUnsplitIdealPlan(ideal);
    unsplitIdeal.Reset();
    unsplitIdeal.Build(MakeIdealPlanSource(*this, model, unsplit), GetJunctionSmoothing());
    return planned;
}

void VDataSet::RecalcPlanAt(std::uint64_t frame, bool model)
{
    const std::int32_t elements = model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST;
    std::set<std::int32_t> dropped = Unload(elements);
    const bool built = Load(elements);
    // The straights are built anew by every load.
    Load(LINES);
    // Elements that cannot be built leave no ideal plan to keep.
    if (built && (frame > std::numeric_limits<std::uint32_t>::max() ||
                  GetPlanElemList(elements).GetElementsAt(static_cast<std::uint32_t>(frame)).empty()))
        return;
    Drop(model ? MODEL_IDEAL_PLAN : IDEAL_PLAN, dropped);
    Unload(model ? MODEL_PLAN_OFFSET : PLAN_OFFSET);
}

void VDataSet::LoadModelAnpForAllSpeeds()
{
    for (VSpeedCategory category : AllSpeedCategories())
    {
        UnloadSpeedParameter(ANP_MODEL_PSP, category);
        Load(ANP_MODEL_PSP, category);
    }
}
