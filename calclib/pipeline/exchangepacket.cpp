/*
 * Builds the coordinate packet by writing each value at a fixed byte offset of a zeroed array. The
 * constants describe the layout, Put and PutText do the writing, and Make calls them field by
 * field. The bytes come out the same whatever the byte order of the machine.
 */
#include "calclib/pipeline/exchangepacket.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Position and size in bytes from the start of the packet.
struct VField
{
    std::size_t offset;
    std::size_t size;
};

// The layout, in the order of the bytes.
constexpr VField SIGNATURE{0, 8};
constexpr VField KM{8, 4};
constexpr VField WHOLE_METRES{12, 4};
constexpr VField DIR_CODE{16, 4};
constexpr VField WAY_NAME{20, 8};
constexpr VField POINT_NAME{28, 80};
constexpr VField COORD{108, 8};
constexpr VField METRES{116, 4};
constexpr VField KURS{120, 4};
constexpr VField SPEED{124, 4};
constexpr VField WIDTH{128, 4};
constexpr VField LEVEL{132, 4};
constexpr VField KREN{136, 4};
constexpr VField TANGAGE{140, 4};
constexpr VField DPP{144, 4};
constexpr VField BINDING_CORRECTED{148, 1};
constexpr VField RIDE_TIME{149, 8};
// These checks tie the table to the public sizes: 148 + 1 = 149 and 149 + 8 = 157. A field added
// or resized must keep them true.
static_assert(BINDING_CORRECTED.offset + BINDING_CORRECTED.size == ExchangePacket::STANDARD_SIZE);
static_assert(RIDE_TIME.offset + RIDE_TIME.size == ExchangePacket::SIZE);

constexpr char SIGNATURE_TEXT[] = "ExChAnGe";

using VBytes = std::array<std::uint8_t, ExchangePacket::SIZE>;

template <class T>
void Put(VBytes& bytes, VField field, T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        using VBits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        // A floating value goes round again as the unsigned integer with the same bits, so it gets
        // the same byte swap: 1.0f becomes 00 00 80 3F.
        Put(bytes, field, std::bit_cast<VBits>(value));
    }
    else
    {
        boost::endian::native_to_little_inplace(value);
        // memcpy is used because fields such as the ride time at 149 are not aligned.
        std::memcpy(bytes.data() + field.offset, &value, std::min(field.size, sizeof(T)));
    }
}

// The last byte is left at its initial zero, so a way name keeps at most 7 bytes and a point name
// 79.
void PutText(VBytes& bytes, VField field, std::string_view text)
{
    // An empty view may hold no pointer at all, which memcpy must not be given.
    std::copy_n(text.begin(), std::min(text.size(), field.size - 1), bytes.begin() + field.offset);
}

// The whole metres toward zero; a value that is no number within the range gives 0 instead of
// an undefined conversion.
std::int32_t WholeMetres(float metres)
{
    // -12.7 gives -12. NaN fails the comparison and gives 0.
    const float whole = std::trunc(metres);
    return std::abs(whole) < 2147483648.0f ? static_cast<std::int32_t>(whole) : 0;
}

} // namespace

ExchangePacket ExchangePacket::Make(const VFields& fields)
{
    ExchangePacket packet;
    VBytes& b = packet.bytes;
    // Copies 8 bytes, leaving out the literal's closing NUL.
    std::memcpy(b.data() + SIGNATURE.offset, SIGNATURE_TEXT, SIGNATURE.size);
    Put(b, KM, fields.km);
    Put(b, WHOLE_METRES, WholeMetres(fields.metres));
    Put(b, DIR_CODE, fields.dirCode);
    PutText(b, WAY_NAME, fields.wayName);
    PutText(b, POINT_NAME, fields.pointName);
    Put(b, COORD, fields.coord);
    Put(b, METRES, fields.metres);
    Put(b, KURS, fields.kurs);
    Put(b, SPEED, fields.speed);
    Put(b, WIDTH, fields.width);
    Put(b, LEVEL, fields.level);
    Put(b, KREN, fields.kren);
    Put(b, TANGAGE, fields.tangage);
    Put(b, DPP, fields.dpp);
    Put(b, BINDING_CORRECTED, fields.bindingCorrected);
    // Written in either form; GetSendSize decides whether it is sent.
    Put(b, RIDE_TIME, fields.rideTime);
    return packet;
}
