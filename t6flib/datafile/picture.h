#pragma once

#include "baselib/time/timelib.h"

#include <cstdint>
#include <string>
#include <vector>

class VDataBlock;

// One camera image with where and when it was taken, as kept in trip data files.
struct VPicture
{
    std::int32_t frameIndex = 0;
    std::int32_t sourceType = 0;
    VTime time;
    std::int32_t id = 0;
    std::vector<std::uint8_t> image;
    std::wstring name;
};

// Length of the tagged form: tag, frame index, id, source type, tagged name, time and image.
std::uint64_t TaggedPictureSize(const VPicture& picture);
bool WriteTaggedPicture(VDataBlock& block, const VPicture& picture, std::uint64_t& offset);
// False when a tag is wrong or the form runs past the data; the picture is then unchanged.
bool ReadTaggedPicture(VDataBlock& block, VPicture& picture, std::uint64_t& offset);
