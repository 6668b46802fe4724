#include "calclib/curves/zerolinetraits.h"

bool VZeroLineTraits::ClearInsignificant(VPoints&, const VSamples&, const VSpeeds&, bool) const
{
    return false;
}

bool VZeroLineTraits::Simplify(VPoints&, const VSamples&, const VSpeeds&, const VPoints&, bool) const
{
    return false;
}

bool VZeroLineTraits::CheckDeviation(const VPoints&, const VSamples&) const
{
    return false;
}
