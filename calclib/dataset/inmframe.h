#pragma once

#include "calclib/frames/inmfields.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little, "measurement frames are little-endian");

// One measurement frame as the car's measuring computer sends it and an INM measurement file
// holds it, one after the other with no header: 512 bytes, little-endian, packed, zero until a
// field is written. The offsets of the fields the data set writes are named here, from the
// record's field table (calclib/frames/inmfields.h); a field is put and read by its offset and
// type; a field past the record throws std::out_of_range.
class VInmFrame
{
public:
    static constexpr std::size_t SIZE = 512;
    // The frame format version written at VERSION_OFFSET.
    static constexpr std::uint16_t FORMAT_VERSION = 7;

    // Position and path.
    static constexpr std::size_t COORDINATE_OFFSET = InmOffsetAs<double>("absCoord");      // way coordinate, m
    static constexpr std::size_t DISTANCE_OFFSET = InmOffsetAs<double>("wayPassed");       // from the path's start, m
    static constexpr std::size_t STEP_OFFSET = InmOffsetAs<float>("wayStep");              // m
    static constexpr std::size_t DISTANCE_FLOAT_OFFSET = InmOffsetAs<float>("pprWaypass"); // the distance again
    // Geometry and motion.
    static constexpr std::size_t WIDTH_OFFSET = InmOffsetAs<float>("width");
    static constexpr std::size_t WIDTH_BACK_OFFSET = InmOffsetAs<float>("widthBack");   // rear section
    static constexpr std::size_t WIDTH_FRONT_OFFSET = InmOffsetAs<float>("widthFront"); // front section
    static constexpr std::size_t PPR_WIDTH_OFFSET = InmOffsetAs<float>("pprWidth");     // rail-profile block
    static constexpr std::size_t LEVEL_OFFSET = InmOffsetAs<float>("level");
    static constexpr std::size_t GRADIENT_OFFSET = InmOffsetAs<float>("grad");
    static constexpr std::size_t PIT_LEFT_OFFSET = InmOffsetAs<float>("pitLeft");
    static constexpr std::size_t PIT_RIGHT_OFFSET = InmOffsetAs<float>("pitRight");
    static constexpr std::size_t RICH_LEFT_OFFSET = InmOffsetAs<float>("richLeft");
    static constexpr std::size_t RICH_RIGHT_OFFSET = InmOffsetAs<float>("richRight");
    static constexpr std::size_t CURVATURE_OFFSET = InmOffsetAs<float>("curv");
    static constexpr std::size_t SPEED_OFFSET = InmOffsetAs<float>("speed");
    static constexpr std::size_t COURSE_OFFSET = InmOffsetAs<float>("kurs"); // radians
    // The inertial system: angles and position in radians.
    static constexpr std::size_t GYRO_ROLL_OFFSET = InmOffsetAs<float>("gyrKren");
    static constexpr std::size_t GYRO_PITCH_OFFSET = InmOffsetAs<float>("gyrTangage");
    static constexpr std::size_t GYRO_COURSE_OFFSET = InmOffsetAs<float>("gyrKurs");
    static constexpr std::size_t GYRO_LATITUDE_OFFSET = InmOffsetAs<float>("gyrLat");
    static constexpr std::size_t GYRO_LONGITUDE_OFFSET = InmOffsetAs<float>("gyrLong");
    static constexpr std::size_t GYRO_SPEED_OFFSET = InmOffsetAs<float>("gyrSpeed");
    // The satellite receiver: position in radians, altitude in metres.
    static constexpr std::size_t GPS_LATITUDE_OFFSET = InmOffsetAs<double>("gpsLat");
    static constexpr std::size_t GPS_LONGITUDE_OFFSET = InmOffsetAs<double>("gpsLong");
    static constexpr std::size_t GPS_ALTITUDE_OFFSET = InmOffsetAs<double>("gpsAlt");
    // Status words.
    static constexpr std::size_t STATUS_LOW_OFFSET = InmOffsetAs<std::uint16_t>("corrupt"); // low half, geometry
    static constexpr std::size_t PROFILE_STATUS_OFFSET = InmOffsetAs<std::uint16_t>("corrPPR");
    static constexpr std::size_t STATUS_HIGH_OFFSET = InmOffsetAs<std::uint16_t>("corrupt2"); // high half
    static constexpr std::size_t MARK_LOW_OFFSET = InmOffsetAs<std::uint8_t>("buttons");      // low byte of marks
    static constexpr std::size_t MARK_HIGH_OFFSET = InmOffsetAs<std::uint8_t>("buttons2");    // high byte
    // Lists at the frame.
    static constexpr std::size_t GAP_LEFT_OFFSET = InmOffsetAs<float>("zazorLeft");
    static constexpr std::size_t GAP_RIGHT_OFFSET = InmOffsetAs<float>("zazorRight");
    static constexpr std::size_t UGON_RIGHT_OFFSET = InmOffsetAs<float>("ugonRight");
    static constexpr std::size_t UGON_LEFT_OFFSET = InmOffsetAs<float>("ugonLeft");
    static constexpr std::size_t RAIL_LEN_RIGHT_OFFSET = InmOffsetAs<float>("railLenRight");
    static constexpr std::size_t RAIL_LEN_LEFT_OFFSET = InmOffsetAs<float>("railLenLeft");
    static constexpr std::size_t MAG_GAP_LEFT_OFFSET = InmOffsetAs<float>("mzLeft");
    static constexpr std::size_t MAG_GAP_RIGHT_OFFSET = InmOffsetAs<float>("mzRight");
    static constexpr std::size_t RFID_OFFSET = InmOffsetAs<std::uint32_t>("rfid");
    // Counters and times.
    static constexpr std::size_t PPR_FILE_CODE_OFFSET = InmOffsetAs<std::uint32_t>("fileCode");
    static constexpr std::size_t PPR_KADR_CODE_OFFSET = InmOffsetAs<std::uint32_t>("kadrCode");
    static constexpr std::size_t RIDE_TIME_OFFSET = InmOffsetAs<std::uint32_t>("torv6Time"); // seconds since 1970
    static constexpr std::size_t DPP_OFFSET = InmOffsetAs<std::uint32_t>("dpp");
    static constexpr std::size_t TIME_LOW_OFFSET = InmOffsetAs<std::uint16_t>("timeLow"); // low half of the stamp
    static constexpr std::size_t VERSION_OFFSET = InmOffsetAs<std::uint16_t>("version");
    static constexpr std::size_t TIME_HIGH_OFFSET = InmOffsetAs<std::uint16_t>("timeHigh"); // high half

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
