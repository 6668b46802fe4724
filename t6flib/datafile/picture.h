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

    // Copies the bytes and sets every field; `format` is the media type of the bytes
    // ("image/png"), `dpp` the distance-counter value of the frame.
    void Set(const std::uint8_t* data, std::size_t size, const std::wstring& format, std::int32_t frame,
             std::int32_t dpp, const VTime& taken, std::int32_t type);
    // Frees the bytes and empties the format; frame index -1, type and DPP 0, time empty.
    void Clear();
    std::int32_t GetType() const { return sourceType; }

    // Reads the whole file as the image bytes and sets the other fields as Set does. False, with
    // the picture unchanged, when the file cannot be opened or read whole.
    bool LoadFromFile(const std::wstring& path, const std::wstring& format, std::int32_t frame, std::int32_t dpp,
                      const VTime& taken, std::int32_t type);
    // Writes the image bytes to the file as they are, whole or not at all (an old file stays as it
    // was on failure); false when the file cannot be written.
    bool SaveToFile(const std::wstring& path) const;
};

// Length of the tagged form: tag, frame index, id, source type, tagged name, time and image.
std::uint64_t TaggedPictureSize(const VPicture& picture);
bool WriteTaggedPicture(VDataBlock& block, const VPicture& picture, std::uint64_t& offset);
// False when a tag is wrong or the form runs past the data; the picture is then unchanged.
// The name may be stored as UTF-8 or as UTF-16 text.
bool ReadTaggedPicture(VDataBlock& block, VPicture& picture, std::uint64_t& offset);
