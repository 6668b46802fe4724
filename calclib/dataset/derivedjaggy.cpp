#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/jaggyplan.h"

bool ComputeJaggyPlan(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!dataSet.IsLoaded(PLAN_OFFSET) || !dataSet.IsLoaded(ABS_COORD))
        return false;
    // Without the elements or the set speeds the plan is taken everywhere over the base of no speed.
    dataSet.Load(PLAN_ELEM_LIST);
    dataSet.Load(APRINFO);
    const bool onCurves = DetectOptions().GetOption(L"JAGGY_PLAN_ON_CURVES").IsYes();
    BuildJaggyPlan(dataSet.GetParameter(PLAN_OFFSET), dataSet.GetAbsCoord(), dataSet.GetPlanElemList(PLAN_ELEM_LIST),
                   dataSet.GetAprinfo(), onCurves, dataSet.GetParameter(code));
    return true;
}

bool ComputeJaggyPlanOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    // A course that does not load counts as no turn of any half-wave.
    dataSet.Load(COURSE);
    dataSet.Load(ABS_COORD);
    dataSet.Load(APRINFO);
    FindJaggyPlanOversteps(list, dataSet.GetParameter(JAGGY_PLAN), dataSet.GetAbsCoord(), dataSet.GetParameter(COURSE),
                           dataSet.GetAprinfo());
    list.SetLoaded();
    return true;
}
