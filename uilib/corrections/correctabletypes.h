#pragma once

// The overstep types an operator corrects by hand: those of the kilometre's main, curve and
// additional categories, variant bits included.

#include <cstdint>
#include <vector>

// Each full type code once, in ascending order.
std::vector<std::uint32_t> CorrectableOverstepTypes();
// Whether the full type code (with its variant bits) is one of them.
bool IsCorrectableOverstepType(std::uint32_t type);
