/*
 * Combines two interval tests; the length is tested only once the value passes.
 */
#include "baselib/signal/rangecondition.h"

bool VRangeCondition::Test(double value, double length) const
{
    return values.Contains(value) && lengths.Contains(length);
}
