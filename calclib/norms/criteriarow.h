#pragma once

// The rows of the built-in criteria tables of the norm documents, the ranges they are written
// with, and the two searches over them: sorted by speed band and scanned from the first row.

#include "baselib/math/interval.h"
#include "t6flib/coords/speedinterval.h"
#include "t6flib/coords/speeds.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <iterator>

// The bound of a range open upwards: the largest finite double.
inline constexpr double NORM_MAX = DBL_MAX;

// The band of a row that has no band of that kind.
inline constexpr VSpeedInterval EMPTY_SPEED_BAND{};

// What a lookup returns when no row matches: zero-filled and never written, it contains
// nothing, so every range test against it fails.
inline constexpr VInterval EMPTY_NORM_RANGE{};

// The ranges of the tables by their brackets: [a, b], (a, b], [a, b), (a, b).
constexpr VInterval ClosedRange(double a, double b)
{
    return VInterval(a, b, true, true);
}
constexpr VInterval LeftOpenRange(double a, double b)
{
    return VInterval(a, b, false, true);
}
constexpr VInterval RightOpenRange(double a, double b)
{
    return VInterval(a, b, true, false);
}
constexpr VInterval OpenRange(double a, double b)
{
    return VInterval(a, b, false, false);
}
// (a, +MAX]: the range of the highest degree, open upwards.
constexpr VInterval AboveRange(double a)
{
    return VInterval(a, NORM_MAX, false, true);
}

// A row of the pit, distortion and level tables: the three ranges of one degree in one speed band.
struct VGeometryNormRow
{
    // Pit depth, mm.
    VInterval pit;
    // Distortion, mm.
    VInterval distortion;
    // Level deviation, mm, compared as an absolute value.
    VInterval level;
    // Band of the freight speed (category 1).
    VSpeedInterval freightSpeeds;
    // Band of the highest set speed of the place.
    VSpeedInterval maxSpeeds;
    // 0 to 4.
    std::int64_t degree = 0;
};

// A row of the insulated-joint pit table.
struct VJointPitNormRow
{
    // Pit depth on an insulated joint, mm.
    VInterval value;
    VSpeedInterval freightSpeeds;
    VSpeedInterval maxSpeeds;
    std::int64_t degree = 0;
};

// A row of the gauge narrowing tables.
struct VNarrowNormRow
{
    // Narrowing: mm by which the gauge falls short of the norm gauge.
    VInterval value;
    // The norm gauge the row belongs to, mm: 1520, 1524, 1530, 1535 or 1540.
    double normWidth = 0;
    VSpeedInterval freightSpeeds;
    VSpeedInterval maxSpeeds;
    // 1 to 4.
    std::int64_t degree = 0;
};

// A row of the unbalanced acceleration table.
struct VAnpNormRow
{
    // Permitted rate of change, m/s³; no lookup reads it.
    double psi = 0;
    // Acceleration above which the close-to-unsafe condition holds, m/s².
    double anpCloseToUnsafe = 0;
    // Permitted acceleration, m/s².
    double anp = 0;
    // Permitted average acceleration, m/s².
    double anpAverage = 0;
    // Curve radius the row applies to, m.
    VInterval radius;
    // The VSpeeds category, 0 to 13.
    VSpeedCategory speedCategory = 0;
};

// A row of the alignment tables: the range of one degree in one speed band and one length band.
struct VRichNormRow
{
    // Alignment deviation, mm.
    VInterval value;
    // Length of the deviation, m.
    VInterval length;
    // Band of the freight speed (category 1); empty in the general table.
    VSpeedInterval freightSpeeds;
    VSpeedInterval maxSpeeds;
    // 1 to 4.
    std::int64_t degree = 0;
};

// A row of the gauge widening tables: the range of one degree for a norm gauge, a speed band and
// a radius band.
struct VWidenNormRow
{
    // Widening: measured gauge minus norm gauge, mm.
    VInterval value;
    // Curve radius, m.
    VInterval radius;
    // Norm gauge, mm.
    double normWidth = 0;
    // Band of the freight speed (category 1); empty in the general rows above 120 km/h.
    VSpeedInterval freightSpeeds;
    VSpeedInterval maxSpeeds;
    // 1 to 4.
    std::int64_t degree = 0;
};

