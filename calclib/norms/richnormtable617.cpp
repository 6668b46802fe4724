// Alignment ranges by degree, speed band and length band for "ГН-617": degrees 2 to 4, every
// band with its freight band. Rows: deviation, length, freight band, highest-speed band, degree;
// the bands in non-increasing order of their lower bound, as the sorted search needs.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VRichNormRow, 30> RichNormTable617 = {{
    // 121-140 km/h, freight 81-90 km/h, length (0, 20] m
    {LeftOpenRange(10, 15), LeftOpenRange(0, 20), {81, 90}, {121, 140}, 2},
    {LeftOpenRange(15, 25), LeftOpenRange(0, 20), {81, 90}, {121, 140}, 3},
    {AboveRange(25), LeftOpenRange(0, 20), {81, 90}, {121, 140}, 4},
    // 121-140 km/h, freight 81-90 km/h, length (20, 40] m
    {LeftOpenRange(15, 25), LeftOpenRange(20, 40), {81, 90}, {121, 140}, 2},
    {LeftOpenRange(25, 35), LeftOpenRange(20, 40), {81, 90}, {121, 140}, 3},
    {AboveRange(35), LeftOpenRange(20, 40), {81, 90}, {121, 140}, 4},
    // 61-120 km/h, freight 61-80 km/h, length (0, 20] m
    {LeftOpenRange(10, 25), LeftOpenRange(0, 20), {61, 80}, {61, 120}, 2},
    {LeftOpenRange(25, 35), LeftOpenRange(0, 20), {61, 80}, {61, 120}, 3},
    {AboveRange(35), LeftOpenRange(0, 20), {61, 80}, {61, 120}, 4},
    // 61-120 km/h, freight 61-80 km/h, length (20, 40] m
    {LeftOpenRange(15, 35), LeftOpenRange(20, 40), {61, 80}, {61, 120}, 2},
    {LeftOpenRange(35, 40), LeftOpenRange(20, 40), {61, 80}, {61, 120}, 3},
    {AboveRange(40), LeftOpenRange(20, 40), {61, 80}, {61, 120}, 4},
    // 41-60 km/h, freight 41-60 km/h, length (0, 20] m
    {LeftOpenRange(15, 35), LeftOpenRange(0, 20), {41, 60}, {41, 60}, 2},
    {LeftOpenRange(35, 40), LeftOpenRange(0, 20), {41, 60}, {41, 60}, 3},
    {AboveRange(40), LeftOpenRange(0, 20), {41, 60}, {41, 60}, 4},
    // 41-60 km/h, freight 41-60 km/h, length (20, 40] m
    {LeftOpenRange(25, 40), LeftOpenRange(20, 40), {41, 60}, {41, 60}, 2},
    {LeftOpenRange(40, 50), LeftOpenRange(20, 40), {41, 60}, {41, 60}, 3},
    {AboveRange(50), LeftOpenRange(20, 40), {41, 60}, {41, 60}, 4},
    // 16-40 km/h, freight 16-40 km/h, length (0, 20] m
    {LeftOpenRange(20, 40), LeftOpenRange(0, 20), {16, 40}, {16, 40}, 2},
    {LeftOpenRange(40, 50), LeftOpenRange(0, 20), {16, 40}, {16, 40}, 3},
    {AboveRange(50), LeftOpenRange(0, 20), {16, 40}, {16, 40}, 4},
    // 16-40 km/h, freight 16-40 km/h, length (20, 40] m
    {LeftOpenRange(30, 50), LeftOpenRange(20, 40), {16, 40}, {16, 40}, 2},
    {LeftOpenRange(50, 65), LeftOpenRange(20, 40), {16, 40}, {16, 40}, 3},
    {AboveRange(65), LeftOpenRange(20, 40), {16, 40}, {16, 40}, 4},
    // 0-15 km/h, freight 0-15 km/h, length (0, 20] m
    {LeftOpenRange(25, 50), LeftOpenRange(0, 20), {0, 15}, {0, 15}, 2},
    {LeftOpenRange(50, 65), LeftOpenRange(0, 20), {0, 15}, {0, 15}, 3},
    {AboveRange(65), LeftOpenRange(0, 20), {0, 15}, {0, 15}, 4},
    // 0-15 km/h, freight 0-15 km/h, length (20, 40] m
    {LeftOpenRange(35, 65), LeftOpenRange(20, 40), {0, 15}, {0, 15}, 2},
    {LeftOpenRange(65, 90), LeftOpenRange(20, 40), {0, 15}, {0, 15}, 3},
    {AboveRange(90), LeftOpenRange(20, 40), {0, 15}, {0, 15}, 4},
}};
