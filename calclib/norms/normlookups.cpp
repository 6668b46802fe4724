#include "calclib/norms/normlookups.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "calclib/norms/criteriatables.h"
#include "calclib/options/detectoptions.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// The rows found lately, by everything their search depends on: the detectors ask for the same
// few degrees, speeds, lengths, widths and radii sample after sample, and the tables never
// change. Direct mapped; plain data, so that each thread's own memo needs no construction. The
// extra keys are told apart by their bits.
template <class Row>
struct VNormRowMemo
{
    struct VEntry
    {
        bool used;
        bool table617;
        std::int64_t degree;
        std::int32_t maxSpeed;
        std::int32_t freightSpeed;
        std::uint64_t first;
        std::uint64_t second;
        const Row* row;
    };
    static constexpr std::size_t SIZE = 256;

    // The memo's row of the keys, or the one `find` gives, kept for the next time.
    template <class Find>
    const Row* Get(bool table617, std::int64_t degree, const VNormSpeedKey& key, double firstKey, double secondKey,
                   Find find)
    {
        const std::uint64_t first = std::bit_cast<std::uint64_t>(firstKey);
        const std::uint64_t second = std::bit_cast<std::uint64_t>(secondKey);
        std::uint64_t mix = static_cast<std::uint64_t>(degree) * 2 + (table617 ? 1 : 0);
        mix = mix * 1000003 ^ static_cast<std::uint32_t>(key.maxSpeed);
        mix = mix * 1000003 ^ static_cast<std::uint32_t>(key.freightSpeed);
        mix = mix * 1000003 ^ first;
        mix = mix * 1000003 ^ second;
        mix ^= mix >> 29;
        mix *= 0xbf58476d1ce4e5b9ull;
        mix ^= mix >> 32;
        VEntry& entry = entries[mix & (SIZE - 1)];
        if (!entry.used || entry.table617 != table617 || entry.degree != degree || entry.maxSpeed != key.maxSpeed ||
            entry.freightSpeed != key.freightSpeed || entry.first != first || entry.second != second)
            entry = {true, table617, degree, key.maxSpeed, key.freightSpeed, first, second, find()};
        return entry.row;
    }

    VEntry entries[SIZE];
};

const VInterval& RangeOf(const VGeometryNormRow* row, VInterval VGeometryNormRow::*range)
{
    return row ? row->*range : EMPTY_NORM_RANGE;
}

template <class Row>
const VInterval& ValueOf(const Row* row)
{
    return row ? row->value : EMPTY_NORM_RANGE;
}

