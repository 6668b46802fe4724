#pragma once

// A tagged text as older recorders wrote it: the UTF-16 tag, the count of code units and the
// little-endian code units, for tests and fuzz seeds that must read such blocks.

#include "t6flib/datafile/datablock.h"

#include <cstdint>
#include <string>

inline std::string Utf16TaggedText(const std::u16string& text)
{
    std::string bytes;
    const std::uint32_t tag = TAG_STRING_UTF16;
    const auto length = static_cast<std::uint32_t>(text.size());
    bytes.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes;
}
