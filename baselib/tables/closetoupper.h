#pragma once

// Windows in which a degree-2 geometry overstep counts as close to the upper bound of its
// degree, by speed band.

#include <cstdint>
#include <optional>
#include <vector>

// A closed range whose missing bound leaves that side open. A range with neither bound holds
// nothing: such a band stands for "no speed of this kind", and treating it as open would let
// it catch every speed (even -1, the mark of a missing speed) before the bands below it.
template <typename T>
struct VOptionalRange
{
    std::optional<T> lower;
    std::optional<T> upper;

    bool Holds(T value) const
    {
        if (!lower && !upper)
            return false;
        return (!lower || value >= *lower) && (!upper || value <= *upper);
    }
};

struct VCloseToUpperRow
{
    VOptionalRange<double> richLong;    // alignment oversteps longer than 20
    VOptionalRange<double> richShort;   // alignment oversteps of length 20 or less
    VOptionalRange<double> pit;
    VOptionalRange<double> distortion;
    VOptionalRange<double> level;
    VOptionalRange<std::int32_t> freightSpeeds;
    VOptionalRange<std::int32_t> passengerSpeeds;
};

// Rows by falling speed band.
extern const std::vector<VCloseToUpperRow> CLOSE_TO_UPPER_WINDOWS;

enum class VCloseToUpperKind
{
    Rich,
    Pit,
    Distortion,
    Level
};

// The first row whose passenger band holds the passenger speed or whose freight band holds the
// freight speed; nullptr when none does.
const VCloseToUpperRow* FindCloseToUpperRow(std::int32_t passengerSpeed, std::int32_t freightSpeed);

// The window of a row that applies to an overstep of the kind (length matters for alignment only).
const VOptionalRange<double>& GetCloseToUpperWindow(const VCloseToUpperRow& row, VCloseToUpperKind kind,
                                                     double length);

// The close-to-upper flag of a degree-2 overstep: false when no row applies to its speeds.
bool IsCloseToUpper(VCloseToUpperKind kind, double value, double length, std::int32_t passengerSpeed,
                    std::int32_t freightSpeed);
