#pragma once

// The requests of the coordinate server's clients: "CXQUESTI" (12 bytes), "CXQUESTJ" (16) and
// "CXQUEST2" (64), packed and little-endian. A request is its 8-byte signature, compared as raw
// bytes, and a body whose length the signature fixes; the fields are one table by offset over
// the whole request.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::size_t COORD_SIGNATURE_SIZE = 8;
// The longest request: "CXQUEST2".
inline constexpr std::size_t COORD_REQUEST_MAX_SIZE = 64;

enum class VCoordRequestKind
{
    SHORT = 0, // "CXQUESTI": DPP
    OFFSET = 1, // "CXQUESTJ": DPP and offset, always the long answer
    SWITCHED = 2 // "CXQUEST2": DPP, offset and answer switch, 44 bytes ignored
};

enum class VCoordRequestField
{
    DPP,    // u32
    OFFSET, // f32, metres
    SWITCH  // i32: above 0 asks for the long answer
};

struct VCoordRequestFieldInfo
{
    VCoordRequestField field;
    std::size_t offset;
    std::size_t size;
};

inline constexpr std::array COORD_REQUEST_FIELDS = {
    VCoordRequestFieldInfo{VCoordRequestField::DPP, 8, 4},
    VCoordRequestFieldInfo{VCoordRequestField::OFFSET, 12, 4},
    VCoordRequestFieldInfo{VCoordRequestField::SWITCH, 16, 4},
};

struct VCoordRequest
{
    VCoordRequestKind kind = VCoordRequestKind::SHORT;
    std::uint32_t dpp = 0;
    // A field the kind does not carry counts as 0.
    float offset = 0.0f;
    std::int32_t answerSwitch = 0;

    // "CXQUESTJ", or "CXQUEST2" with a switch above 0.
    bool WantsLongAnswer() const;
};

std::string_view CoordRequestSignature(VCoordRequestKind kind);
// The kind of an 8-byte signature; none for any other bytes.
std::optional<VCoordRequestKind> CoordRequestKindOf(const std::uint8_t* signature);
// The whole request's length: 12, 16 or 64 bytes.
std::size_t CoordRequestSize(VCoordRequestKind kind);
// The fields of a whole request (CoordRequestSize bytes from the signature on).
VCoordRequest DecodeCoordRequest(VCoordRequestKind kind, const std::uint8_t* request);
