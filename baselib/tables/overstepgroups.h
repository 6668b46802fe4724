#pragma once

// Named groups of overstep type codes. Membership is all that readers ask of them.

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

// Kilometre categories: main ("Осн"), curve ("Крив") and additional ("Доп").
extern const std::unordered_set<std::int32_t> MAIN_CATEGORY_CODES;
extern const std::unordered_set<std::int32_t> CURVE_CATEGORY_CODES;
extern const std::unordered_set<std::int32_t> EXTRA_CATEGORY_CODES;
// The short marks of the special speed categories in the kilometre's restriction counts, in the
// order they are written ("трвл" for category 4 ... "эксп." for 13). The pit variants that the
// kilometre score singles out are FLAGGED_PIT_CODES.
extern const std::vector<std::pair<std::uint16_t, const wchar_t*>> SPECIAL_SPEED_CATEGORY_MARKS;

// Codes the detector stages count on a kilometre: under the norm document "УТН-436/р" and otherwise.
extern const std::unordered_set<std::int32_t> COUNTED_CODES_436;
extern const std::unordered_set<std::int32_t> COUNTED_CODES;

// Trip statistics: all of them (with the wheel diameter), the means ("МО") and the spreads ("СКО").
extern const std::unordered_set<std::int32_t> STATISTIC_CODES;
extern const std::unordered_set<std::int32_t> MEAN_STATISTIC_CODES;
extern const std::unordered_set<std::int32_t> SPREAD_STATISTIC_CODES;

// Inputs of the summary rail-cant and НПК detectors.
extern const std::unordered_set<std::int32_t> SUMMARY_CANTING_CODES;
extern const std::unordered_set<std::int32_t> SUMMARY_NPK_CODES;

// Geometry overstep families of the post-processing, the pit detectors and the geometry chart.
extern const std::unordered_set<std::int32_t> DISTORTION_CODES;
extern const std::unordered_set<std::int32_t> LEVEL_CODES;
extern const std::unordered_set<std::int32_t> GAUGE_CODES;
extern const std::unordered_set<std::int32_t> PIT_CODES;
extern const std::unordered_set<std::int32_t> LEFT_PIT_CODES;
extern const std::unordered_set<std::int32_t> RIGHT_PIT_CODES;
extern const std::unordered_set<std::int32_t> FLAGGED_PIT_CODES;
extern const std::unordered_set<std::int32_t> RICH_CODES;
extern const std::unordered_set<std::int32_t> WEAR_CODES;

// Degree-2 oversteps whose amounts the kilometre score adds up apart. Code 0 is a member:
// the list it was first made from was padded with zeros, and counters rely on that.
extern const std::unordered_set<std::int32_t> DEGREE2_SUM_CODES;
// The kilometre score's other code groups: oversteps whose speed restriction the kilometre
// counts, and the two groups of degree-3 oversteps whose amounts it adds up apart.
extern const std::unordered_set<std::int32_t> RESTRICTING_CODES;
extern const std::unordered_set<std::int32_t> DEGREE3_SUM_CODES;
extern const std::unordered_set<std::int32_t> DEGREE3_SECOND_SUM_CODES;
