#pragma once

// The overstep types an operator corrects by hand.

#include <cstdint>
#include <unordered_set>

// The full type codes (variant flags included) of the main, curve and additional kilometre
// categories.
const std::unordered_set<std::int32_t>& CorrectableOverstepTypes();
