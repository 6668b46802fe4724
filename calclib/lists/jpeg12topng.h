#pragma once

// Camera JPEGs of 8 or 12 bits per sample turned into PNG picture records. The bytes come from
// the cameras' servers: the frame header is read by a bounded marker walk and checked before a
// pixel is allocated, and every failure is logged ("JPEG12ToPNG: ...") and leaves the record as
// it was; nothing throws and nothing is left on disk.

#include "baselib/time/timelib.h"
#include "t6flib/datafile/picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest picture converted: width · height · 3 bytes of RGB.
inline constexpr std::uint64_t JPEG_MAX_RGB_BYTES = 64 * 1024 * 1024;

// The frame header of a JPEG: its SOF marker (0xC0 baseline, 0xC1 extended, 0xC2 progressive,
// others not decoded), sample precision, height, width and component count.
struct VJpegFrameHeader
{
    std::uint8_t marker = 0;
    int precision = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    int components = 0;
};

// Walks the markers from SOI to the first SOF within the bytes; false when there is none before
// the scan or the data ends first.
bool ReadJpegFrameHeader(const std::uint8_t* data, std::size_t size, VJpegFrameHeader& header);

// Decodes the JPEG (precision 8 with libjpeg-turbo, 12 with DCMTK's 12-bit decoder; one-component
// pictures spread to R, G and B; a 12-bit sample s becomes trunc(s / 2^0.8), 255 above) and sets
// the picture to the PNG bytes, "image/png" and the given frame, DPP, time and type. False, with
// the picture unchanged, when it cannot.
bool JPEG12ToPNG(VPicture& picture, const std::vector<std::uint8_t>& jpeg, std::int32_t frame, std::int32_t dpp,
                 const VTime& time, std::int32_t type);
