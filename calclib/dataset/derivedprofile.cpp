/*
 * Works in stages that feed one another: the profile is loaded from measured channels, slopes are
 * built on it, the ideal profile is computed from both into APROX_PROFILE, and the deviation
 * between profile and ideal goes to DIFF_PROFILE. Each later stage reads the earlier results from
 * the data set, so they have to be there first. On failure the first two stages report the status
 * of the object they fill, the last two a fixed text.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

#include "calclib/profile/idealprofile.h"
#include "t6flib/datafile/statustexts.h"

bool ComputeProfile(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VProfile& profile = dataSet.GetProfile();
    // Negating both factors leaves the product unchanged: -1 and -1 give 1, just as 1 and 1 do,
    // while a change in only one of them flips the sign.
    const double direction = static_cast<double>(dataSet.GetMoveDirection()) * dataSet.GetCarOrientation();
    if (profile.Load(dataSet.GetParameter(GRADIENT), dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                     dataSet.GetDoubleParameter(GPS_ALTITUDE), dataSet.GetParameter(TANGAGE),
                     dataSet.GetParameter(LEVEL), direction))
        return true;
    reason = profile.GetStatus();
    return false;
}

bool ComputeProfileSlopes(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    VSlopeList& slopes = dataSet.GetSlopeList(code);
    if (slopes.Build(dataSet.GetProfile(), dataSet.GetProfileMarks(), dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                     code))
        return true;
    reason = slopes.GetStatus();
    return false;
}

bool ComputeIdealProfile(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    if (LoadIdealProfile(dataSet.GetParameter(APROX_PROFILE), dataSet.GetProfile(), dataSet.GetAbsCoord(),
                         dataSet.GetSlopeList(PROFILE_SLOPE_ELEMENT)))
        return true;
    reason = statustext::PARAMETER_NOT_LOADED;
    return false;
}

bool ComputeProfileDeviation(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    if (LoadProfileDeviation(dataSet.GetParameter(DIFF_PROFILE), dataSet.GetProfile(),
                             dataSet.GetParameter(APROX_PROFILE)))
        return true;
    reason = statustext::PARAMETER_NOT_LOADED;
    return false;
}
