/*
 * Checks a cant against a fixed upper limit and a lower limit that depends on the place.
 */
#include "calclib/norms/cantingcondition.h"

VCantingCondition::VCantingCondition(double levelNorm, bool onRichSide) : levelNorm(levelNorm), onRichSide(onRichSide)
{
}

bool VCantingCondition::Test(double value, double) const
{
    // A cant of 2 fails the stricter limit, about 3.23, but meets the other, about 1.64.
    const double lowerLimit = levelNorm > 85 && !onRichSide ? 100.0 / 31 : 100.0 / 61;
    return value > 100.0 / 11 || value < lowerLimit;
}
