#pragma once

// Groups of train speed categories (the category numbers of the speed sets).

#include <cstdint>
#include <set>

extern const std::set<std::uint16_t> SPEED_CATEGORIES_ALL;                // 0 to 13
extern const std::set<std::uint16_t> SPEED_CATEGORIES_NO_EMPTY;           // all but 2
extern const std::set<std::uint16_t> SPEED_CATEGORIES_SPECIAL;            // 4 to 10, 13
extern const std::set<std::uint16_t> SPEED_CATEGORIES_PASSENGER_SPECIAL;  // 0, 4 to 10, 13
extern const std::set<std::uint16_t> SPEED_CATEGORIES_FREIGHT;            // 1, 11, 12
