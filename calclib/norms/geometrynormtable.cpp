// Pit, distortion and level ranges by degree and speed band for "ГН-515" and "УТН-436/р".
// Rows: pit, distortion, level, freight band, highest-speed band, degree; the bands in
// non-increasing order of their lower bound, as the sorted search needs. Only [61, 120] has a
// freight band; [0, 15] has no degrees 1 and 2 but a degree-0 pit range.
#include "calclib/norms/criteriatables.h"

// Inside a band each left-open range starts at the value that ends the degree before it, so a
// limit value belongs to the milder degree: at 220 km/h a pit of 13 is degree 2 and one of 13.5 is
// degree 3. Move both ends together, or a gap or an overlap appears. Values below the first range
// have no degree. At 0-15 km/h a pit of 20 falls in degree 0, while a distortion or level of 20
// matches nothing, as theirs start above 35. The size 31 is seven bands of four rows plus three,
// and has to grow with any added row.
constexpr std::array<VGeometryNormRow, 31> GeometryNormTable = {{
    // 201-250 km/h
    {ClosedRange(8, 8), ClosedRange(7, 8), ClosedRange(6, 7), EMPTY_SPEED_BAND, {201, 250}, 1},
    {LeftOpenRange(8, 13), LeftOpenRange(8, 12), LeftOpenRange(7, 13), EMPTY_SPEED_BAND, {201, 250}, 2},
    {LeftOpenRange(13, 18), LeftOpenRange(12, 14), LeftOpenRange(13, 16), EMPTY_SPEED_BAND, {201, 250}, 3},
    {AboveRange(18), AboveRange(14), AboveRange(16), EMPTY_SPEED_BAND, {201, 250}, 4},
    // 161-200 km/h
    {ClosedRange(9, 10), ClosedRange(7, 9), ClosedRange(8, 9), EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(10, 14), LeftOpenRange(9, 12), LeftOpenRange(9, 16), EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(14, 18), LeftOpenRange(12, 15), LeftOpenRange(16, 18), EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(18), AboveRange(15), AboveRange(18), EMPTY_SPEED_BAND, {161, 200}, 4},
    // 141-160 km/h
    {ClosedRange(10, 11), ClosedRange(7, 9), ClosedRange(8, 9), EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(11, 15), LeftOpenRange(9, 12), LeftOpenRange(9, 16), EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(15, 18), LeftOpenRange(12, 16), LeftOpenRange(16, 18), EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(18), AboveRange(16), AboveRange(18), EMPTY_SPEED_BAND, {141, 160}, 4},
    // 121-140 km/h
    {ClosedRange(10, 11), ClosedRange(7, 9), ClosedRange(8, 10), EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(11, 15), LeftOpenRange(9, 12), LeftOpenRange(10, 16), EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(15, 20), LeftOpenRange(12, 16), LeftOpenRange(16, 20), EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(20), AboveRange(16), AboveRange(20), EMPTY_SPEED_BAND, {121, 140}, 4},
    // 61-120 km/h
    {ClosedRange(10, 12), ClosedRange(9, 10), ClosedRange(9, 12), {61, 90}, {61, 120}, 1},
    {LeftOpenRange(12, 20), LeftOpenRange(10, 16), LeftOpenRange(12, 20), {61, 90}, {61, 120}, 2},
    {LeftOpenRange(20, 25), LeftOpenRange(16, 20), LeftOpenRange(20, 25), {61, 90}, {61, 120}, 3},
    {AboveRange(25), AboveRange(20), AboveRange(25), {61, 90}, {61, 120}, 4},
    // 41-60 km/h
    {ClosedRange(11, 14), ClosedRange(11, 14), ClosedRange(11, 14), EMPTY_SPEED_BAND, {41, 60}, 1},
    {LeftOpenRange(14, 25), LeftOpenRange(14, 20), LeftOpenRange(14, 25), EMPTY_SPEED_BAND, {41, 60}, 2},
    {LeftOpenRange(25, 30), LeftOpenRange(20, 25), LeftOpenRange(25, 30), EMPTY_SPEED_BAND, {41, 60}, 3},
    {AboveRange(30), AboveRange(25), AboveRange(30), EMPTY_SPEED_BAND, {41, 60}, 4},
    // 16-40 km/h
    {ClosedRange(13, 16), ClosedRange(13, 16), ClosedRange(13, 16), EMPTY_SPEED_BAND, {16, 40}, 1},
    {LeftOpenRange(16, 30), LeftOpenRange(16, 25), LeftOpenRange(16, 30), EMPTY_SPEED_BAND, {16, 40}, 2},
    {LeftOpenRange(30, 35), LeftOpenRange(25, 30), LeftOpenRange(30, 35), EMPTY_SPEED_BAND, {16, 40}, 3},
    {AboveRange(35), AboveRange(30), AboveRange(35), EMPTY_SPEED_BAND, {16, 40}, 4},
    // 0-15 km/h
    {LeftOpenRange(18, 35), EMPTY_NORM_RANGE, EMPTY_NORM_RANGE, EMPTY_SPEED_BAND, {0, 15}, 0},
    {LeftOpenRange(35, 45), LeftOpenRange(35, 50), LeftOpenRange(35, 50), EMPTY_SPEED_BAND, {0, 15}, 3},
    {AboveRange(45), AboveRange(50), AboveRange(50), EMPTY_SPEED_BAND, {0, 15}, 4},
}};
