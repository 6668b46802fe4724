#include "calclib/norms/normlookups.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "calclib/norms/criteriatables.h"
#include "calclib/options/detectoptions.h"

#include <algorithm>
#include <iterator>

namespace {

const VInterval& RangeOf(const VGeometryNormRow* row, VInterval VGeometryNormRow::*range)
{
    return row ? row->*range : EMPTY_NORM_RANGE;
}

template <class Row>
const VInterval& ValueOf(const Row* row)
{
    return row ? row->value : EMPTY_NORM_RANGE;
}

const VGeometryNormRow* FindGeometryNormRow(std::int64_t degree, const VSpeeds& speeds)
{
    const VNormSpeedKey key(speeds);
    return NormDetectOptions().IsInstruction617() ? FindSortedNormRow(GeometryNormTable617, degree, key)
                                                  : FindSortedNormRow(GeometryNormTable, degree, key);
}

// The first row of a speed band table whose band holds the highest speed.
template <class Table>
const VInterval& FindSpeedBandRange(const Table& table, const VSpeeds& speeds)
{
    const std::int32_t maxSpeed = speeds.GetMaxSpeed();
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [maxSpeed](const VSpeedBandNormRow& row) { return row.maxSpeeds.Contains(maxSpeed); });
    return found == std::end(table) ? EMPTY_NORM_RANGE : found->value;
}

// Category 6 above 400 m: the option MRN_ANP_NORMA, read at each call, plus the lookup's offset.
constexpr VSpeedCategory MIRENA_OPTION_CATEGORY = SPEED_MIRENA;
constexpr double MIRENA_OPTION_RADIUS = 400;

// The unbalanced acceleration rule shared by the three lookups.
double FindAnpNorm(VSpeedCategory category, double radius, double VAnpNormRow::*column, double optionOffset,
                   double absent)
{
    if (category == MIRENA_OPTION_CATEGORY && radius > MIRENA_OPTION_RADIUS)
        return NormDetectOptions().GetOption(L"MRN_ANP_NORMA").GetDouble() + optionOffset;
    const auto found = std::find_if(AnpNormTable.begin(), AnpNormTable.end(), [&](const VAnpNormRow& row) {
        return row.speedCategory == category && row.radius.Contains(radius);
    });
    return found == AnpNormTable.end() ? absent : (*found).*column;
}

} // namespace

const VDetectOptions& NormDetectOptions()
{
    return VSingleton<VDetectOptions>::CheckInitialized(VSingleton<VDetectOptions>::Instance());
}

const VInterval& FindPitNormRow(std::int64_t degree, const VSpeeds& speeds, double length)
{
    // The negated test refuses NaN as well.
    if (!(length >= 0 && length <= 6))
        return EMPTY_NORM_RANGE;
    return RangeOf(FindGeometryNormRow(degree, speeds), &VGeometryNormRow::pit);
}

const VInterval& FindDistortionNormRow(std::int64_t degree, const VSpeeds& speeds, double length)
{
    if (!(length > 0 && length <= 20))
        return EMPTY_NORM_RANGE;
    return RangeOf(FindGeometryNormRow(degree, speeds), &VGeometryNormRow::distortion);
}

const VInterval& FindLevelNormRow(std::int64_t degree, const VSpeeds& speeds)
{
    return RangeOf(FindGeometryNormRow(degree, speeds), &VGeometryNormRow::level);
}

const VInterval& FindInsulatedJointPitNormRow(std::int64_t degree, const VSpeeds& speeds)
{
    return ValueOf(FindLinearNormRow(JointPitNormTable, degree, VNormSpeedKey(speeds)));
}

const VInterval& FindNarrowNormRow(std::int64_t degree, const VSpeeds& speeds, double normWidth)
{
    const VNormSpeedKey key(speeds);
    const auto sameWidth = [normWidth](const VNarrowNormRow& row) { return IsNearlyEqual(row.normWidth, normWidth); };
    return ValueOf(NormDetectOptions().IsInstruction617() ? FindLinearNormRow(NarrowNormTable617, degree, key, sameWidth)
                                                          : FindLinearNormRow(NarrowNormTable, degree, key, sameWidth));
}

const VInterval& FindWidenNormRow(std::int64_t degree, const VSpeeds& speeds, double normWidth, double radius)
{
    const VNormSpeedKey key(speeds);
    const auto sameKey = [normWidth, radius](const VWidenNormRow& row) {
        return IsNearlyEqual(row.normWidth, normWidth) && row.radius.Contains(radius);
    };
    return ValueOf(NormDetectOptions().IsInstruction617() ? FindSortedNormRow(WidenNormTable617, degree, key, sameKey)
                                                          : FindSortedNormRow(WidenNormTable, degree, key, sameKey));
}

