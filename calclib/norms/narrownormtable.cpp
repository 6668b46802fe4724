// Gauge narrowing ranges by norm gauge, speed band and degree for "ГН-515" and "УТН-436/р".
// Rows: narrowing, norm gauge, freight band, highest-speed band, degree; scanned from the first
// row, so the order decides where two rows match. As the norm document gives them: the degree-1
// range (3, 3] at 1520 mm above 200 km/h holds no value, and at 1530 mm and 101-120 km/h the
// degree-2 range (10, 15] overlaps the degree-3 range (14, 15].
#include "calclib/norms/criteriatables.h"

constexpr std::array<VNarrowNormRow, 84> NarrowNormTable = {{
    // 1520 mm, 201-250 km/h, no freight band
    {LeftOpenRange(3, 3), 1520, EMPTY_SPEED_BAND, {201, 250}, 1},
    {LeftOpenRange(3, 5), 1520, EMPTY_SPEED_BAND, {201, 250}, 2},
    {LeftOpenRange(5, 6), 1520, EMPTY_SPEED_BAND, {201, 250}, 3},
    {AboveRange(6), 1520, EMPTY_SPEED_BAND, {201, 250}, 4},
    // 1520 mm, 161-200 km/h, no freight band
    {LeftOpenRange(3, 4), 1520, EMPTY_SPEED_BAND, {161, 200}, 1},
    {LeftOpenRange(4, 6), 1520, EMPTY_SPEED_BAND, {161, 200}, 2},
    {LeftOpenRange(6, 8), 1520, EMPTY_SPEED_BAND, {161, 200}, 3},
    {AboveRange(8), 1520, EMPTY_SPEED_BAND, {161, 200}, 4},
    // 1520 mm, 141-160 km/h, no freight band
    {LeftOpenRange(4, 5), 1520, EMPTY_SPEED_BAND, {141, 160}, 1},
    {LeftOpenRange(5, 7), 1520, EMPTY_SPEED_BAND, {141, 160}, 2},
    {LeftOpenRange(7, 8), 1520, EMPTY_SPEED_BAND, {141, 160}, 3},
    {AboveRange(8), 1520, EMPTY_SPEED_BAND, {141, 160}, 4},
    // 1520 mm, 0-140 km/h, freight band 0-90
    {ClosedRange(4, 6), 1520, {0, 90}, {0, 140}, 1},
    {LeftOpenRange(6, 7), 1520, {0, 90}, {0, 140}, 2},
    {LeftOpenRange(7, 8), 1520, {0, 90}, {0, 140}, 3},
    {AboveRange(8), 1520, {0, 90}, {0, 140}, 4},
    // 1524 mm, 121-140 km/h, no freight band
    {ClosedRange(4, 8), 1524, EMPTY_SPEED_BAND, {121, 140}, 1},
    {LeftOpenRange(8, 10), 1524, EMPTY_SPEED_BAND, {121, 140}, 2},
    {LeftOpenRange(10, 12), 1524, EMPTY_SPEED_BAND, {121, 140}, 3},
    {AboveRange(12), 1524, EMPTY_SPEED_BAND, {121, 140}, 4},
    // 1524 mm, 61-120 km/h, freight band 61-90
    {ClosedRange(4, 10), 1524, {61, 90}, {61, 120}, 1},
    {LeftOpenRange(10, 11), 1524, {61, 90}, {61, 120}, 2},
    {LeftOpenRange(11, 12), 1524, {61, 90}, {61, 120}, 3},
    {AboveRange(12), 1524, {61, 90}, {61, 120}, 4},
    // 1524 mm, 0-60 km/h, freight band 0-60
    {ClosedRange(4, 10), 1524, {0, 60}, {0, 60}, 1},
    {LeftOpenRange(10, 11), 1524, {0, 60}, {0, 60}, 2},
    {LeftOpenRange(11, 12), 1524, {0, 60}, {0, 60}, 3},
    {AboveRange(12), 1524, {0, 60}, {0, 60}, 4},
    // 1530 mm, 101-120 km/h, freight band 81-90
    {ClosedRange(4, 10), 1530, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(10, 15), 1530, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(14, 15), 1530, {81, 90}, {101, 120}, 3},
    {AboveRange(15), 1530, {81, 90}, {101, 120}, 4},
    // 1530 mm, 61-100 km/h, freight band 61-80
    {ClosedRange(4, 10), 1530, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(10, 14), 1530, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(14, 15), 1530, {61, 80}, {61, 100}, 3},
    {AboveRange(15), 1530, {61, 80}, {61, 100}, 4},
    // 1530 mm, 26-60 km/h, freight band 26-60
    {ClosedRange(4, 10), 1530, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(10, 14), 1530, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(14, 15), 1530, {26, 60}, {26, 60}, 3},
    {AboveRange(15), 1530, {26, 60}, {26, 60}, 4},
    // 1530 mm, 0-25 km/h, freight band 0-25
    {ClosedRange(4, 12), 1530, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(12, 16), 1530, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(16, 18), 1530, {0, 25}, {0, 25}, 3},
    {AboveRange(18), 1530, {0, 25}, {0, 25}, 4},
    // 1535 mm, 121-140 km/h, freight band 81-90
    {ClosedRange(4, 8), 1535, {81, 90}, {121, 140}, 1},
    {LeftOpenRange(8, 12), 1535, {81, 90}, {121, 140}, 2},
    {LeftOpenRange(12, 15), 1535, {81, 90}, {121, 140}, 3},
    {AboveRange(15), 1535, {81, 90}, {121, 140}, 4},
    // 1535 mm, 101-120 km/h, freight band 81-90
    {ClosedRange(4, 12), 1535, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(12, 16), 1535, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(16, 18), 1535, {81, 90}, {101, 120}, 3},
    {AboveRange(18), 1535, {81, 90}, {101, 120}, 4},
    // 1535 mm, 61-100 km/h, freight band 61-80
    {ClosedRange(4, 12), 1535, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(12, 16), 1535, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(16, 18), 1535, {61, 80}, {61, 100}, 3},
    {AboveRange(18), 1535, {61, 80}, {61, 100}, 4},
    // 1535 mm, 26-60 km/h, freight band 26-60
    {ClosedRange(4, 14), 1535, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(14, 16), 1535, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(16, 18), 1535, {26, 60}, {26, 60}, 3},
    {AboveRange(18), 1535, {26, 60}, {26, 60}, 4},
    // 1535 mm, 0-25 km/h, freight band 0-25
    {ClosedRange(4, 14), 1535, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(14, 16), 1535, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(16, 23), 1535, {0, 25}, {0, 25}, 3},
    {AboveRange(23), 1535, {0, 25}, {0, 25}, 4},
    // 1540 mm, 121-140 km/h, freight band 81-90
    {ClosedRange(4, 16), 1540, {81, 90}, {121, 140}, 1},
    {LeftOpenRange(16, 18), 1540, {81, 90}, {121, 140}, 2},
    {LeftOpenRange(18, 20), 1540, {81, 90}, {121, 140}, 3},
    {AboveRange(20), 1540, {81, 90}, {121, 140}, 4},
    // 1540 mm, 101-120 km/h, freight band 81-90
    {ClosedRange(4, 16), 1540, {81, 90}, {101, 120}, 1},
    {LeftOpenRange(16, 18), 1540, {81, 90}, {101, 120}, 2},
    {LeftOpenRange(18, 20), 1540, {81, 90}, {101, 120}, 3},
    {AboveRange(20), 1540, {81, 90}, {101, 120}, 4},
    // 1540 mm, 61-100 km/h, freight band 61-80
    {ClosedRange(4, 16), 1540, {61, 80}, {61, 100}, 1},
    {LeftOpenRange(16, 18), 1540, {61, 80}, {61, 100}, 2},
    {LeftOpenRange(18, 20), 1540, {61, 80}, {61, 100}, 3},
    {AboveRange(20), 1540, {61, 80}, {61, 100}, 4},
    // 1540 mm, 26-60 km/h, freight band 26-60
    {ClosedRange(4, 16), 1540, {26, 60}, {26, 60}, 1},
    {LeftOpenRange(16, 18), 1540, {26, 60}, {26, 60}, 2},
    {LeftOpenRange(18, 20), 1540, {26, 60}, {26, 60}, 3},
    {AboveRange(20), 1540, {26, 60}, {26, 60}, 4},
    // 1540 mm, 0-25 km/h, freight band 0-25
    {ClosedRange(4, 16), 1540, {0, 25}, {0, 25}, 1},
    {LeftOpenRange(16, 20), 1540, {0, 25}, {0, 25}, 2},
    {LeftOpenRange(20, 28), 1540, {0, 25}, {0, 25}, 3},
    {AboveRange(28), 1540, {0, 25}, {0, 25}, 4},
}};
