#pragma once

// One curve of a trip with every row that hangs on it: the curve row with its figures, its
// values by high-speed train kind, its marks, one row per radius element with its own figures,
// the speed areas of the curve and of each element and, for main-way and station-way curves,
// the picket and wear rows.

#include <cstddef>

class VCurve;
class VCurveDbWriter;

// Writes the curve, item `index` of the writer's curve list; every child row takes the id that
// the insert of its parent returned. A curve of the plan-element families whose middle lies in
// no written plan element of a whole curve is not written: false with a text that names the
// curve. False after the first failure, with the writer's error text; the rows written before
// stay in the transaction.
bool WriteCurve(VCurveDbWriter& writer, const VCurve& curve, std::size_t index);

// The degree of a side wear, mm: rounded to 0.1 mm, 4 above 18, 3 above 16, 2 above 14, else 0.
int WearDegree(double wear);
