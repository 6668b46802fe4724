/*
 * Builds on the jaggy-plan constructor and then replaces the type, so the order of the two
 * matters.
 */
#include "calclib/oversteps/jaggyprofileoverstep.h"

VJaggyProfileOverstep::VJaggyProfileOverstep(double start, double end, double extremeCoord, double value,
                                             double ramp, int degree, const VAprinfo& aprinfo)
    : VJaggyPlanOverstep(start, end, extremeCoord, value, ramp, degree, aprinfo)
{
    type = TYPE;
}
