/*
 * Defines constant lookup sets; the two plan families share no kind, 3, 6 and 7 against 4 and 5.
 */
#include "baselib/tables/kindsets.h"

const std::unordered_set<std::int32_t> KM_EXCLUSION_GROUPS = {1, 2, 7};
const std::set<std::int32_t> PLAN_ELEMENT_KINDS_A = {3, 6, 7};
const std::set<std::int32_t> PLAN_ELEMENT_KINDS_B = {4, 5};
const std::set<std::int32_t> SIDEWAY_SECTION_KINDS = {1, 2};
