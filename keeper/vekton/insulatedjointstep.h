#pragma once

// The insulated joints of a ВЕКТОН package: ISO.xml into APR_INSULATED_JOINT under the current
// period of each way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

#include <cstdint>

// ENU_POINT_OBJECT_TYPE "Изостык": the point-object type of every joint.
inline constexpr std::int32_t INSULATED_JOINT_OBJECT_TYPE = 26;

const VVektonStep& InsulatedJointStep();

// KM, then M, each a whole number, refuse the row at the first bad one; the joint's point-object
// type; then the rowstamp. The database judges the place (one joint a place and period).
VVektonRowResult InsulatedJointRow(const VVektonRowFields& fields, const std::wstring& wayKey);
