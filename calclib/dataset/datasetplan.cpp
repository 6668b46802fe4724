#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"

#include <limits>
#include <string>

VIdealPlan& VDataSet::GetIdealPlan(std::int32_t code)
{
    if (code != IDEAL_PLAN && code != MODEL_IDEAL_PLAN)
        throw VSimpleException(L"Некорректный код параметра", L"(" + std::to_wstring(code) + L")");
    return idealPlans[code];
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
