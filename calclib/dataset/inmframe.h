#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little, "measurement frames are little-endian");

// One measurement frame as the car's measuring computer sends it and an INM measurement file
// holds it, one after the other with no header: 512 bytes, little-endian, packed, zero until a
// field is written. The offsets of the fields the data set writes are named here; a field is
// put and read by its offset and type; a field past the record throws std::out_of_range.
class VInmFrame
{
public:
    static constexpr std::size_t SIZE = 512;
    // The frame format version written at VERSION_OFFSET.
    static constexpr std::uint16_t FORMAT_VERSION = 7;

    // Position and path.
    static constexpr std::size_t COORDINATE_OFFSET = 0;       // f64, way coordinate, m
    static constexpr std::size_t DISTANCE_OFFSET = 128;       // f64, from the path's start, m
    static constexpr std::size_t STEP_OFFSET = 136;           // f32, m
    static constexpr std::size_t DISTANCE_FLOAT_OFFSET = 450; // f32, the distance again
    // Status words.
    static constexpr std::size_t STATUS_LOW_OFFSET = 36;      // u16, low half of the geometry word
    static constexpr std::size_t PROFILE_STATUS_OFFSET = 38;  // u16, rail-profile word
    static constexpr std::size_t STATUS_HIGH_OFFSET = 125;    // u16, high half of the geometry word
    static constexpr std::size_t MARK_LOW_OFFSET = 60;        // u8, low byte of the mark word
    static constexpr std::size_t MARK_HIGH_OFFSET = 127;      // u8, high byte of the mark word
    // Lists at the frame.
    static constexpr std::size_t GAP_LEFT_OFFSET = 77;        // f32
    static constexpr std::size_t GAP_RIGHT_OFFSET = 97;       // f32
    static constexpr std::size_t UGON_RIGHT_OFFSET = 101;     // f32
    static constexpr std::size_t UGON_LEFT_OFFSET = 121;      // f32
    static constexpr std::size_t RAIL_LEN_RIGHT_OFFSET = 380; // f32
    static constexpr std::size_t RAIL_LEN_LEFT_OFFSET = 384;  // f32
    static constexpr std::size_t MAG_GAP_LEFT_OFFSET = 434;   // f32
    static constexpr std::size_t MAG_GAP_RIGHT_OFFSET = 438;  // f32
    static constexpr std::size_t RFID_OFFSET = 442;           // f32
    // Counters and times.
    static constexpr std::size_t PPR_FILE_CODE_OFFSET = 296;  // u32
    static constexpr std::size_t PPR_KADR_CODE_OFFSET = 300;  // u32
    static constexpr std::size_t RIDE_TIME_OFFSET = 446;      // u32, seconds since 1970
    static constexpr std::size_t DPP_OFFSET = 486;            // u32
    static constexpr std::size_t TIME_LOW_OFFSET = 502;       // u16, low half of the time stamp
    static constexpr std::size_t VERSION_OFFSET = 504;        // u16
    static constexpr std::size_t TIME_HIGH_OFFSET = 510;      // u16, high half of the time stamp

    const std::uint8_t* GetBytes() const { return bytes.data(); }

    template <class T>
    void Put(std::size_t offset, T value)
    {
        CheckField(offset, sizeof(T));
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }
    template <class T>
    T Get(std::size_t offset) const
    {
        CheckField(offset, sizeof(T));
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

private:
    static void CheckField(std::size_t offset, std::size_t size)
    {
        if (offset > SIZE || size > SIZE - offset)
            throw std::out_of_range("measurement frame field past the record");
    }

    std::array<std::uint8_t, SIZE> bytes{};
};

static_assert(sizeof(VInmFrame) == VInmFrame::SIZE);
