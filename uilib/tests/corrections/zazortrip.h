#pragma once

// The trips of the rail gap correction tests: 100 m from 100000 m, a frame every quarter metre
// (400 frames), with the stored a-priori block that a trip file needs. The correction takes the
// a-priori information from the database, so without one a way coordinate is the km of the
// thousands and the metres of the rest (frame 40 at 100 km 10 m).

#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/zazorrecords.h"

#include <cstdint>
#include <map>
#include <string>

inline constexpr std::size_t ZAZOR_TRIP_FRAMES = 400;

// The left optical gaps: 16 mm at frame 40 (100:10), 25.4 mm at 80 (100:20), 8 mm at 122
// (100:30.5, shown 100:31) and 30 mm at 200 (100:50).
inline const std::map<std::size_t, float>& LeftOpticalGaps()
{
    static const std::map<std::size_t, float> gaps = {{40, 16.0f}, {80, 25.4f}, {122, 8.0f}, {200, 30.0f}};
    return gaps;
}

// A trip with the gap channels given by block type; none without.
inline VSyntheticTripSpec ZazorTripSpec(const std::map<std::uint32_t, std::map<std::size_t, float>>& channels)
{
    VSyntheticTripSpec spec;
    spec.length = 100;
    spec.noiseScale = 0;
    spec.aprinfoBlocks = {10};
    for (const auto& [block, gaps] : channels)
        spec.channelBlocks[block] = GapChannel(ZAZOR_TRIP_FRAMES, gaps);
    return spec;
}
