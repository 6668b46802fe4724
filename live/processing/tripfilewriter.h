#pragma once

#include "calclib/curves/zerolinetraits.h"
#include "t6flib/files/filename.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class VDetectOptions;

// The trip data file of one ride section. Every parameter is stored in the order of increasing
// absolute coordinate whatever the ride's direction. A complete section (its "flag_finalized"
// present) has as many frames as "absCoord" holds; a section left by a process that ended
// abnormally is converted from its recorded part: the smallest whole-record count of its
// per-frame buffers, and its history says so.
//
// False, with the folder left as it is, when the section has no "descr" or "aprInfo" or no
// absolute coordinates, or when the file cannot be written in the fragment folder nor in the
// fallback folder. The message is the error text then; after a save attempt it is the
// notification line for the ride-control system, followed after a line feed by the reason when
// the second save of the curve marks failed.
bool WriteTripFile(const VFileName& sectionFolder, const VDetectOptions& options, const std::wstring& fragmentFolder,
                   const std::wstring& fallbackFolder, VFileName& outputName, std::size_t& frameCount,
                   std::wstring& message);

// Logs at level 4 that the parameter of the buffer is written.
void LogParameterWrite(const std::wstring& name);

// The {f64 coordinate; f64 value} points of a zero-line file in file order; empty when the file
// cannot be read. A cut last record is left out.
std::deque<point_t> ReadZeroLineFile(const VFileName& path);

// The save notification: one JSON line of the written file, the road ("0" when empty), the
// direction and way codes, the way coordinates of both ends and the ride ids.
struct VTripNotice
{
    std::wstring path;
    std::wstring road;
    std::wstring dirCode;
    std::wstring wayCode;
    std::int32_t beginKm = 0;
    double beginM = 0;
    std::int32_t endKm = 0;
    double endM = 0;
    std::wstring guid;
    std::wstring fragment;
};
std::wstring FormatTripNotice(const VTripNotice& notice);
