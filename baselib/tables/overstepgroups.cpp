/*
 * Builds the groups against which overstep codes are tested. A lookup compares the whole code,
 * variant bits included, so a base type does not stand for its variants: OVERSTEP_VARIANT_M | 5 is
 * 16777221 and is not found by an entry 5. Several groups are unions or subsets of others, but
 * each is written out by hand, so a new code has to be added to every related group.
 */
#include "baselib/tables/overstepgroups.h"

#include "baselib/tables/overstepcodes.h"

// Variants are written as flags joined to their base type.

const std::unordered_set<std::int32_t> MAIN_CATEGORY_CODES = {
    1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 17, 101, 102, 103, 104, 18, 37, 38, 74, 77, 84, 85, 86,
    87, 92, 93, 96, 10011, OVERSTEP_VARIANT_M | 5, OVERSTEP_VARIANT_M | 6, OVERSTEP_VARIANT_IS | 5,
    OVERSTEP_VARIANT_IS | 6, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6, OVERSTEP_VARIANT_M | 13, OVERSTEP_VARIANT_M | 14,
    OVERSTEP_VARIANT_M | 9, OVERSTEP_VARIANT_M | 11, OVERSTEP_VARIANT_GR | 11,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11, 53, 54, 55, 81};

// The main, curve and additional categories have no code in common; keep it so if a code is to
// fall into one category only.
const std::unordered_set<std::int32_t> CURVE_CATEGORY_CODES = {
    56, 57, 58, 59, 94, 76, 10083};

const std::unordered_set<std::int32_t> EXTRA_CATEGORY_CODES = {
    21, 22, 4, 97, 90, 20101, 20100, 83};

// A vector because the order matters, unlike in the sets. The mark of category 7 is also the
// beginning of that of 8, so a plain text search for the former finds both.
const std::vector<std::pair<std::uint16_t, const wchar_t*>> SPECIAL_SPEED_CATEGORY_MARKS = {
    {4, L"трвл"}, {5, L"влт"}, {6, L"мрн"}, {7, L"нрд"}, {8, L"нрд(нк)"}, {9, L"о.э."}, {13, L"эксп."}};

// Lists the same twelve variant codes as MAIN_CATEGORY_CODES.
const std::unordered_set<std::int32_t> COUNTED_CODES_436 = {
    1, 2, 3, 5, 6, 9, 11, 12, 13, 14, 17, 101, 102, 103, 104, 18, 4, 21, 22, 37, 38, 56, 57, 58, 59,
    74, 76, 77, 84, 85, 86, 87, 90, 20101, 20100, 92, 93, 10011, 10012, 96, OVERSTEP_VARIANT_M | 5,
    OVERSTEP_VARIANT_M | 6, OVERSTEP_VARIANT_IS | 5, OVERSTEP_VARIANT_IS | 6,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6,
    OVERSTEP_VARIANT_M | 13, OVERSTEP_VARIANT_M | 14, OVERSTEP_VARIANT_M | 9,
    OVERSTEP_VARIANT_M | 11, OVERSTEP_VARIANT_GR | 11,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11};

// Not a subset of COUNTED_CODES_436: 19, 20, 53, 54, 55 and 81 occur only here. It has no
// variants, so 5 is counted but OVERSTEP_VARIANT_IS | 5 is not.
const std::unordered_set<std::int32_t> COUNTED_CODES = {
    1, 2, 3, 5, 6, 9, 11, 12, 13, 14, 17, 101, 102, 103, 104, 18, 19, 20, 37, 38, 53, 54, 55, 59,
    74, 77, 81, 84, 85, 87, 96};

// The union of the mean and spread groups below plus 10038, which belongs to neither. A new
// statistic goes here and into its half.
const std::unordered_set<std::int32_t> STATISTIC_CODES = {
    29, 44, 30, 45, 10036, 10037, 10016, 10019, 10017, 10020, 10018, 10021, 10043, 10045, 10044,
    10046, 10055, 10056, 10057, 10058, 10070, 10071, 10072, 10073, 10047, 10049, 10048, 10050,
    10051, 10053, 10052, 10054, 10066, 10067, 10068, 10069, 10074, 10075, 10038};