// A row of a single-threshold table: the range of the tested value at which the condition holds
// in a band of the highest set speed.
struct VSpeedBandNormRow
{
    VInterval value;
    VSpeedInterval maxSpeeds;
};

// A row of the side wear table.
struct VWearNormRow
{
    // Side wear norm, mm; NORM_MAX where no norm applies.
    double norm = 0;
    // Curve radius, m.
    VInterval radius;
    VSpeedInterval maxSpeeds;
};

// A row of the speed limits on bridges and in tunnels: the limit applies to a deviation (mm)
// strictly above the row's threshold in its column.
struct VBridgeSpeedLimitRow
{
    // Alignment of a wave longer than 20 m.
    double richLong = 0;
    // Alignment of a wave up to 20 m.
    double richShort = 0;
    double pit = 0;
    double distortion = 0;
    double level = 0;
    // Speed limit, km/h.
    std::int32_t speed = 0;
};

// A row of the ramp slope table: the speeds (km/h) that each group of categories may run at the
// slope (per mille).
struct VTapSpeedRow
{
    // Category 12.
    std::int32_t freight140 = 0;
    // Category 11.
    std::int32_t freight120 = 0;
    // The categories in none of the other groups.
    std::int32_t freight = 0;
    // The categories of TapPassengerCategories.
    std::int32_t passenger = 0;
    double slope = 0;
};

// The speeds a degree row is matched with: the highest set speed of the place and its freight
// speed (category 1). Both are NoSpeed for a set without speeds, which no band contains.
struct VNormSpeedKey
{
    VNormSpeedKey() = default;
    explicit VNormSpeedKey(const VSpeeds& speeds);

    std::int32_t maxSpeed = NoSpeed;
    std::int32_t freightSpeed = NoSpeed;
};

// The extra key of a table without one: every row passes.
struct VAnyNormRow
{
    template <class Row>
    constexpr bool operator()(const Row&) const
    {
        return true;
    }
};

// A degree row matches when it has the degree and its highest-speed band holds the highest set
// speed or its freight band holds the freight speed: either alone suffices.
template <class Row>
bool MatchesNormRow(const Row& row, std::int64_t degree, const VNormSpeedKey& key)
{
    return row.degree == degree &&
           (row.maxSpeeds.Contains(key.maxSpeed) || row.freightSpeeds.Contains(key.freightSpeed));
}

// The search of the tables stored in non-increasing order of maxSpeeds.lower: a binary search
// skips the rows whose band starts above the highest set speed (even where their freight band
// would match), then the first row from there that matches and that the extra key accepts wins.
// Null when none does.
template <class Table, class Accept = VAnyNormRow>
const typename Table::value_type* FindSortedNormRow(const Table& table, std::int64_t degree, const VNormSpeedKey& key,
                                                    Accept accept = {})
{
    using Row = typename Table::value_type;
    const auto first = std::partition_point(std::begin(table), std::end(table),
                                            [&key](const Row& row) { return row.maxSpeeds.lower > key.maxSpeed; });
    const auto found = std::find_if(first, std::end(table), [&](const Row& row) {
        return MatchesNormRow(row, degree, key) && accept(row);
    });
    return found == std::end(table) ? nullptr : &*found;
}

// The search of the other degree tables: the first row, from the first one on, that matches and
// that the extra key accepts. Null when none does.
template <class Table, class Accept = VAnyNormRow>
const typename Table::value_type* FindLinearNormRow(const Table& table, std::int64_t degree, const VNormSpeedKey& key,
                                                    Accept accept = {})
{
    using Row = typename Table::value_type;
    const auto found = std::find_if(std::begin(table), std::end(table), [&](const Row& row) {
        return MatchesNormRow(row, degree, key) && accept(row);
    });
    return found == std::end(table) ? nullptr : &*found;
}
