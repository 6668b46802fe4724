// Pit, distortion and level ranges by degree and speed band for "ГН-617": degrees 2 to 4, every
// band with its freight band. Rows: pit, distortion, level, freight band, highest-speed band,
// degree; the bands in non-increasing order of their lower bound, as the sorted search needs.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VGeometryNormRow, 15> GeometryNormTable617 = {{
    // 121-140 km/h
    {LeftOpenRange(10, 15), LeftOpenRange(8, 12), LeftOpenRange(6, 16), {81, 90}, {121, 140}, 2},
    {LeftOpenRange(15, 20), LeftOpenRange(12, 16), LeftOpenRange(16, 20), {81, 90}, {121, 140}, 3},
    {AboveRange(20), AboveRange(16), AboveRange(20), {81, 90}, {121, 140}, 4},
    // 61-120 km/h
    {LeftOpenRange(10, 20), LeftOpenRange(10, 16), LeftOpenRange(8, 20), {61, 80}, {61, 120}, 2},
    {LeftOpenRange(20, 25), LeftOpenRange(16, 20), LeftOpenRange(20, 25), {61, 80}, {61, 120}, 3},
    {AboveRange(25), AboveRange(20), AboveRange(25), {61, 80}, {61, 120}, 4},
    // 41-60 km/h
    {LeftOpenRange(12, 25), LeftOpenRange(12, 20), LeftOpenRange(10, 25), {41, 60}, {41, 60}, 2},
    {LeftOpenRange(25, 30), LeftOpenRange(20, 25), LeftOpenRange(25, 30), {41, 60}, {41, 60}, 3},
    {AboveRange(30), AboveRange(25), AboveRange(30), {41, 60}, {41, 60}, 4},
    // 16-40 km/h
    {LeftOpenRange(15, 30), LeftOpenRange(14, 25), LeftOpenRange(12, 30), {16, 40}, {16, 40}, 2},
    {LeftOpenRange(30, 35), LeftOpenRange(25, 30), LeftOpenRange(30, 35), {16, 40}, {16, 40}, 3},
    {AboveRange(35), AboveRange(30), AboveRange(35), {16, 40}, {16, 40}, 4},
    // 0-15 km/h
    {LeftOpenRange(18, 35), LeftOpenRange(16, 30), LeftOpenRange(15, 35), {0, 15}, {0, 15}, 2},
    {LeftOpenRange(35, 45), LeftOpenRange(30, 50), LeftOpenRange(35, 50), {0, 15}, {0, 15}, 3},
    {AboveRange(45), AboveRange(50), AboveRange(50), {0, 15}, {0, 15}, 4},
}};
