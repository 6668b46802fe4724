// Permitted speeds (km/h) at each slope of a level ramp (per mille). Rows: category 12,
// category 11, the other freight categories, the passenger categories, slope; slopes ascending
// and every speed column non-increasing, so a column can be searched by speed from the end.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VTapSpeedRow, 20> TapSpeedTable = {{
    {140, 120, 90, 250, 0.7},
    {140, 120, 90, 220, 0.8},
    {140, 120, 90, 200, 0.9},
    {140, 120, 90, 180, 1.0},
    {140, 120, 90, 160, 1.1},
    {140, 120, 90, 140, 1.2},
    {90, 90, 90, 120, 1.4},
    {90, 90, 90, 110, 1.5},
    {90, 90, 90, 100, 1.6},
    {90, 90, 90, 95, 1.7},
    {85, 85, 85, 90, 1.8},
    {80, 80, 80, 85, 1.9},
    {75, 75, 75, 80, 2.1},
    {70, 70, 70, 75, 2.3},
    {65, 65, 65, 70, 2.5},
    {60, 60, 60, 65, 2.7},
    {55, 55, 55, 55, 2.9},
    {50, 50, 50, 50, 3.0},
    {40, 40, 40, 40, 3.1},
    {25, 25, 25, 25, 3.2},
}};

// Passenger, the high-speed and special kinds, and the experiment category.
constexpr std::array<VSpeedCategory, 9> TapPassengerCategories = {
    SPEED_PASSENGER, SPEED_TARVEL, SPEED_VELTON, SPEED_MIRENA, SPEED_NORIDA,
    SPEED_NORIDA_TILTING, SPEED_ORVEN_EXPRESS, SPEED_TALGO, SPEED_EXPERIMENTAL};
