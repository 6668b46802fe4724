#pragma once

// The "ExChAnGe" coordinate packet that a ride sends with every frame to the car's on-board
// receivers: little-endian and packed, zero-filled before its fields are written. The standard
// form is its first 149 bytes; the extended form adds the ride time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct ExchangePacket
{
    static constexpr std::size_t SIZE = 157;
    static constexpr std::size_t STANDARD_SIZE = 149;

    // What the packet carries. Texts are CP1251 as they go out; each is cut to its field less
    // one byte, so that it always ends with a NUL.
    struct VFields
    {
        std::int32_t km = 0;
        // Metres within the km; the packet carries them whole (toward zero) and as they are.
        float metres = 0;
        std::int32_t dirCode = 0;
        std::string_view wayName;
        std::string_view pointName;
        double coord = 0;
        float kurs = 0;
        float speed = 0;
        float width = 0;
        float level = 0;
        float kren = 0;
        float tangage = 0;
        std::uint32_t dpp = 0;
        std::uint8_t bindingCorrected = 0;
        // Seconds since 1970-01-01 (extended form only).
        std::int64_t rideTime = 0;
    };

    static ExchangePacket Make(const VFields& fields);

    // The bytes to send: the whole packet in the extended form, else the standard part.
    std::size_t GetSendSize(bool extended) const { return extended ? SIZE : STANDARD_SIZE; }

    std::array<std::uint8_t, SIZE> bytes{};
};
