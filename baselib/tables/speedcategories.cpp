#include "baselib/tables/speedcategories.h"

const std::set<std::uint16_t> SPEED_CATEGORIES_ALL = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const std::set<std::uint16_t> SPEED_CATEGORIES_NO_EMPTY = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const std::set<std::uint16_t> SPEED_CATEGORIES_SPECIAL = {4, 5, 6, 7, 8, 9, 10, 13};
const std::set<std::uint16_t> SPEED_CATEGORIES_PASSENGER_SPECIAL = {0, 4, 5, 6, 7, 8, 9, 10, 13};
const std::set<std::uint16_t> SPEED_CATEGORIES_FREIGHT = {1, 11, 12};
