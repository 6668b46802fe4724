// Pit ranges on an insulated joint, degrees 3 and 4, the same under every instruction.
// Rows: pit depth, freight band, highest-speed band, degree; scanned from the first row.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VJointPitNormRow, 10> JointPitNormTable = {{
    {ClosedRange(11, 15), {81, 90}, {121, 140}, 3},
    {AboveRange(15), {81, 90}, {121, 140}, 4},
    {ClosedRange(11, 20), {61, 80}, {61, 120}, 3},
    {AboveRange(20), {61, 80}, {61, 120}, 4},
    {ClosedRange(13, 25), {41, 60}, {41, 60}, 3},
    {AboveRange(25), {41, 60}, {41, 60}, 4},
    {ClosedRange(16, 30), {16, 40}, {16, 40}, 3},
    {AboveRange(30), {16, 40}, {16, 40}, 4},
    {ClosedRange(19, 35), {0, 15}, {0, 15}, 3},
    {AboveRange(35), {0, 15}, {0, 15}, 4},
}};
