#pragma once

// Groups of parameter codes that the data set, its copies and its exports treat alike.

#include "calclib/parameters/parametercodes.h"

#include <cstdint>

// The satellite receiver's channels, kept as doubles.
inline constexpr std::int32_t DOUBLE_CODES[] = {GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE};
// The gap and rail-length lists.
inline constexpr std::int32_t RAIL_GAP_CODES[] = {ZAZOR_LEFT,     ZAZOR_RIGHT,     MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT,
                                                  PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT, RA_ZAZOR_LEFT,  RA_ZAZOR_RIGHT,
                                                  RAIL_LEN_LEFT,  RAIL_LEN_RIGHT};
// The creep, beacon and sleeper lists.
inline constexpr std::int32_t UGON_CODES[] = {UGON_LEFT, UGON_RIGHT, BEACONS_LEFT, BEACONS_RIGHT, SLEEPERS};
