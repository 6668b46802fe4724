/*
 * Derives the vertical irregularities from an untied longitudinal profile and, from them, the
 * vertical accelerations and the overstep lists of both. The functions are chained through the
 * data set: the irregularities feed their own oversteps and the accelerations, which in turn feed
 * the acceleration oversteps. The functions after the first read that source parameter without
 * loading it, so it must be in place before they are called.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/jaggyprofile.h"
#include "calclib/profile/profileacceleration.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

bool ComputeJaggyProfile(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    VParameter& jaggy = dataSet.GetParameter(code);
    if (dataSet.IsLoaded(code))
        return true;
    // Whatever of these does not load is missing below: no elements, or no source of the profile.
    for (std::int32_t input : {MODEL_PLAN_ELEM_LIST, PROFILE_SLOPE_ELEMENT, GRADIENT, TANGAGE, SPEED})
        dataSet.Load(input);
    // The irregularities are measured on the profile before any tie.
    VProfile untied;
    // A change of sign in either factor flips the direction, and changes in both cancel out: -1
    // times -1 gives 1.
    const double direction = static_cast<double>(dataSet.GetMoveDirection()) * dataSet.GetCarOrientation();
    // The untied profile is local to this call, so its status is copied into the reason before it
    // is destroyed. Nothing has been written to the jaggy parameter at this point.
    if (!untied.Calculate(dataSet.GetParameter(GRADIENT), dataSet.GetParameter(TANGAGE), dataSet.GetAbsCoord(),
                          direction))
    {
        reason = untied.GetStatus();
        return false;
    }
    BuildJaggyProfile(untied, dataSet.GetAbsCoord(), dataSet.GetPlanElemList(MODEL_PLAN_ELEM_LIST),
                      dataSet.GetSlopeList(PROFILE_SLOPE_ELEMENT), dataSet.GetAprinfo(),
                      DebugOptionValue<debugtags::JAGGY_PROFILE_CURVES>(), jaggy);
    return true;
}

bool ComputeJaggyProfileOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    DetectJaggyProfileOversteps(list, dataSet.GetParameter(JAGGY_PROFILE), dataSet.GetAbsCoord(), dataSet.GetAprinfo());
    list.SetLoaded();
    return true;
}

bool ComputeAccelerationVertical(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    return LoadVerticalAcceleration(dataSet.GetParameter(code), dataSet.GetParameter(JAGGY_PROFILE),
                                    dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                                    DebugOptionValue<debugtags::ACCELERATION_DERIVATE_BASE>());
}

bool ComputeAccelerationVerticalOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    // The model elements, else those of the marked curves.
    if (!dataSet.Load(MODEL_PLAN_ELEM_LIST))
        dataSet.Load(PLAN_ELEM_LIST);
    // The choice follows what is loaded now: the model elements win when both lists are present,
    // and with neither the marked-curve list is passed as it stands.
    const VPlanElemList& elements = dataSet.IsLoaded(MODEL_PLAN_ELEM_LIST) ? dataSet.GetPlanElemList(MODEL_PLAN_ELEM_LIST)
                                                                          : dataSet.GetPlanElemList(PLAN_ELEM_LIST);
    FindVerticalAccelerationOversteps(list, dataSet.GetParameter(JAGGY_ACCELERATION_VERTICAL), dataSet.GetAbsCoord(),
                                      elements, dataSet.GetAprinfo(), DebugOptionValue<debugtags::ACCELERATION_LENGTH>());
    // Set even when no run was found, so that an empty list counts as a finished result and is not
    // searched again.
    list.SetLoaded();
    return true;
}
