#include "calclib/norms/normlookups.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "calclib/norms/criteriatables.h"
#include "calclib/options/detectoptions.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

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

// Speeds at and beside every end of the bands: a band's test, and the sorted search's skip by the
// lower ends, change only there, so these and NoSpeed reach every row a speed can reach.
template <class Row>
std::vector<std::int32_t> BandSpeeds(std::span<const Row> table, VSpeedInterval Row::*band)
{
    std::vector<std::int32_t> speeds{NoSpeed};
    for (const auto& row : table)
        for (const std::int64_t end : {(row.*band).lower, (row.*band).upper})
            for (const std::int64_t speed : {end - 1, end, end + 1})
                if (speed >= INT32_MIN && speed <= INT32_MAX)
                    speeds.push_back(static_cast<std::int32_t>(speed));
    std::sort(speeds.begin(), speeds.end());
    speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
    return speeds;
}

// Every pair of those highest and freight speeds.
template <class Row>
std::vector<VNormSpeedKey> BandKeys(std::span<const Row> table)
{
    std::vector<VNormSpeedKey> keys;
    for (const std::int32_t maxSpeed : BandSpeeds(table, &Row::maxSpeeds))
        for (const std::int32_t freightSpeed : BandSpeeds(table, &Row::freightSpeeds))
        {
            VNormSpeedKey key;
            key.maxSpeed = maxSpeed;
            key.freightSpeed = freightSpeed;
            keys.push_back(key);
        }
    return keys;
}

// The whole metres a norm length is looked up with, at and beside every end of the length bands,
// from 1 m on.
std::vector<double> BandLengths(std::span<const VRichNormRow> table)
{
    std::vector<double> lengths{1};
    for (const auto& row : table)
        for (const double end : {row.length.lower, row.length.upper})
            for (const double length : {std::floor(end) - 1, std::floor(end), std::floor(end) + 1, std::ceil(end)})
                if (length >= 1 && length < 1e6)
                    lengths.push_back(length);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

// What the proofs know of one norm's tables: the lookup, its degrees and the places to try.
struct VDegreeNormPlaces
{
    std::function<const VInterval&(std::int64_t, const VNormSpeedKey&, double)> lookup;
    std::int64_t lowest;
    std::int64_t highest;
    std::vector<VNormSpeedKey> keys;
    std::vector<double> lengths;
};

VDegreeNormPlaces DegreeNormPlaces(VDegreeNorm norm, VNormTables tables)
{
    const std::span<const VGeometryNormRow> geometry = tables.of617
                                                           ? std::span<const VGeometryNormRow>(GeometryNormTable617)
                                                           : std::span<const VGeometryNormRow>(GeometryNormTable);
    // The geometry rows do not depend on the length within the lookups' bounds: one inside them
    // stands for all, outside them every range is empty.
    switch (norm)
    {
    case VDegreeNorm::PIT:
        return {[tables](std::int64_t degree, const VNormSpeedKey& key, double length) -> const VInterval& {
                    return FindPitNormRow(degree, key, length, tables);
                },
                0, 4, BandKeys(geometry), {1}};
    case VDegreeNorm::DISTORTION:
        return {[tables](std::int64_t degree, const VNormSpeedKey& key, double length) -> const VInterval& {
                    return FindDistortionNormRow(degree, key, length, tables);
                },
                1, 4, BandKeys(geometry), {1}};
    case VDegreeNorm::RICH:
        break;
    }
    const std::span<const VRichNormRow> rich = tables.of617 ? std::span<const VRichNormRow>(RichNormTable617)
                                                            : std::span<const VRichNormRow>(RichNormTable);
    return {[tables](std::int64_t degree, const VNormSpeedKey& key, double length) -> const VInterval& {
                return FindRichNormRow(degree, key, length, tables);
            },
            1, 4, BandKeys(rich), BandLengths(rich)};
}

// What the two proofs found for one norm and one table choice.
struct VDegreeNormFacts
{
    bool ordered;
    bool holdsZero;
};

template <VDegreeNorm norm, bool of617>
const VDegreeNormFacts& ProvenFacts()
{
    // Proven once, at the first need: the tables never change.
    static const VDegreeNormFacts facts = [] {
        VNormTables tables;
        tables.of617 = of617;
        const VDegreeNormPlaces places = DegreeNormPlaces(norm, tables);
        return VDegreeNormFacts{
            RangesRiseWithDegree(places.lookup, places.lowest, places.highest, places.keys, places.lengths),
            SomeRangeHolds(places.lookup, places.lowest, places.highest, places.keys, places.lengths, 0.0)};
    }();
    return facts;
}

// Only the choice of "ГН-617" picks other tables of these norms.
template <bool of617>
const VDegreeNormFacts& ProvenFacts(VDegreeNorm norm)
{
    switch (norm)
    {
    case VDegreeNorm::PIT:
        return ProvenFacts<VDegreeNorm::PIT, of617>();
    case VDegreeNorm::DISTORTION:
        return ProvenFacts<VDegreeNorm::DISTORTION, of617>();
    case VDegreeNorm::RICH:
        break;
    }
    return ProvenFacts<VDegreeNorm::RICH, of617>();
}

const VDegreeNormFacts& DegreeNormFacts(VDegreeNorm norm, VNormTables tables)
{
    return tables.of617 ? ProvenFacts<true>(norm) : ProvenFacts<false>(norm);
}

} // namespace

bool AreNormDegreesOrdered(VDegreeNorm norm, VNormTables tables)
{
    return DegreeNormFacts(norm, tables).ordered;
}

bool DoesNormHoldZero(VDegreeNorm norm, VNormTables tables)
{
    return DegreeNormFacts(norm, tables).holdsZero;
}

bool IsBelowRange(double value, const VInterval& range)
{
    return !range.IsEmpty() && (value < range.lower || (value == range.lower && !range.lowerInclusive));
}

const VDetectOptions& NormDetectOptions()
{
    return VSingleton<VDetectOptions>::CheckInitialized(VSingleton<VDetectOptions>::Instance());
}

VNormTables VNormTables::Current()
{
    // Both flags from one reading of the option.
    const std::uint64_t flags = NormDetectOptions().InstructionFlags();
    VNormTables tables;
    tables.of436 = (flags & VDetectOptions::INSTRUCTION_436_FLAG) != 0;
    tables.of617 = (flags & VDetectOptions::INSTRUCTION_617_FLAG) != 0;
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
