// Gauge widening ranges by degree, speed band, radius band and norm gauge for "ГН-617": degrees
// 2 to 4, every band with its freight band. Rows: widening, radius, norm gauge, freight band,
// highest-speed band, degree; the bands in non-increasing order of their lower bound, as the
// sorted search needs. Where a degree has no row the range below it ends where degree 4 begins.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VWidenNormRow, 54> WidenNormTable617 = {{
    // 101-140 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(8, 14), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 140}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 140}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1520, {81, 90}, {101, 140}, 4},
    // 101-140 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(8, 14), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 140}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 140}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1524, {81, 90}, {101, 140}, 4},
    // 101-140 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(8, 14), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 140}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 140}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1530, {81, 90}, {101, 140}, 4},
    // 101-140 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(6, 9), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 140}, 2},
    {LeftOpenRange(9, 11), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 140}, 3},
    {AboveRange(11), ClosedRange(0, NORM_MAX), 1535, {81, 90}, {101, 140}, 4},
    // 101-140 km/h, freight 81-90 km/h, radius [0, +MAX] m, 1540 mm
    {AboveRange(6), ClosedRange(0, NORM_MAX), 1540, {81, 90}, {101, 140}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(8, 18), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(18, 22), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 3},
    {AboveRange(22), ClosedRange(0, NORM_MAX), 1520, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(8, 16), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(16, 20), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 3},
    {AboveRange(20), ClosedRange(0, NORM_MAX), 1524, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(8, 14), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1530, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(6, 9), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(9, 11), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 3},
    {AboveRange(11), ClosedRange(0, NORM_MAX), 1535, {61, 80}, {61, 100}, 4},
    // 61-100 km/h, freight 61-80 km/h, radius [0, +MAX] m, 1540 mm
    {LeftOpenRange(6, 8), ClosedRange(0, NORM_MAX), 1540, {61, 80}, {61, 100}, 2},
    {AboveRange(8), ClosedRange(0, NORM_MAX), 1540, {61, 80}, {61, 100}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(8, 20), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(20, 26), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 3},
    {AboveRange(26), ClosedRange(0, NORM_MAX), 1520, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(8, 16), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(16, 22), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 3},
    {AboveRange(22), ClosedRange(0, NORM_MAX), 1524, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(8, 14), ClosedRange(0, NORM_MAX), 1530, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(14, 16), ClosedRange(0, NORM_MAX), 1530, {26, 60}, {26, 60}, 3},
    {AboveRange(16), ClosedRange(0, NORM_MAX), 1530, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(8, 11), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(11, 13), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 3},
    {AboveRange(13), ClosedRange(0, NORM_MAX), 1535, {26, 60}, {26, 60}, 4},
    // 26-60 km/h, freight 26-60 km/h, radius [0, +MAX] m, 1540 mm
    {LeftOpenRange(6, 8), ClosedRange(0, NORM_MAX), 1540, {26, 60}, {26, 60}, 2},
    {AboveRange(8), ClosedRange(0, NORM_MAX), 1540, {26, 60}, {26, 60}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1520 mm
    {LeftOpenRange(10, 26), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(26, 28), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 3},
    {AboveRange(28), ClosedRange(0, NORM_MAX), 1520, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1524 mm
    {LeftOpenRange(10, 22), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(22, 24), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 3},
    {AboveRange(24), ClosedRange(0, NORM_MAX), 1524, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1530 mm
    {LeftOpenRange(10, 16), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(16, 18), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 3},
    {AboveRange(18), ClosedRange(0, NORM_MAX), 1530, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1535 mm
    {LeftOpenRange(10, 11), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(11, 13), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 3},
    {AboveRange(13), ClosedRange(0, NORM_MAX), 1535, {0, 25}, {0, 25}, 4},
    // 0-25 km/h, freight 0-25 km/h, radius [0, +MAX] m, 1540 mm
    {AboveRange(8), ClosedRange(0, NORM_MAX), 1540, {0, 25}, {0, 25}, 4},
}};
