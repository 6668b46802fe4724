#pragma once

// Lookups over the built-in criteria tables: the norm range of a degree at a speed set, the
// norms of curves and ramps, and the speed limits of the overstep kinds. The tables with a
// variant of "ГН-617" are chosen by the detection option INSTRUCTION: the lookups by a speed set
// read it at each call, which needs the detection options to be loaded; those by a speed key take
// the choice their caller read once. A range lookup that finds no row returns EMPTY_NORM_RANGE,
// which holds no value. No lookup allocates.

#include "baselib/math/interval.h"
#include "calclib/norms/criteriarow.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <span>

class VDetectOptions;

// The detection options of the process; the not-initialised error until they are loaded.
const VDetectOptions& NormDetectOptions();

// The instruction's choice among the norm tables and their amendments.
struct VNormTables
{
    // The choice of the detection option INSTRUCTION in force.
    static VNormTables Current();

    bool of436 = false;
    bool of617 = false;
};

// Pit range of the degree; the empty range unless 0 <= length <= 6 m.
const VInterval& FindPitNormRow(std::int64_t degree, const VSpeeds& speeds, double length);
// Distortion range of the degree; the empty range unless 0 < length <= 20 m.
const VInterval& FindDistortionNormRow(std::int64_t degree, const VSpeeds& speeds, double length);
// Range of the absolute level deviation of the degree.
const VInterval& FindLevelNormRow(std::int64_t degree, const VSpeeds& speeds);
// Pit range of the degree on an insulated joint; the same table under every instruction.
const VInterval& FindInsulatedJointPitNormRow(std::int64_t degree, const VSpeeds& speeds);
// Narrowing range of the degree for a norm gauge (mm) that a row gives to within one double step.
const VInterval& FindNarrowNormRow(std::int64_t degree, const VSpeeds& speeds, double normWidth);
// Widening range of the degree for a norm gauge (mm) and a curve radius (m).
const VInterval& FindWidenNormRow(std::int64_t degree, const VSpeeds& speeds, double normWidth, double radius);
// Alignment range of the degree for a length (m); the general table ignores the freight speed.
const VInterval& FindRichNormRow(std::int64_t degree, const VSpeeds& speeds, double length);
// The same lookups by the speeds a row is matched with and the tables chosen, for a caller that
// tests several degrees at one place and takes both once.
const VInterval& FindPitNormRow(std::int64_t degree, const VNormSpeedKey& key, double length, VNormTables tables);
const VInterval& FindDistortionNormRow(std::int64_t degree, const VNormSpeedKey& key, double length,
                                       VNormTables tables);
const VInterval& FindLevelNormRow(std::int64_t degree, const VNormSpeedKey& key, VNormTables tables);
const VInterval& FindInsulatedJointPitNormRow(std::int64_t degree, const VNormSpeedKey& key);
const VInterval& FindNarrowNormRow(std::int64_t degree, const VNormSpeedKey& key, double normWidth,
                                   VNormTables tables);
const VInterval& FindWidenNormRow(std::int64_t degree, const VNormSpeedKey& key, double normWidth, double radius,
                                  VNormTables tables);
const VInterval& FindRichNormRow(std::int64_t degree, VNormSpeedKey key, double length, VNormTables tables);
// The degree norms whose degrees a check tests one after another at one place and length.
enum class VDegreeNorm
{
    PIT,
    DISTORTION,
    RICH,
};

// Whether the norm's tables of the choice rise with the degree: at every speed key and length, a
// rounded value below the range of one degree (under its lower bound, or on an excluded one) lies
// below the range of every higher degree; a degree without a row is passed over. Proven on the
// built-in tables at the first call for the choice, by RangesRiseWithDegree over every speed key
// and length that can give other rows (SomeRangeHolds for the other).
bool AreNormDegreesOrdered(VDegreeNorm norm, VNormTables tables);
// Whether some range of the norm's tables of the choice holds the value 0, at some degree, speed
// key and length: the half-wave of one sample has that value.
bool DoesNormHoldZero(VDegreeNorm norm, VNormTables tables);