const std::unordered_set<std::int32_t> MEAN_STATISTIC_CODES = {
    29, 30, 10036, 10016, 10017, 10018, 10043, 10044, 10055, 10056, 10057, 10058, 10047, 10048,
    10051, 10052, 10066, 10067, 10074};

const std::unordered_set<std::int32_t> SPREAD_STATISTIC_CODES = {
    44, 45, 10037, 10019, 10020, 10021, 10045, 10046, 10070, 10071, 10072, 10073, 10049, 10050,
    10053, 10054, 10068, 10069, 10075};

const std::unordered_set<std::int32_t> SUMMARY_CANTING_CODES = {
    10039, 10040, 10041, 10042};

const std::unordered_set<std::int32_t> SUMMARY_NPK_CODES = {
    10076, 10077, 10078, 10079};

// Type 11 plain, with either flag and with both.
const std::unordered_set<std::int32_t> DISTORTION_CODES = {
    11, OVERSTEP_VARIANT_M | 11, OVERSTEP_VARIANT_GR | 11,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_GR | 11};

const std::unordered_set<std::int32_t> LEVEL_CODES = {
    9, OVERSTEP_VARIANT_M | 9};

const std::unordered_set<std::int32_t> GAUGE_CODES = {
    1, 2};

// Exactly the left and right groups below together; the two do not overlap.
const std::unordered_set<std::int32_t> PIT_CODES = {
    5, 6, OVERSTEP_VARIANT_M | 5, OVERSTEP_VARIANT_M | 6, OVERSTEP_VARIANT_IS | 5,
    OVERSTEP_VARIANT_IS | 6, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6};

const std::unordered_set<std::int32_t> LEFT_PIT_CODES = {
    5, OVERSTEP_VARIANT_M | 5, OVERSTEP_VARIANT_IS | 5,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5};

const std::unordered_set<std::int32_t> RIGHT_PIT_CODES = {
    6, OVERSTEP_VARIANT_M | 6, OVERSTEP_VARIANT_IS | 6,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6};

// The pit codes that carry OVERSTEP_VARIANT_IS, with or without OVERSTEP_VARIANT_M.
const std::unordered_set<std::int32_t> FLAGGED_PIT_CODES = {
    OVERSTEP_VARIANT_IS | 5, OVERSTEP_VARIANT_IS | 6, OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 5,
    OVERSTEP_VARIANT_M | OVERSTEP_VARIANT_IS | 6};

// Types 13 and 14 have an entry with OVERSTEP_VARIANT_M, while 92 is listed only plain.
const std::unordered_set<std::int32_t> RICH_CODES = {
    13, 14, OVERSTEP_VARIANT_M | 13, OVERSTEP_VARIANT_M | 14, 92};

const std::unordered_set<std::int32_t> WEAR_CODES = {
    4};

// The two degree-3 groups below combined. All three hold base types only, so a code with variant
// bits matches only after masking with OVERSTEP_BASE_MASK.
const std::unordered_set<std::int32_t> DEGREE2_SUM_CODES = {
    5, 6, 9, 11, 13, 14, 92, 1, 2, 0};

// Base types only; 10 and 75 appear in no other group here.
const std::unordered_set<std::int32_t> RESTRICTING_CODES = {
    1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 17, 18, 19, 37, 38, 53, 54, 55, 56, 57, 58, 59, 74, 75,
    76, 77, 81, 84, 85, 92, 94};

// Holds code 0 as well, just as the degree-2 group does.
const std::unordered_set<std::int32_t> DEGREE3_SUM_CODES = {
    0, 5, 6, 9, 11, 13, 14, 92};

// The same codes as GAUGE_CODES, kept out of the group above so that no amount falls into both
// sums.
const std::unordered_set<std::int32_t> DEGREE3_SECOND_SUM_CODES = {
    1, 2};
