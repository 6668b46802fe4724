/*
 * Helpers for tests of damaged images and error texts: one overwrites the size in a PNG header and
 * leaves the pixels alone, the other cuts the source location off an error text.
 */
#include "grlib/tests/drawing/pngbytes.h"

#include <boost/endian/conversion.hpp>

#include <regex>
#include <stdexcept>

std::string ClaimPngSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // Signature (8 bytes), the header chunk's length and type (8), then width and height.
    constexpr std::size_t WIDTH_AT = 16;
    if (png.size() < WIDTH_AT + 8)
        throw std::invalid_argument("no PNG header to change");
    auto* bytes = reinterpret_cast<unsigned char*>(png.data());
    // PNG stores numbers with the high byte first: 100000 becomes 00 01 86 A0 at offsets 16 to 19,
    // and the height follows at 20 to 23.
    boost::endian::store_big_u32(bytes + WIDTH_AT, width);
    boost::endian::store_big_u32(bytes + WIDTH_AT + 4, height);
    return png;
}

std::string UnlocatedText(const std::string& text)
{
    static const std::regex LOCATION(" \\[[^\\[\\]:]+:[0-9]+\\]$");
    std::smatch match;
    if (!std::regex_search(text, match, LOCATION))
        return text;
    // The match begins at the blank before the bracket, so "Null pointer [a.cpp:12]" gives "Null
    // pointer" without a trailing blank.
    return text.substr(0, static_cast<std::size_t>(match.position(0)));
}
