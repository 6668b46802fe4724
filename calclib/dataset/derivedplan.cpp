/*
 * Builds the plan element lists and the line list from data set contents, copying the list's own
 * status into the reason when loading fails.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

bool ComputePlanElemList(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    VPlanElemList& list = dataSet.GetPlanElemList(code);
    if (list.Load(dataSet, code == PLAN_ELEM_LIST ? 0 : 1, false, true))
        return true;
    reason = list.GetStatus();
    return false;
}

bool ComputeLines(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VLineList& lines = dataSet.GetLines();
    // The earlier lines are dropped first, as this function has no loaded check and may run on a
    // filled list.
    lines.Unload();
    if (lines.Load(dataSet.GetCurveList(MODEL_CURVES), dataSet.GetLineMarks(), dataSet.GetSideways(),
                   dataSet.GetAprinfo(), dataSet.GetAbsCoord()))
        return true;
    reason = lines.GetStatus();
    return false;
}
