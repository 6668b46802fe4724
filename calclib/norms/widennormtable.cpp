// Gauge widening ranges by degree, speed band, radius band and norm gauge for "ГН-515" and
// "УТН-436/р". Rows: widening, radius, norm gauge, freight band (none above 120 km/h),
// highest-speed band, degree; the bands in non-increasing order of their lower bound, as the
// sorted search needs. Where a degree has no row the range below it ends where degree 4 begins.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VWidenNormRow, 101> WidenNormTable = {{
    // 201-250 km/h, no freight band, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(5, 6), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {201, 250}, 1},
    {LeftOpenRange(6, 10), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {201, 250}, 2},
    {LeftOpenRange(10, 14), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {201, 250}, 3},
    {AboveRange(14), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {201, 250}, 4},
    // 161-200 km/h, no freight band, radius [3000, +MAX] m, 1520 mm
    {LeftOpenRange(6, 7), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(7, 12), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(12, 14), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(14), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {161, 200}, 4},
    // 161-200 km/h, no freight band, radius [0, 3000) m, 1520 mm
    {LeftOpenRange(8, 9), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(9, 14), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(14, 16), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(16), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {161, 200}, 4},
    // 141-160 km/h, no freight band, radius [3000, +MAX] m, 1520 mm
    {LeftOpenRange(7, 8), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(8, 13), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(13, 16), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(16), ClosedRange(3000, NORM_MAX), 1520, EMPTY_SPEED_BAND, {141, 160}, 4},
    // 141-160 km/h, no freight band, radius [0, 3000) m, 1520 mm
    {LeftOpenRange(8, 10), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(10, 16), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(16, 18), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(18), RightOpenRange(0, 3000), 1520, EMPTY_SPEED_BAND, {141, 160}, 4},
    // 121-140 km/h, no freight band, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(9, 14), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(16, 20), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(20), ClosedRange(0, NORM_MAX), 1520, EMPTY_SPEED_BAND, {121, 140}, 4},
    // 121-140 km/h, no freight band, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(9, 10), ClosedRange(0, NORM_MAX), 1524, EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(10, 14), ClosedRange(0, NORM_MAX), 1524, EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1524, EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1524, EMPTY_SPEED_BAND, {121, 140}, 4},
    // 121-140 km/h, no freight band, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(9, 10), ClosedRange(0, NORM_MAX), 1530, EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(10, 11), ClosedRange(0, NORM_MAX), 1530, EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(11, 12), ClosedRange(0, NORM_MAX), 1530, EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(12), ClosedRange(0, NORM_MAX), 1530, EMPTY_SPEED_BAND, {121, 140}, 4},
    // 101-120 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(9, 16), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(16, 18), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(18, 22), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 120}, 3},
    {AboveRange(22), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 120}, 4},
    // 101-120 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(9, 12), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(12, 14), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(14, 18), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 120}, 3},
    {AboveRange(18), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 120}, 4},
    // 101-120 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(9, 12), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(12, 14), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 120}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 120}, 4},
    // 101-120 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(5, 9), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(9, 10), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(10, 11), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 120}, 3},
    {AboveRange(11), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 120}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(9, 18), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(18, 20), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(20, 24), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 3},
    {AboveRange(24), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(9, 14), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(16, 20), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 3},
    {AboveRange(20), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(9, 12), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(12, 14), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(5, 9), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(9, 10), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(10, 11), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 3},
    {AboveRange(11), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(9, 18), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(18, 22), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(22, 26), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 3},
    {AboveRange(26), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(9, 14), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(16, 22), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 3},
    {AboveRange(22), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(9, 14), ClosedRange(0, NORM_MAX), 1530, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {26, 60}, {26, 60}, 2},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1530, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(5, 10), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(10, 11), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(11, 13), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 3},
    {AboveRange(13), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1540 mm
    {LeftOpenRange(5, 7), ClosedRange(0, NORM_MAX), 1540, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(7, 8), ClosedRange(0, NORM_MAX), 1540, {26, 60}, {26, 60}, 2},
    {AboveRange(8), ClosedRange(0, NORM_MAX), 1540, {26, 60}, {26, 60}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(9, 18), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(18, 26), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(26, 28), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 3},
    {AboveRange(28), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(9, 14), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(14, 22), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(22, 24), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 3},
    {AboveRange(24), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(9, 14), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(16, 18), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 3},
    {AboveRange(18), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(5, 10), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(10, 11), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(11, 13), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 3},
    {AboveRange(13), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1540 mm
    {LeftOpenRange(5, 7), ClosedRange(0, NORM_MAX), 1540, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(7, 8), ClosedRange(0, NORM_MAX), 1540, {0, 25}, {0, 25}, 2},
    {AboveRange(8), ClosedRange(0, NORM_MAX), 1540, {0, 25}, {0, 25}, 4},
}};
