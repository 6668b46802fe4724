#pragma once

#include <cstdint>

// The kinds of the items of a coordinate provider (the kilometre list of the a-priori track
// description), in the low 32 bits of its flags; the high 32 bits of a picket hold its place in
// its kilometre's picket list.
constexpr std::uint64_t COORDINATE_KM_OF_FIVE = 0;
constexpr std::uint64_t COORDINATE_KM = 1;
constexpr std::uint64_t COORDINATE_PICKET = 2;
constexpr std::uint64_t COORDINATE_FIRST_KM = 3;
constexpr std::uint64_t COORDINATE_LAST_KM = 4;

constexpr std::uint64_t GetCoordinateKind(std::uint64_t flags)
{
    return flags & 0xffffffffu;
}