const VGeometryNormRow* FindGeometryNormRow(std::int64_t degree, const VNormSpeedKey& key, VNormTables tables)
{
    thread_local VNormRowMemo<VGeometryNormRow> memo{};
    const bool table617 = tables.of617;
    return memo.Get(table617, degree, key, 0.0, 0.0, [&] {
        return table617 ? FindSortedNormRow(GeometryNormTable617, degree, key)
                        : FindSortedNormRow(GeometryNormTable, degree, key);
    });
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

VNormTables VNormTables::Current()
{
    const VDetectOptions& options = NormDetectOptions();
    VNormTables tables;
    tables.of436 = options.IsInstruction436();
    tables.of617 = options.IsInstruction617();
    return tables;
}

const VInterval& FindPitNormRow(std::int64_t degree, const VSpeeds& speeds, double length)
{
    return FindPitNormRow(degree, VNormSpeedKey(speeds), length, VNormTables::Current());
}

const VInterval& FindPitNormRow(std::int64_t degree, const VNormSpeedKey& key, double length, VNormTables tables)
{
    // The negated test refuses NaN as well.
    if (!(length >= 0 && length <= 6))
        return EMPTY_NORM_RANGE;
    return RangeOf(FindGeometryNormRow(degree, key, tables), &VGeometryNormRow::pit);
}

const VInterval& FindDistortionNormRow(std::int64_t degree, const VSpeeds& speeds, double length)
{
    return FindDistortionNormRow(degree, VNormSpeedKey(speeds), length, VNormTables::Current());
}

const VInterval& FindDistortionNormRow(std::int64_t degree, const VNormSpeedKey& key, double length,
                                       VNormTables tables)
{
    if (!(length > 0 && length <= 20))
        return EMPTY_NORM_RANGE;
    return RangeOf(FindGeometryNormRow(degree, key, tables), &VGeometryNormRow::distortion);
}

const VInterval& FindLevelNormRow(std::int64_t degree, const VSpeeds& speeds)
{
    return FindLevelNormRow(degree, VNormSpeedKey(speeds), VNormTables::Current());
}

const VInterval& FindLevelNormRow(std::int64_t degree, const VNormSpeedKey& key, VNormTables tables)
{
    return RangeOf(FindGeometryNormRow(degree, key, tables), &VGeometryNormRow::level);
}

const VInterval& FindInsulatedJointPitNormRow(std::int64_t degree, const VSpeeds& speeds)
{
    return FindInsulatedJointPitNormRow(degree, VNormSpeedKey(speeds));
}

const VInterval& FindInsulatedJointPitNormRow(std::int64_t degree, const VNormSpeedKey& key)
{
    return ValueOf(FindLinearNormRow(JointPitNormTable, degree, key));
}

const VInterval& FindNarrowNormRow(std::int64_t degree, const VSpeeds& speeds, double normWidth)
{
    return FindNarrowNormRow(degree, VNormSpeedKey(speeds), normWidth, VNormTables::Current());
}

const VInterval& FindNarrowNormRow(std::int64_t degree, const VNormSpeedKey& key, double normWidth,
                                   VNormTables tables)
{
    thread_local VNormRowMemo<VNarrowNormRow> memo{};
    const auto sameWidth = [normWidth](const VNarrowNormRow& row) { return IsNearlyEqual(row.normWidth, normWidth); };
    const bool table617 = tables.of617;
    return ValueOf(memo.Get(table617, degree, key, normWidth, 0.0, [&] {
        return table617 ? FindLinearNormRow(NarrowNormTable617, degree, key, sameWidth)
                        : FindLinearNormRow(NarrowNormTable, degree, key, sameWidth);
    }));
}

const VInterval& FindWidenNormRow(std::int64_t degree, const VSpeeds& speeds, double normWidth, double radius)
{
    return FindWidenNormRow(degree, VNormSpeedKey(speeds), normWidth, radius, VNormTables::Current());
}

const VInterval& FindWidenNormRow(std::int64_t degree, const VNormSpeedKey& key, double normWidth, double radius,
                                  VNormTables tables)
{
    thread_local VNormRowMemo<VWidenNormRow> memo{};
    const auto sameKey = [normWidth, radius](const VWidenNormRow& row) {
        return IsNearlyEqual(row.normWidth, normWidth) && row.radius.Contains(radius);
    };
    const bool table617 = tables.of617;
    return ValueOf(memo.Get(table617, degree, key, normWidth, radius, [&] {
        return table617 ? FindSortedNormRow(WidenNormTable617, degree, key, sameKey)
                        : FindSortedNormRow(WidenNormTable, degree, key, sameKey);
    }));
}

const VInterval& FindRichNormRow(std::int64_t degree, const VSpeeds& speeds, double length)
{
    return FindRichNormRow(degree, VNormSpeedKey(speeds), length, VNormTables::Current());
}

const VInterval& FindRichNormRow(std::int64_t degree, VNormSpeedKey key, double length, VNormTables tables)
{
    thread_local VNormRowMemo<VRichNormRow> memo{};
    const auto sameLength = [length](const VRichNormRow& row) { return row.length.Contains(length); };
    const bool table617 = tables.of617;
    // The general table goes by the highest speed alone.
    if (!table617)
        key.freightSpeed = NoSpeed;
    return ValueOf(memo.Get(table617, degree, key, length, 0.0, [&] {
        return table617 ? FindSortedNormRow(RichNormTable617, degree, key, sameLength)
                        : FindSortedNormRow(RichNormTable, degree, key, sameLength);
    }));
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
