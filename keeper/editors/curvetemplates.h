#pragma once

// The statement templates of the curve pages: on "Кривые ТОРВ-6" the curves of a period and the
// elements of a curve, on "Кривые ОИ" the curves in plan and the level ramps of a period (see
// gridtemplates.h for their form). The key '$KEY_#0' is the period's id (the curve's id for the
// elements); a row is changed and deleted by its own id. The side is shown by its name and
// written as the id of the side with that name; a row without a side is still listed, so that
// neither it nor its elements are lost from sight.

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& CurveGridTemplates();
