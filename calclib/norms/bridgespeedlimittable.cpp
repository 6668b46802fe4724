// Speed limits (km/h) of deviations on bridges and in tunnels. Rows: thresholds (mm) of long-wave
// alignment, short-wave alignment, pit, distortion and level, then the limit; from the largest
// thresholds to the smallest, so the first row whose threshold lies below the value decides.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VBridgeSpeedLimitRow, 5> BridgeSpeedLimitTable = {{
    {64, 49, 34, 34, 34, 0},
    {50, 40, 30, 25, 30, 15},
    {40, 35, 25, 20, 25, 40},
    {35, 25, 20, 16, 20, 60},
    {25, 15, 15, 12, 16, 120},
}};
