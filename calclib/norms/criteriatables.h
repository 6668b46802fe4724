#pragma once

// The built-in criteria tables of the norm documents, each defined in a source file of its own
// and initialised at compile time, so that other static objects may read them at any time.
// Rows are in the stored order of the norm documents: where two rows match, the first wins.

#include "calclib/norms/criteriarow.h"

#include <array>

// Pits, distortions, levels, narrowing and unbalanced acceleration.
// Sorted by maxSpeeds.lower, non-increasing; the first serves "ГН-515" and "УТН-436/р".
extern const std::array<VGeometryNormRow, 31> GeometryNormTable;
extern const std::array<VGeometryNormRow, 15> GeometryNormTable617;
// Every instruction; scanned from the first row.
extern const std::array<VJointPitNormRow, 10> JointPitNormTable;
// Scanned from the first row; the first serves "ГН-515" and "УТН-436/р".
extern const std::array<VNarrowNormRow, 84> NarrowNormTable;
extern const std::array<VNarrowNormRow, 39> NarrowNormTable617;
// Every instruction; scanned from the first row.
extern const std::array<VAnpNormRow, 16> AnpNormTable;

// Alignment, widening, thresholds and restrictions.
// Sorted by maxSpeeds.lower, non-increasing; the first serves "ГН-515" and "УТН-436/р".
extern const std::array<VRichNormRow, 72> RichNormTable;
extern const std::array<VRichNormRow, 30> RichNormTable617;
extern const std::array<VWidenNormRow, 101> WidenNormTable;
extern const std::array<VWidenNormRow, 54> WidenNormTable617;
// At most one row matches; every instruction.
extern const std::array<VSpeedBandNormRow, 4> PassportLevelNormTable;
// At most one row matches; the first serves "ГН-515" and "УТН-436/р".
extern const std::array<VSpeedBandNormRow, 7> OtvodWidthNormTable;
extern const std::array<VSpeedBandNormRow, 6> OtvodWidthNormTable617;
// No two rows share a radius and a speed.
extern const std::array<VWearNormRow, 12> WearNormTable;
// From the largest thresholds to the smallest: the first row below the value decides.
extern const std::array<VBridgeSpeedLimitRow, 5> BridgeSpeedLimitTable;
// Slopes ascending, every speed column non-increasing.
extern const std::array<VTapSpeedRow, 20> TapSpeedTable;
// The categories that read the passenger column of TapSpeedTable, ascending.
extern const std::array<VSpeedCategory, 9> TapPassengerCategories;
