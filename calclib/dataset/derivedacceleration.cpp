/*
 * Derives accelerations, climbing speed and the rated horizontal runs from the channels of a data
 * set. Apart from the model, whose own Load is called each time, a function returns at once when
 * its result is already loaded. Otherwise it takes its inputs from the data set; a parameter gets
 * one zero per frame before the calculation fills it, while the overstep list grows run by run.
 * False means that a needed input or the model did not load.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/signal/findexcess.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/accelerations.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>

namespace {

constexpr wchar_t INPUT_MISSING[] = L"Необходимый параметр не загружен";

// One zero value per frame, loaded.
VParameter& MakeZeros(VDataSet& dataSet, VParameter& result)
{
    // Handing back the same parameter lets the call stand directly in the argument list of a
    // calculation.
    result.Create(static_cast<std::size_t>(dataSet.GetFrameCount()), 1, 0.0f);
    return result;
}

// Loads the curvature and level of the category's means; false with the reason when either fails.
bool LoadAnpInputs(VDataSet& dataSet, VSpeedCategory category, std::int32_t& curvature, std::int32_t& level,
                   std::wstring& reason)
{
    // One flag picks both codes, so a curvature of one speed group is not combined with a level of
    // the other. The codes are written out on failure too.
    const bool high = UsesHighSpeedMeans(category);
    curvature = high ? AWMA_CURV : AWMA_CURV_LOW;
    level = high ? AWMA_LEVEL : AWMA_LEVEL_LOW;
    // Means entered by hand count as loaded whether or not they can be computed.
    dataSet.Load(curvature);
    dataSet.Load(level);
    if (dataSet.IsLoaded(curvature) && dataSet.IsLoaded(level))
        return true;
    reason = INPUT_MISSING;
    return false;
}

// Fills the per-category parameter of the code with the computation over the category's means.
bool ComputePerCategory(VDataSet& dataSet, std::int32_t code, VSpeedCategory category, std::wstring& reason,
                        void (*calc)(const VAnpSource&, VParameter&))
{
    // Every category has its own result under the same code, so one being loaded says nothing
    // about the others.
    VParameter& result = dataSet.GetParameter(code, category);
    if (result.IsLoaded())
        return true;
    std::int32_t curvature = 0;
    std::int32_t level = 0;
    if (!LoadAnpInputs(dataSet, category, curvature, level, reason))
        return false;
    const VAnpSource source{dataSet.GetParameter(curvature), dataSet.GetParameter(level), dataSet.GetAbsCoord(),
                            dataSet.GetPlanElemList(PLAN_ELEM_LIST), dataSet.GetAprinfo(), category};
    calc(source, MakeZeros(dataSet, result));
    return true;
}

// The element list of the horizontal acceleration runs: the model one when it loads.
const VPlanElemList& RunElements(VDataSet& dataSet)
{
    // The fallback list is returned whether or not its own load succeeds.
    if (dataSet.Load(MODEL_PLAN_ELEM_LIST))
        return dataSet.GetPlanElemList(MODEL_PLAN_ELEM_LIST);
    dataSet.Load(PLAN_ELEM_LIST);
    return dataSet.GetPlanElemList(PLAN_ELEM_LIST);
}

} // namespace

bool ComputeAnpReal(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason)
{
    // The speed argument serves as the speed category: it picks the result parameter and, through
    // UsesHighSpeedMeans, the pair of means.
    return ComputePerCategory(dataSet, code, speed, reason, CalcAnpReal);
}

bool ComputePsiReal(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason)
{
    return ComputePerCategory(dataSet, code, speed, reason, CalcPsiReal);
}

bool ComputeAnpModel(VDataSet& dataSet, std::int32_t, std::uint16_t speed, std::wstring& reason)
{
    VAnpModel& model = dataSet.GetAnpModel(speed);
    if (model.Load(dataSet.GetAbsCoord(), dataSet.GetCurveList(MODEL_CURVES), speed))
        return true;
    reason = model.GetStatus();
    return false;
}

bool ComputeAccelerationHorizontal(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!dataSet.IsLoaded(JAGGY_PLAN))
        return false;
    dataSet.Load(PLAN_ELEM_LIST);
    CalcAccelerationHorizontal(dataSet.GetParameter(JAGGY_PLAN), dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                               DebugOptionValue<debugtags::ACCELERATION_DERIVATE_BASE>(),
                               MakeZeros(dataSet, dataSet.GetParameter(code)));
    return true;
}

bool ComputeAccelerationHorizontalOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    // The list is marked loaded even when nothing was found, so a trip without defects is not
    // searched again on the next request.
    if (list.IsLoaded())
        return true;
    list.Unload();
    const VPlanElemList& elements = RunElements(dataSet);
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VParameter& acceleration = dataSet.GetParameter(JAGGY_ACCELERATION_HORIZONTAL);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const double minLength = DebugOptionValue<debugtags::ACCELERATION_LENGTH>();
    VFindExcess finder;
    // The shorter of the two channels bounds the loop, so neither is read past its end.
    const std::size_t count = std::min(acceleration.GetCount(), coordinate.GetCount());
    for (std::size_t i = 0; i < count; ++i)
    {
        const double x = coordinate.GetItem(i);
        // A curve or a side track ends the run: only straights are rated.
        if (elements.IsOnCurve(x) || elements.IsOnSideway(x))
            finder.Flush();
        else
            finder.Put(VPoint(x, acceleration.GetItem(i)), VAccelerationHorizontalCondition(aprinfo.GetSpeeds(x)));
        // Drained at each frame, since either a Flush or a Put may have closed a run.
        while (finder.Ready())
        {
            // The comparison is strict: with a minimum of 30, a run of exactly 30 is dropped and
            // one of 30.5 is kept. Short runs are still popped, otherwise the loop would not
            // advance.
            if (finder.Front()->GetLength() > minLength)
                list.Add(
                    boost::shared_ptr<VBasicOverstep>(new VAccelerationHorizontalOverstep(finder.Front(), aprinfo)));
            finder.Pop();
        }
    }
    // A run still open at the last frame is not rated.
    list.SetLoaded();
    return true;
}

bool ComputeClimbingSpeed(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    // Asked before the input check, so a result computed earlier stays available even if LEVEL is
    // no longer loaded.
    if (dataSet.IsLoaded(code))
        return true;
    if (!dataSet.IsLoaded(LEVEL))
    {
        reason = INPUT_MISSING;
        return false;
    }
    CalcClimbingSpeed(dataSet.GetParameter(LEVEL), dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                      MakeZeros(dataSet, dataSet.GetParameter(code)));
    return true;
}
