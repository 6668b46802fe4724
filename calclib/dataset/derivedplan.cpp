#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

bool ComputePlanElemList(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    VPlanElemList& list = dataSet.GetPlanElemList(code);
    const VCurveList& curves = dataSet.GetCurveList(code == PLAN_ELEM_LIST ? CURVE_MARKS : MODEL_CURVES);
    if (list.Build(curves, dataSet.GetLineMarks(), dataSet.GetSideways(), dataSet.GetAprinfo(), dataSet.GetAbsCoord(),
                   false, true))
        return true;
    reason = list.GetStatus();
    return false;
}

bool ComputeLines(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VLineList& lines = dataSet.GetLines();
    lines.Unload();
    if (lines.Load(dataSet.GetCurveList(MODEL_CURVES), dataSet.GetLineMarks(), dataSet.GetSideways(),
                   dataSet.GetAprinfo(), dataSet.GetAbsCoord()))
        return true;
    reason = lines.GetStatus();
    return false;
}
