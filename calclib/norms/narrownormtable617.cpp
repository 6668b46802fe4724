// Gauge narrowing ranges by norm gauge, speed band and degree for "ГН-617": degrees 2 to 4.
// Rows: narrowing, norm gauge, freight band, highest-speed band, degree; scanned from the
// first row.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VNarrowNormRow, 39> NarrowNormTable617 = {{
    // 1520 mm, 0-140 km/h, freight band 0-90
    {LeftOpenRange(4, 6), 1520, {0, 90}, {0, 140}, 2},
    {LeftOpenRange(6, 8), 1520, {0, 90}, {0, 140}, 3},
    {AboveRange(8), 1520, {0, 90}, {0, 140}, 4},
    // 1524 mm, 0-140 km/h, freight band 0-90
    {LeftOpenRange(4, 10), 1524, {0, 90}, {0, 140}, 2},
    {LeftOpenRange(10, 12), 1524, {0, 90}, {0, 140}, 3},
    {AboveRange(12), 1524, {0, 90}, {0, 140}, 4},
    // 1530 mm, 101-140 km/h, freight band 81-90
    {LeftOpenRange(4, 10), 1530, {81, 90}, {101, 140}, 2},
    {LeftOpenRange(10, 12), 1530, {81, 90}, {101, 140}, 3},
    {AboveRange(12), 1530, {81, 90}, {101, 140}, 4},
    // 1530 mm, 61-100 km/h, freight band 61-80
    {LeftOpenRange(4, 10), 1530, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(10, 15), 1530, {61, 80}, {61, 100}, 3},
    {AboveRange(15), 1530, {61, 80}, {61, 100}, 4},
    // 1530 mm, 26-60 km/h, freight band 26-60
    {LeftOpenRange(4, 10), 1530, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(10, 15), 1530, {26, 60}, {26, 60}, 3},
    {AboveRange(15), 1530, {26, 60}, {26, 60}, 4},
    // 1530 mm, 0-25 km/h, freight band 0-25
    {LeftOpenRange(4, 10), 1530, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(10, 15), 1530, {0, 25}, {0, 25}, 3},
    {AboveRange(15), 1530, {0, 25}, {0, 25}, 4},
    // 1535 mm, 101-140 km/h, freight band 81-90
    {LeftOpenRange(4, 12), 1535, {81, 90}, {101, 140}, 2},
    {LeftOpenRange(12, 15), 1535, {81, 90}, {101, 140}, 3},
    {AboveRange(15), 1535, {81, 90}, {101, 140}, 4},
    // 1535 mm, 61-100 km/h, freight band 61-80
    {LeftOpenRange(4, 12), 1535, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(12, 18), 1535, {61, 80}, {61, 100}, 3},
    {AboveRange(18), 1535, {61, 80}, {61, 100}, 4},
    // 1535 mm, 26-60 km/h, freight band 26-60
    {LeftOpenRange(4, 12), 1535, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(12, 18), 1535, {26, 60}, {26, 60}, 3},
    {AboveRange(18), 1535, {26, 60}, {26, 60}, 4},
    // 1535 mm, 0-25 km/h, freight band 0-25
    {LeftOpenRange(4, 12), 1535, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(12, 18), 1535, {0, 25}, {0, 25}, 3},
    {AboveRange(18), 1535, {0, 25}, {0, 25}, 4},
    // 1540 mm, 61-100 km/h, freight band 61-80
    {LeftOpenRange(4, 15), 1540, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(15, 20), 1540, {61, 80}, {61, 100}, 3},
    {AboveRange(20), 1540, {61, 80}, {61, 100}, 4},
    // 1540 mm, 26-60 km/h, freight band 26-60
    {LeftOpenRange(4, 15), 1540, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(15, 20), 1540, {26, 60}, {26, 60}, 3},
    {AboveRange(20), 1540, {26, 60}, {26, 60}, 4},
    // 1540 mm, 0-25 km/h, freight band 0-25
    {LeftOpenRange(4, 15), 1540, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(15, 20), 1540, {0, 25}, {0, 25}, 3},
    {AboveRange(20), 1540, {0, 25}, {0, 25}, 4},
}};
