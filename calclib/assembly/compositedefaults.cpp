#include "calclib/assembly/compositedetectors.h"

// The composites with the children the detection options ask for.

VGeometryOverstepDetector::VGeometryOverstepDetector() : VGeometryOverstepDetector(AddGeometryChildren) {}

VExtraOverstepDetector::VExtraOverstepDetector() : VExtraOverstepDetector(AddExtraChildren) {}

VServiceOverstepDetector::VServiceOverstepDetector() : VServiceOverstepDetector(AddServiceChildren) {}
