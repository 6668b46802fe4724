#pragma once

// The trips of the recount and the stretch copy, and what the tests read back from their files.

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A noise-free trip of 100 m (400 frames) from 1000 m, with or without the system coordinate.
inline VSyntheticTrip WriteRecountTrip(const std::filesystem::path& path, bool sysCoord)
{
    VSyntheticTripSpec spec;
    spec.length = 100;
    spec.startCoordinate = 1000;
    spec.noiseScale = 0;
    spec.aprinfoBlocks = {10};
    if (sysCoord)
        spec.codes.push_back(RA_SYSCOORD);
    return WriteSyntheticTrip(path.wstring(), spec);
}

// Kms 12 to 16 of 1000 m from 11000 m in the stored a-priori block; the trip from 11350.9 m
// (12 km 350.9 m) over 4000 m, 16000 frames, to 15350.65 m (16 km 350.65 m).
inline VSyntheticTrip WriteCopySourceTrip(const std::filesystem::path& path)
{
    VSyntheticTripSpec spec;
    spec.length = 4000;
    spec.startCoordinate = 11350.9;
    spec.aprinfoBlocks = {10};
    return WriteSyntheticTrip(path.wstring(), spec);
}

inline std::vector<float> ReadTripChannel(const std::filesystem::path& path, std::int32_t code)
{
    VDataSet trip;
    trip.Open(VFileName(path.wstring()), 1);
    EXPECT_TRUE(trip.Load(code)) << trip.GetLastError();
    const VParameter& values = trip.GetParameter(code);
    std::vector<float> result;
    for (std::size_t i = 0; i < values.GetCount(); ++i)
        result.push_back(values.GetItem(i));
    return result;
}

inline std::vector<double> ReadTripCoordinates(const std::filesystem::path& path)
{
    VDataSet trip;
    EXPECT_TRUE(trip.Open(VFileName(path.wstring()), 1)) << trip.GetLastError();
    EXPECT_TRUE(trip.Load(ABS_COORD));
    std::vector<double> result;
    for (std::size_t i = 0; i < trip.GetAbsCoord().GetCount(); ++i)
        result.push_back(trip.GetAbsCoord().GetItem(i));
    return result;
}

// The texts of the trip's history, oldest first; none without a history block.
inline std::vector<std::wstring> ReadTripHistory(const std::filesystem::path& path)
{
    VDataSet trip;
    trip.Open(VFileName(path.wstring()), 1);
    std::vector<std::wstring> texts;
    if (!trip.Load(HISTORY))
        return texts;
    for (std::size_t i = 0; i < trip.GetHistory().GetCount(); ++i)
        texts.push_back(trip.GetHistory().GetItem(i).GetText());
    return texts;
}
