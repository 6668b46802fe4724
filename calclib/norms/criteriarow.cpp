/*
 * Reduces a speed set to the two speeds that norm rows are matched by.
 */
#include "calclib/norms/criteriarow.h"

VNormSpeedKey::VNormSpeedKey(const VSpeeds& speeds)
    : maxSpeed(speeds.GetMaxSpeed()), freightSpeed(speeds.GetSpeed(SPEED_FREIGHT))
{
}
