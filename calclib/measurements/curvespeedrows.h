#pragma once

// The speed-area rows of a curve or of one of its radius elements, by the passenger and freight
// categories and by the high-speed train kinds.

#include <cstdint>

class VCurve;
class VCurveDbWriter;

// One row per speed area of the element (WHOLE_CURVE the whole curve) that has a passenger set
// speed, under the parent row (tableKind 7 under a curve, 9 under a radius element; parentKind 2
// or 4). False after the first failed insert, with the writer's error text.
bool WriteCurveSpeedAreas(VCurveDbWriter& writer, const VCurve& curve, int tableKind, int parentKind,
                          std::int64_t parentId, int element);
// For a high-speed curve, one row per speed area with a set speed of each high-speed category
// that has one on the element (tableKind 8 or 10). True at once for another curve.
bool WriteCurveTrainSpeeds(VCurveDbWriter& writer, const VCurve& curve, int tableKind, int parentKind,
                           std::int64_t parentId, int element);
