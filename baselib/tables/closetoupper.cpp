/*
 * Decides whether an overstep value lies near the top of its degree by picking a row from the
 * speeds, then a window from the kind and length, and testing the value against that window. For
 * speeds 100 and 80 the second row applies, so a pit of 20 is flagged and one of 18 is not.
 */
#include "baselib/tables/closetoupper.h"

namespace
{
VOptionalRange<double> Window(double low, double high)
{
    return {low, high};
}

VOptionalRange<std::int32_t> Speeds(std::int32_t lower, std::int32_t upper)
{
    return {lower, upper};
}
}

// Fields: alignment long, alignment short, pit, distortion, level, freight band, passenger band.
// The first band carries no freight speeds: it serves passenger trains of 121 to 140 km/h only.
const std::vector<VCloseToUpperRow> CLOSE_TO_UPPER_WINDOWS = {
    {Window(24, 25), Window(15, 15), Window(15, 15), Window(12, 12), Window(15, 16), {}, Speeds(121, 140)},
    {Window(33, 35), Window(24, 25), Window(19, 20), Window(15, 16), Window(19, 20), Speeds(61, 90), Speeds(61, 120)},
    {Window(37, 40), Window(33, 35), Window(24, 25), Window(19, 20), Window(24, 25), Speeds(41, 60), Speeds(41, 60)},
    {Window(46, 50), Window(37, 40), Window(28, 30), Window(24, 25), Window(28, 30), Speeds(16, 40), Speeds(15, 40)},
};

const VCloseToUpperRow* FindCloseToUpperRow(std::int32_t passengerSpeed, std::int32_t freightSpeed)
{
    for (const VCloseToUpperRow& row : CLOSE_TO_UPPER_WINDOWS)
    {
        // Either speed is enough, and the earlier row wins: passenger 130 with freight 70 gives
        // the first row, though the freight speed alone would give the second. Reordering the
        // table would change such results.
        if (row.passengerSpeeds.Holds(passengerSpeed) || row.freightSpeeds.Holds(freightSpeed))
            return &row;
    }
    return nullptr;
}

const VOptionalRange<double>& GetCloseToUpperWindow(const VCloseToUpperRow& row, VCloseToUpperKind kind,
                                                     double length)
{
    switch (kind)
    {
    case VCloseToUpperKind::Rich:
        // A length of exactly 20 still uses the short window.
        return length > 20 ? row.richLong : row.richShort;
    case VCloseToUpperKind::Pit:
        return row.pit;
    case VCloseToUpperKind::Distortion:
        return row.distortion;
    case VCloseToUpperKind::Level:
        break;
    }
    // Level leaves the switch to reach this return, which gives every path a result.
    return row.level;
}

bool IsCloseToUpper(VCloseToUpperKind kind, double value, double length, std::int32_t passengerSpeed,
                    std::int32_t freightSpeed)
{
    const VCloseToUpperRow* row = FindCloseToUpperRow(passengerSpeed, freightSpeed);
    // The null test must come first, as the row is dereferenced after it.
    return row != nullptr && GetCloseToUpperWindow(*row, kind, length).Holds(value);
}