// Whether the value lies below the range: under its lower bound or on its excluded lower bound.
// An empty range and a value that is not a number lie below nothing.
bool IsBelowRange(double value, const VInterval& range);

// The proofs behind AreNormDegreesOrdered and DoesNormHoldZero for a lookup(degree, key, length)
// of ranges, at every key and length given, over the degrees from lowest to highest (at most 8).
// Rising: for every two degrees with a range, whatever lies below the lower degree's range lies
// below the higher one's.
template <class Lookup>
bool RangesRiseWithDegree(const Lookup& lookup, std::int64_t lowest, std::int64_t highest,
                          std::span<const VNormSpeedKey> keys, std::span<const double> lengths)
{
    for (const VNormSpeedKey& key : keys)
        for (const double length : lengths)
        {
            // The range of the highest degree so far that has one.
            const VInterval* below = nullptr;
            for (std::int64_t degree = lowest; degree <= highest; ++degree)
            {
                const VInterval& range = lookup(degree, key, length);
                if (range.IsEmpty())
                    continue;
                // The value on the lower range's excluded bound must be left out by this one; the
                // lower bounds rising one degree to the next, they rise over any two.
                if (below && !(range.lower > below->lower ||
                               (range.lower == below->lower && (below->lowerInclusive || !range.lowerInclusive))))
                    return false;
                below = &range;
            }
        }
    return true;
}

// Whether some range of the lookup, at some degree, key and length given, holds the value.
template <class Lookup>
bool SomeRangeHolds(const Lookup& lookup, std::int64_t lowest, std::int64_t highest,
                    std::span<const VNormSpeedKey> keys, std::span<const double> lengths, double value)
{
    for (const VNormSpeedKey& key : keys)
        for (const double length : lengths)
            for (std::int64_t degree = lowest; degree <= highest; ++degree)
                if (lookup(degree, key, length).Contains(value))
                    return true;
    return false;
}

// Range of the passport level deviation at the highest speed.
const VInterval& FindPassportLevelNormRow(const VSpeeds& speeds);
// Range of the gauge gradient (mm/m) at the highest speed.
const VInterval& FindOtvodWidthNormRow(const VSpeeds& speeds);

// Columns of the bridge speed limit table.
enum VSpeedLimitColumn : int
{
    SPEED_LIMIT_RICH_LONG = 0,
    SPEED_LIMIT_RICH_SHORT = 1,
    SPEED_LIMIT_PIT = 2,
    SPEED_LIMIT_DISTORTION = 3,
    SPEED_LIMIT_LEVEL = 4
};

// The speed limit (km/h) of the first row whose threshold in the column lies strictly below the
// value; -1 when none does (a NaN value, a column outside 0 to 4).
std::int32_t FindSpeedLimitByValue(int column, double value);
// Permitted joint gap (mm) at the highest speed of the set.
double GetZazorNorm(const VSpeeds& speeds);

// Permitted unbalanced acceleration (m/s²) of a category on a curve of the radius (m): the
// table's row, the option MRN_ANP_NORMA for category 6 above 400 m, else 0.9.
double GetAnpNorm(VSpeedCategory category, double radius);
// The same for the average unbalanced acceleration; 0.7 without a row.
double GetAnpAverageNorm(VSpeedCategory category, double radius);
// The unbalanced acceleration from which a deviation is close to unsafe; 0.65 without a row.
double GetAnpCloseToUnsafeNorm(VSpeedCategory category, double radius);
// Permitted rate of change of the unbalanced acceleration (m/s³).
double GetPsiNorm(VSpeedCategory category);
// Permitted side wear (mm) at the highest speed of the set and the radius (m); DBL_MAX without a row.
double GetWearNorm(const VSpeeds& speeds, double radius);
// Permitted ramp slope at a speed (km/h) of a category; 0 above the fastest step.
double GetTapNorm(VSpeedCategory category, std::int32_t speed);
// Radius step (m) of the derived radius parameter.
double GetRadiusNormStep(double radius);
// Allowed creep (mm) of continuous welded rails on a curve of the radius (m): 20 below 300 m,
// 25 below 350 m, 30 below 400 m, 35 below 2000 m, else 40.
double AllowedRailCreep(double radius);
