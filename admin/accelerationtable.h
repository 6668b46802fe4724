#pragma once

// The table of body accelerations that the Аксиома recorder writes beside the car's own
// recording, keyed by the way coordinate. Read from bytes without windows, so that the fuzz target
// and the command share one reader.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One used line of the table, in the order of its record.
struct VAccelerationRow
{
    // 0 until the row is placed on a trip.
    std::uint64_t frame = 0;
    std::int32_t speed = 0;
    double sdaz = 0;
    double sday = 0;
    double sdax = 0;
    double az = 0;
    double ay = 0;
    double ax = 0;
    float metre = 0;
    std::int32_t km = 0;

    bool operator==(const VAccelerationRow&) const = default;
};

// The number of fields a line needs: c0 to c10; c0, c1 and those after c10 are not used.
inline constexpr std::size_t ACCELERATION_FIELDS = 11;

struct VAccelerationTable
{
    // The used lines in the order of the table.
    std::deque<VAccelerationRow> rows;
    // Lines of fewer fields (an empty line too), left out as not being rows.
    std::size_t shortLines = 0;
    // The numbers (the header is line 1) of the lines left out because a used field is not a
    // finite number of its column's type, ascending.
    std::vector<std::size_t> badLines;
};

// The table in the bytes: the first line is a header; a line ends at LF, a CR before it is not
// part of it; each "," or tab ends a field. c2 (km) and c10 (speed) are 32-bit decimal integers,
// c3 (metre) a float, c4 to c9 (AX, AY, AZ, SDAX, SDAY, SDAZ) doubles, each the whole field; an
// empty field is 0. A sign "+", blanks, a fraction in an integer column, an infinity or NaN and
// a value beyond the type make the line bad.
VAccelerationTable ParseAccelerationTable(std::string_view bytes);

// The table of the file; nothing, with the reason for the user naming the path in error, when the
// file cannot be read.
std::optional<VAccelerationTable> ReadAccelerationTable(const std::wstring& path, std::wstring& error);
