#pragma once

// The answer of the rail-profile server to a profile request, checked and turned into text. The
// server is a peer on the car's network: every field is its word and is checked before use.

#include <cstdint>
#include <ostream>
#include <string>

// The largest point data an answer may carry. A profile is a few thousand points of 8 bytes;
// anything near this is a damaged or foreign answer, refused before a byte is allocated.
inline constexpr std::uint64_t PPR_PROFILE_MAX_PAYLOAD = 16 * 1024 * 1024;

// The four 32-bit fields that open an answer: the bytes that follow the first field, the point
// rows and columns and the bytes of one point.
struct VPprProfileHeader
{
    std::uint32_t size = 0;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::uint32_t pointSize = 0;

    // The fields from 16 little-endian bytes.
    static VPprProfileHeader FromBytes(const std::uint8_t* bytes);
};

// The bytes of point data the header announces. The product is taken in 64 bits, so that no
// wrap passes the check. Throws std::runtime_error "Неверные данные в заголовке посылки [file:line]"
// when the size is not that product plus 12, when a point cannot hold its two floats or when the
// data would exceed PPR_PROFILE_MAX_PAYLOAD; "Ошибка чтения [file:line]" when there are no points.
// A size of 0 is the caller's to report before the other fields are read.
std::uint64_t CheckPprProfileHeader(const VPprProfileHeader& header);

// Appends ", x, y" for every point of the data (points of pointSize bytes, each opening with the
// float x and the float y, little-endian), from the first to the last, or from the last to the
// first with x negated when reversed (a zero x stays 0). Numbers in the classic default form.
void WritePprProfilePoints(std::ostream& stream, const std::string& points, std::uint32_t pointSize, bool reversed);
