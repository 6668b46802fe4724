/*
 * Turns a client's raw bytes into a VCoordRequest. The signature's place in one array gives the
 * kind, the kind gives the length to read, and the decoder takes from the field table what fits
 * within that length.
 */
#include "live/coordserver/coordrequest.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Indexed by the numeric value of VCoordRequestKind, as SIZES is, so both arrays must keep the
// order of the enum.
constexpr std::array<std::string_view, 3> SIGNATURES = {"CXQUESTI", "CXQUESTJ", "CXQUEST2"};
constexpr std::array<std::size_t, 3> SIZES = {12, 16, 64};

} // namespace

bool VCoordRequest::WantsLongAnswer() const
{
    return kind == VCoordRequestKind::OFFSET || (kind == VCoordRequestKind::SWITCHED && answerSwitch > 0);
}

std::string_view CoordRequestSignature(VCoordRequestKind kind)
{
    return SIGNATURES[static_cast<std::size_t>(kind)];
}

std::optional<VCoordRequestKind> CoordRequestKindOf(const std::uint8_t* signature)
{
    for (std::size_t k = 0; k < SIGNATURES.size(); ++k)
        if (std::memcmp(signature, SIGNATURES[k].data(), COORD_SIGNATURE_SIZE) == 0)
            return static_cast<VCoordRequestKind>(k);
    return std::nullopt;
}

std::size_t CoordRequestSize(VCoordRequestKind kind)
{
    return SIZES[static_cast<std::size_t>(kind)];
}

VCoordRequest DecodeCoordRequest(VCoordRequestKind kind, const std::uint8_t* request)
{
    VCoordRequest decoded;
    decoded.kind = kind;
    const std::size_t size = CoordRequestSize(kind);
    for (const VCoordRequestFieldInfo& info : COORD_REQUEST_FIELDS)
    {
        // A field that ends past the kind's length is left at its default of 0. With 12 bytes the
        // DPP (8 + 4 = 12) is read and the offset (12 + 4 = 16) is not.
        if (info.offset + info.size > size)
            continue;
        const std::uint32_t word = boost::endian::load_little_u32(request + info.offset);
        switch (info.field)
        {
        case VCoordRequestField::DPP: decoded.dpp = word; break;
        case VCoordRequestField::OFFSET: decoded.offset = std::bit_cast<float>(word); break;
        case VCoordRequestField::SWITCH: decoded.answerSwitch = std::bit_cast<std::int32_t>(word); break;
        }
    }
    return decoded;
}
