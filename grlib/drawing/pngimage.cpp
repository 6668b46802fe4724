#include "grlib/drawing/pngimage.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/streamadapters.h"

#include <boost/endian/conversion.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <array>

namespace {
constexpr std::array<unsigned char, 8> SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<unsigned char, 8> HEADER_CHUNK = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
// Signature, the header chunk's length and type, then its width and height.
constexpr std::size_t SIZE_END = 24;
constexpr std::array<unsigned char, 4> END_CHUNK = {'I', 'E', 'N', 'D'};

// libpng allocates a chunk as long as its length field says before it reads the chunk, so a
// length beyond the bytes that follow would make it ask for gigabytes: such a stream is refused
// before it is decoded. Leaves the stream at the start.
void CheckChunkLengths(std::istream& stream, std::istream::pos_type start)
{
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    if (end < start)
        throw RUNTIME_ERROR("Повреждённое изображение PNG");
    const std::uint64_t size = static_cast<std::uint64_t>(end - start);
    std::uint64_t at = SIGNATURE.size();
    while (at + 8 <= size)
    {
        std::array<unsigned char, 8> head{};
        stream.seekg(start + static_cast<std::streamoff>(at));
        stream.read(reinterpret_cast<char*>(head.data()), head.size());
        if (!stream)
            break;
        // Length, type, data and CRC.
        const std::uint64_t chunkEnd = at + 12 + boost::endian::load_big_u32(head.data());
        if (chunkEnd > size)
            throw RUNTIME_ERROR("Повреждённое изображение PNG");
        if (std::equal(END_CHUNK.begin(), END_CHUNK.end(), head.begin() + 4))
            break;
        at = chunkEnd;
    }
    stream.clear();
    stream.seekg(start);
}
} // namespace

VImageSize ReadPngImageSize(std::istream& stream)
{
    std::array<unsigned char, SIZE_END> bytes{};
    stream.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const unsigned char* fields = bytes.data() + SIGNATURE.size() + HEADER_CHUNK.size();
    const VImageSize size{boost::endian::load_big_u32(fields), boost::endian::load_big_u32(fields + 4)};
    if (!stream || !std::equal(SIGNATURE.begin(), SIGNATURE.end(), bytes.begin()) ||
        !std::equal(HEADER_CHUNK.begin(), HEADER_CHUNK.end(), bytes.begin() + SIGNATURE.size()) ||
        size.width == 0 || size.height == 0)
        throw RUNTIME_ERROR("Изображение не в формате PNG");
    return size;
}

VCairoSurface ReadPngImage(std::istream& stream)
{
    const std::istream::pos_type start = stream.tellg();
    const VImageSize size = ReadPngImageSize(stream);
    if (size.width > MAX_PNG_SIDE || size.height > MAX_PNG_SIDE ||
        std::uint64_t{size.width} * size.height > MAX_PNG_PIXELS)
        throw RUNTIME_ERROR((boost::format("Слишком большое изображение: %1% x %2% пикселей") % size.width %
                             size.height)
                                .str());
    CheckChunkLengths(stream, start);
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create_from_png_stream(ReadFromStream, &stream));
    if (!IsCairoSurfaceOk(surface.get()))
        throw RUNTIME_ERROR("Повреждённое изображение PNG");
    return surface;
}
