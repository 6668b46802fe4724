#include "grlib/providers/liveoverstepdata.h"

#include "baselib/core/exception.h"
#include "calclib/oversteps/basicoverstep.h"

#include <algorithm>
#include <cmath>

const VBasicOverstep& VLiveOverstepData::At(std::size_t i) const
{
    return *oversteps.at(i);
}

std::size_t VLiveOverstepData::GetCount() const
{
    return oversteps.size();
}

double VLiveOverstepData::GetX(std::size_t i) const
{
    const VBasicOverstep& overstep = At(i);
    return std::min(overstep.GetEnd(), overstep.GetStart());
}

double VLiveOverstepData::GetY(std::size_t i) const
{
    // Beyond the count it raises like the other answers.
    At(i);
    return 0;
}

double VLiveOverstepData::GetSizeX(std::size_t i) const
{
    const VBasicOverstep& overstep = At(i);
    return std::fabs(overstep.GetStart() - overstep.GetEnd());
}

double VLiveOverstepData::GetSizeY(std::size_t i) const
{
    const VBasicOverstep& overstep = At(i);
    // A restricting overstep without a degree still stands out as high as the worst degree.
    if (overstep.GetDegree() == 0 && overstep.HasRestriction())
        return 4;
    return static_cast<double>(overstep.GetDegree());
}

std::uint64_t VLiveOverstepData::GetFlags(std::size_t i) const
{
    return At(i).IsExcluded() ? 1 : 0;
}

std::wstring VLiveOverstepData::GetLabel(std::size_t i) const
{
    return At(i).GetDescription();
}

double VLiveOverstepData::GetMinX() const
{
    return oversteps.empty() ? 0.0 : GetX(0);
}

double VLiveOverstepData::GetMaxX() const
{
    return oversteps.empty() ? 0.0 : GetX(oversteps.size() - 1);
}

void VLiveOverstepData::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // Refused here rather than crashing the tape at its next paint.
    if (!overstep)
        throw NULL_POINTER_ERROR;
    oversteps.push_back(overstep);
}
