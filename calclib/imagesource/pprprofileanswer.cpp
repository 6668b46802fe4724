#include "calclib/imagesource/pprprofileanswer.h"

#include "baselib/core/exception.h"

#include <boost/endian/conversion.hpp>

#include <bit>
#include <cstring>
#include <locale>

namespace {

float ReadFloat(const char* bytes)
{
    return std::bit_cast<float>(boost::endian::load_little_u32(reinterpret_cast<const unsigned char*>(bytes)));
}

// Two floats of a point.
constexpr std::uint32_t MIN_POINT_SIZE = 8;
// The three fields after the size.
constexpr std::uint64_t HEADER_REST = 12;

} // namespace

VPprProfileHeader VPprProfileHeader::FromBytes(const std::uint8_t* bytes)
{
    using boost::endian::load_little_u32;
    return {load_little_u32(bytes), load_little_u32(bytes + 4), load_little_u32(bytes + 8), load_little_u32(bytes + 12)};
}

std::uint64_t CheckPprProfileHeader(const VPprProfileHeader& header)
{
    const std::uint64_t points = std::uint64_t(header.rows) * header.columns;
    // rows · columns fits 64 bits; with the point size it may not, so it is bounded first.
    const bool tooLarge = header.pointSize != 0 && points > PPR_PROFILE_MAX_PAYLOAD / header.pointSize;
    if (tooLarge || points * header.pointSize + HEADER_REST != header.size ||
        (points != 0 && header.pointSize < MIN_POINT_SIZE))
        throw RUNTIME_ERROR("Неверные данные в заголовке посылки");
    const std::uint64_t payload = points * header.pointSize;
    if (payload == 0)
        throw RUNTIME_ERROR("Ошибка чтения");
    return payload;
}

void WritePprProfilePoints(std::ostream& stream, const std::string& points, std::uint32_t pointSize, bool reversed)
{
    if (pointSize < MIN_POINT_SIZE)
        return;
    const std::locale old = stream.imbue(std::locale::classic());
    const std::size_t count = points.size() / pointSize;
    for (std::size_t k = 0; k < count; ++k)
    {
        const char* point = points.data() + (reversed ? count - 1 - k : k) * pointSize;
        float x = ReadFloat(point);
        const float y = ReadFloat(point + 4);
        // A zero x stays 0: negated, either zero would print as "-0" or come as "-0".
        if (reversed)
            x = x == 0 ? 0.0f : -x;
        stream << ", " << x << ", " << y;
    }
    stream.imbue(old);
}
