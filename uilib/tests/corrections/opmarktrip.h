#pragma once

// The trip of the operator marks correction tests: 100 m from 100000 m, a frame every quarter
// metre, with the stored a-priori block (1000 m kms, km 101 from 100000 m: 100010 m is 101 km
// 10 m), with the marks:
//   0 at 100010 m, a bridge, on;
//   1 at 100020.25 m, a PPR frog only, on (never listed);
//   2 and 3 at 100030.5 m, a switch (on) and a km post (off);
//   4 at 100030.5 m too, a PPR joint bar only, off (never listed);
//   5 at 100040 m, a radar and a picket, off.

#include "calclib/lists/opmark.h"
#include "calclib/synthetic/synthetictrip.h"

#include <cstdint>
#include <initializer_list>

// The stored word of a mark of the objects (flag numbers of VOpMark), off or on.
inline std::uint32_t OpMarkWord(std::initializer_list<std::size_t> objects, bool off)
{
    VOpMark mark;
    for (const std::size_t flag : objects)
        mark.flags.at(flag) = true;
    mark.flags[0] = off;
    return mark.GetFileWord();
}

inline VSyntheticTripSpec OpMarkTripSpec()
{
    VSyntheticTripSpec spec;
    spec.length = 100;
    spec.noiseScale = 0;
    spec.aprinfoBlocks = {10};
    spec.listItems[21] = {{100010.0, OpMarkWord({1}, false)},    {100020.25, OpMarkWord({9}, false)},
                          {100030.5, OpMarkWord({4}, false)},   {100030.5, OpMarkWord({6}, true)},
                          {100030.5, OpMarkWord({13}, true)},   {100040.0, OpMarkWord({2, 5}, true)}};
    return spec;
}
