// Alignment ranges by degree, speed band and length band for "ГН-515" and "УТН-436/р".
// Rows: deviation, length, freight band (none), highest-speed band, degree; the bands in
// non-increasing order of their lower bound, as the sorted search needs. Below 16 km/h only
// degrees 3 and 4 have rows.
#include "calclib/norms/criteriatables.h"

// Maps an alignment deviation, the overstep length and the highest speed to a degree from 1 to 4.
// Within one speed and length band the deviation ranges touch without overlapping, so at 201-250
// km/h and 15 m a deviation of 10 gives degree 1, 10.5 gives 2 and 19 gives 4. A deviation below
// the first range of its band has no row. Lengths above 40 m have rows only from 141 km/h up, and
// lengths above 60 m have none. The array size must follow the row count: a surplus row does not
// compile, while a missing one leaves a default row at the end, out of the sorted order.
constexpr std::array<VRichNormRow, 72> RichNormTable = {{
    // 201-250 km/h, length (0, 20] m
    {ClosedRange(9, 10), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {201, 250}, 1},
    {LeftOpenRange(10, 14), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {201, 250}, 2},
    {LeftOpenRange(14, 18), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {201, 250}, 3},
    {AboveRange(18), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {201, 250}, 4},
    // 201-250 km/h, length (20, 40] m
    {ClosedRange(11, 12), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {201, 250}, 1},
    {LeftOpenRange(12, 18), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {201, 250}, 2},
    {LeftOpenRange(18, 24), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {201, 250}, 3},
    {AboveRange(24), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {201, 250}, 4},
    // 201-250 km/h, length (40, 60] m
    {ClosedRange(12, 15), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {201, 250}, 1},
    {LeftOpenRange(15, 19), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {201, 250}, 2},
    {LeftOpenRange(19, 27), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {201, 250}, 3},
    {AboveRange(27), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {201, 250}, 4},
    // 161-200 km/h, length (0, 20] m
    {ClosedRange(9, 10), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(10, 15), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(15, 20), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(20), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {161, 200}, 4},
    // 161-200 km/h, length (20, 40] m
    {ClosedRange(12, 15), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(15, 20), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(20, 27), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(27), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {161, 200}, 4},
    // 161-200 km/h, length (40, 60] m
    {ClosedRange(15, 20), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(20, 23), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(23, 30), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(30), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {161, 200}, 4},
    // 141-160 km/h, length (0, 20] m
    {ClosedRange(9, 10), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(10, 15), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(15, 22), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(22), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {141, 160}, 4},
    // 141-160 km/h, length (20, 40] m
    {ClosedRange(12, 15), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(15, 23), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(23, 30), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(30), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {141, 160}, 4},
    // 141-160 km/h, length (40, 60] m
    {ClosedRange(15, 20), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(20, 25), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(25, 35), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(35), LeftOpenRange(40, 60), EMPTY_SPEED_BAND, {141, 160}, 4},
    // 121-140 km/h, length (0, 20] m
    {ClosedRange(10, 12), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(12, 15), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(15, 25), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(25), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {121, 140}, 4},
    // 121-140 km/h, length (20, 40] m
    {ClosedRange(16, 20), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(20, 25), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(25, 35), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(35), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {121, 140}, 4},
    // 61-120 km/h, length (0, 20] m
    {ClosedRange(10, 15), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {61, 120}, 1},
    {LeftOpenRange(15, 25), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {61, 120}, 2},
    {LeftOpenRange(25, 35), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {61, 120}, 3},
    {AboveRange(35), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {61, 120}, 4},
    // 61-120 km/h, length (20, 40] m
    {ClosedRange(16, 20), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {61, 120}, 1},
    {LeftOpenRange(20, 35), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {61, 120}, 2},
    {LeftOpenRange(35, 40), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {61, 120}, 3},
    {AboveRange(40), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {61, 120}, 4},
    // 41-60 km/h, length (0, 20] m
    {ClosedRange(18, 20), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {41, 60}, 1},
    {LeftOpenRange(20, 35), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {41, 60}, 2},
    {LeftOpenRange(35, 40), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {41, 60}, 3},
    {AboveRange(40), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {41, 60}, 4},
    // 41-60 km/h, length (20, 40] m
    {ClosedRange(25, 30), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {41, 60}, 1},
    {LeftOpenRange(30, 40), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {41, 60}, 2},
    {LeftOpenRange(40, 50), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {41, 60}, 3},
    {AboveRange(50), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {41, 60}, 4},
    // 16-40 km/h, length (0, 20] m
    {ClosedRange(18, 20), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {16, 40}, 1},
    {LeftOpenRange(20, 40), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {16, 40}, 2},
    {LeftOpenRange(40, 50), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {16, 40}, 3},
    {AboveRange(50), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {16, 40}, 4},
    // 16-40 km/h, length (20, 40] m
    {ClosedRange(25, 30), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {16, 40}, 1},
    {LeftOpenRange(30, 50), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {16, 40}, 2},
    {LeftOpenRange(50, 65), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {16, 40}, 3},
    {AboveRange(65), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {16, 40}, 4},
    // 0-15 km/h, length (0, 20] m
    {LeftOpenRange(50, 65), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {0, 15}, 3},
    {AboveRange(65), LeftOpenRange(0, 20), EMPTY_SPEED_BAND, {0, 15}, 4},
    // 0-15 km/h, length (20, 40] m
    {LeftOpenRange(65, 90), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {0, 15}, 3},
    {AboveRange(90), LeftOpenRange(20, 40), EMPTY_SPEED_BAND, {0, 15}, 4},
}};
