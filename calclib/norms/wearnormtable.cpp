// Side wear norms (mm) of the "УТН-436/р" checks by curve radius and band of the highest set
// speed. Rows: norm, radius, highest-speed band; up to 50 km/h no wear reaches the norm.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VWearNormRow, 12> WearNormTable = {{
    {4, LeftOpenRange(0, 350), {201, 250}},
    {6, LeftOpenRange(0, 350), {141, 200}},
    {15, LeftOpenRange(0, 350), {101, 140}},
    {18, LeftOpenRange(0, 350), {61, 100}},
    {20, LeftOpenRange(0, 350), {51, 60}},
    {NORM_MAX, LeftOpenRange(0, 350), {0, 50}},
    {4, AboveRange(350), {201, 250}},
    {6, AboveRange(350), {141, 200}},
    {15, AboveRange(350), {101, 140}},
    {18, AboveRange(350), {81, 100}},
    {20, AboveRange(350), {51, 80}},
    {NORM_MAX, AboveRange(350), {0, 50}},
}};
