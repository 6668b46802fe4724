#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "calclib/profile/idealprofile.h"
#include "calclib/profile/profilemarkfit.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>

namespace {

// The tuning of the profile mark search: initial and final step, frames.
constexpr double INITIAL_STEP = 10;
constexpr double FINAL_STEP = 0.1;

} // namespace

VSlopeList& VDataSet::GetSlopeList(std::int32_t code)
{
    const auto found = slopeLists.find(code);
    if (found == slopeLists.end())
        throw VSimpleException(L"Некорректный код параметра", std::to_wstring(code));
    return found->second;
}

bool VDataSet::RecalcProfile()
{
    VSlopeList& slopes = GetSlopeList(PROFILE_SLOPE_ELEMENT);
    if (!slopes.Rebuild(profile, profileMarks, absCoord, aprInfo, PROFILE_SLOPE_ELEMENT))
        return FailLoad(PROFILE_SLOPE_ELEMENT, slopes.GetStatus());
    SetLoaded(PROFILE_SLOPE_ELEMENT);
    Unload(APROX_PROFILE);
    Unload(DIFF_PROFILE);
    return Load(APROX_PROFILE) && Load(DIFF_PROFILE);
}

bool VDataSet::RecalcProfileElements(std::size_t mark)
{
    VSlopeList& slopes = GetSlopeList(PROFILE_SLOPE_ELEMENT);
    if (!slopes.Rebuild(profile, profileMarks, absCoord, aprInfo, PROFILE_SLOPE_ELEMENT))
        return FailLoad(PROFILE_SLOPE_ELEMENT, slopes.GetStatus());
    SetLoaded(PROFILE_SLOPE_ELEMENT);
    VParameter& ideal = GetParameter(APROX_PROFILE);
    VParameter& deviation = GetParameter(DIFF_PROFILE);
    // What was not computed yet is computed whole; the rest only around the mark.
    if (!IsLoaded(APROX_PROFILE) || !UpdateIdealProfile(ideal, profile, absCoord, slopes, mark))
    {
        Unload(APROX_PROFILE);
        Unload(DIFF_PROFILE);
        return Load(APROX_PROFILE) && Load(DIFF_PROFILE);
    }
    if (!ideal.IsLoaded())
    {
        // No element is left: nothing describes the ideal profile any more.
        Unload(APROX_PROFILE);
        Unload(DIFF_PROFILE);
        return FailLoad(APROX_PROFILE, statustext::PARAMETER_NOT_LOADED);
    }
    if (!IsLoaded(DIFF_PROFILE) || !UpdateProfileDeviation(deviation, profile, ideal, slopes, mark))
    {
        Unload(DIFF_PROFILE);
        return Load(DIFF_PROFILE);
    }
    return true;
}

void VDataSet::OptimizeProfile(VProgressBox* progress)
{
    const boost::shared_ptr<VDataSet> self = shared_from_this();
    // The marks move over the profile and are judged by the deviation from the ideal profile.
    if (!Load(DIFF_PROFILE))
        return;
    if (progress != nullptr)
        progress->SetRange(0, static_cast<int>(profileMarks.GetCount()));
    for (std::size_t k = 1; k + 1 < profileMarks.GetCount(); ++k)
    {
        if (progress != nullptr)
        {
            progress->SetPosition(0, static_cast<int>(k));
            if (progress->GetStopFlag())
                break;
        }
        VProfileMarkFit fit(k, self);
        VOptimizer<VProfileMarkFit>(fit).Minimize(INITIAL_STEP, FINAL_STEP);
        // The search may end on a position it remembered without computing: the elements follow
        // the mark where it stays.
        RecalcProfileElements(k);
    }
    MarkChanged(PROF_MARKS);
}
