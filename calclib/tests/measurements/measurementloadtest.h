#pragma once

// What the tests of the statistics, joint gap and profile element loaders share beside the
// driven load tests' fixture: trips with gaps or profile marks, and reals as a column holds them.

#include "calclib/measurements/loaderframe.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/zazorrecords.h"
#include "calclib/tests/measurements/drivenloadtest.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The shortest text of a real, as the test database reads a stored one back.
inline std::string ShortestText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

// A real as a column holds it after a loader wrote it: the number its six-decimal text stands
// for, as the test database reads it back.
inline std::string StoredReal(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return ShortestText(std::strtod(text, nullptr));
}

// A trip of the fixture way (2000 m from 10500) with the standard optical gaps of both rails
// (blocks 113 and 117) and magnetic ones (blocks 205 and 206), and rail temperatures.
inline VSyntheticTripSpec GapTripSpec()
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    const auto frames = static_cast<std::size_t>(spec.length / syntheticFrameStep);
    spec.codes.push_back(TEMP_LEFT);
    spec.codes.push_back(TEMP_RIGHT);
    spec.channelBlocks[113] = GapChannel(frames, {{400, 8}, {800, 12.5f}});
    spec.channelBlocks[117] = GapChannel(frames, {{1200, 20}});
    spec.channelBlocks[205] = GapChannel(frames, {{1600, 4}});
    spec.channelBlocks[206] = GapChannel(frames, {{2000, 6}});
    return spec;
}

// A trip of the fixture way (2000 m from 10500) with profile marks: a straight, a vertical curve
// from 400 to 800 m, and two straights.
inline VSyntheticTripSpec ProfileTripSpec()
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    spec.noiseScale = 0;
    for (double x : {0.0, 400.0, 800.0, 1200.0, 1999.0})
    {
        const double coordinate = spec.startCoordinate + x;
        spec.profileMarks.push_back({coordinate, static_cast<float>(spec.ProfileHeight(coordinate)), x == 400.0});
    }
    return spec;
}