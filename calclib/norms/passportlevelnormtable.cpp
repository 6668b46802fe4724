// Deviation of the level from the passport level (mm) above which the passport-level condition
// holds, by band of the highest set speed; every instruction.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VSpeedBandNormRow, 4> PassportLevelNormTable = {{
    {AboveRange(10), {141, 250}},
    {AboveRange(15), {101, 140}},
    {AboveRange(20), {61, 100}},
    {AboveRange(25), {0, 60}},
}};
