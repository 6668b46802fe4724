#pragma once

// The rows of a written curve per a-priori picket and by its side wear.

#include <cstdint>

class VCurve;
class VCurveDbWriter;

// One row per picket of the curve where the set speed of the passenger or freight category
// exceeds a permitted speed (Vkr, Vpr or Viz) somewhere in the picket.
bool WriteCurvePicketSpeeds(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId);
// The wear rows of a main-way curve measured with the rail-profile system (the writer's optics
// flag) on a trip with outer-rail wear: per picket (with one rail cross-section picture of the
// picket), per rail length between joints, wear sections by class, the wear histogram and the
// sections above each whole millimetre of the outer rail, the inner rail and the non-working
// face. True, writing nothing, for any other curve.
bool WriteCurveWearRows(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId);
