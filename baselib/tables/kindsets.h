#pragma once

// Small sets of group numbers and element kinds shared by the detectors and the data set.

#include <cstdint>
#include <set>
#include <unordered_set>

// Overstep groups marked excluded when their kilometre is excluded from assessment.
extern const std::unordered_set<std::int32_t> KM_EXCLUSION_GROUPS;
// Plan element kinds the plan irregularity parameters ask about, in two families.
extern const std::set<std::int32_t> PLAN_ELEMENT_KINDS_A;
extern const std::set<std::int32_t> PLAN_ELEMENT_KINDS_B;
// Side-track section kinds treated apart: 1 crossover, 2 half curve.
extern const std::set<std::int32_t> SIDEWAY_SECTION_KINDS;