const VInterval& FindRichNormRow(std::int64_t degree, const VSpeeds& speeds, double length)
{
    VNormSpeedKey key(speeds);
    const auto sameLength = [length](const VRichNormRow& row) { return row.length.Contains(length); };
    if (NormDetectOptions().IsInstruction617())
        return ValueOf(FindSortedNormRow(RichNormTable617, degree, key, sameLength));
    // The general table goes by the highest speed alone.
    key.freightSpeed = NoSpeed;
    return ValueOf(FindSortedNormRow(RichNormTable, degree, key, sameLength));
}

const VInterval& FindPassportLevelNormRow(const VSpeeds& speeds)
{
    return FindSpeedBandRange(PassportLevelNormTable, speeds);
}

const VInterval& FindOtvodWidthNormRow(const VSpeeds& speeds)
{
    return NormDetectOptions().IsInstruction617() ? FindSpeedBandRange(OtvodWidthNormTable617, speeds)
                                                  : FindSpeedBandRange(OtvodWidthNormTable, speeds);
}

std::int32_t FindSpeedLimitByValue(int column, double value)
{
    static constexpr double VBridgeSpeedLimitRow::*columns[] = {
        &VBridgeSpeedLimitRow::richLong, &VBridgeSpeedLimitRow::richShort, &VBridgeSpeedLimitRow::pit,
        &VBridgeSpeedLimitRow::distortion, &VBridgeSpeedLimitRow::level};
    if (column < 0 || column >= static_cast<int>(std::size(columns)))
        return -1;
    const auto threshold = columns[column];
    const auto found = std::find_if(BridgeSpeedLimitTable.begin(), BridgeSpeedLimitTable.end(),
                                    [&](const VBridgeSpeedLimitRow& row) { return row.*threshold < value; });
    return found == BridgeSpeedLimitTable.end() ? -1 : found->speed;
}

double GetZazorNorm(const VSpeeds& speeds)
{
    const std::int32_t speed = speeds.GetMaxSpeed();
    if (speed > 100)
        return 25;
    if (speed > 60)
        return 27;
    if (speed > 25)
        return 31;
    return 36;
}

double GetAnpNorm(VSpeedCategory category, double radius)
{
    return FindAnpNorm(category, radius, &VAnpNormRow::anp, 0.2, 0.9);
}

double GetAnpAverageNorm(VSpeedCategory category, double radius)
{
    return FindAnpNorm(category, radius, &VAnpNormRow::anpAverage, 0, 0.7);
}

double GetAnpCloseToUnsafeNorm(VSpeedCategory category, double radius)
{
    return FindAnpNorm(category, radius, &VAnpNormRow::anpCloseToUnsafe, -0.03, 0.65);
}

double GetPsiNorm(VSpeedCategory category)
{
    return category == SPEED_NORIDA_TILTING ? 0.9 : 0.6;
}

double GetWearNorm(const VSpeeds& speeds, double radius)
{
    // From the last row: where two rows match, the later one wins.
    const std::int32_t maxSpeed = speeds.GetMaxSpeed();
    const auto found = std::find_if(WearNormTable.rbegin(), WearNormTable.rend(), [&](const VWearNormRow& row) {
        return row.maxSpeeds.Contains(maxSpeed) && row.radius.Contains(radius);
    });
    return found == WearNormTable.rend() ? NORM_MAX : found->norm;
}

double GetTapNorm(VSpeedCategory category, std::int32_t speed)
{
    std::int32_t VTapSpeedRow::*column = &VTapSpeedRow::freight;
    if (std::find(TapPassengerCategories.begin(), TapPassengerCategories.end(), category) !=
        TapPassengerCategories.end())
        column = &VTapSpeedRow::passenger;
    else if (category == SPEED_FREIGHT_120)
        column = &VTapSpeedRow::freight120;
    else if (category == SPEED_FREIGHT_140)
        column = &VTapSpeedRow::freight140;
    // From the steepest slope down the column's speeds rise: the first row that reaches the speed.
    const auto found = std::partition_point(TapSpeedTable.rbegin(), TapSpeedTable.rend(),
                                            [&](const VTapSpeedRow& row) { return row.*column < speed; });
    return found == TapSpeedTable.rend() ? 0 : found->slope;
}

double GetRadiusNormStep(double radius)
{
    if (radius < 300)
        return 20;
    if (radius < 350)
        return 25;
    if (radius < 400)
        return 30;
    if (radius < 2000)
        return 35;
    return 40;
}

double AllowedRailCreep(double radius)
{
    // The creep norm is banded by radius exactly as the radius step.
    return GetRadiusNormStep(radius);
}
