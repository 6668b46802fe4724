/*
 * Decides which oversteps count for a kilometre by exclusion, degree and the code set of the
 * current norm, and measures spans in whole metres.
 */
#include "calclib/processing/overstepfunctions.h"

#include "baselib/core/singleton.h"
#include "baselib/tables/overstepgroups.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"

#include <cmath>

bool IsMainRangeOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (overstep->IsExcluded() || overstep->GetDegree() == 1)
        return false;
    const auto& codes =
        VSingleton<VDetectOptions>::Instance().IsInstruction436() ? COUNTED_CODES_436 : COUNTED_CODES;
    return codes.count(static_cast<std::int32_t>(overstep->GetCode())) > 0;
}

double WholeMetreLength(double a, double b)
{
    // From 10.2 to 12.9 gives 2; from 5.0 to 5.4 floors to 0 and returns 1.
    const double metres = std::floor(std::fabs(b - a));
    return metres < 1 ? 1 : metres;
}
