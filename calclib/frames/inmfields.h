#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

// The fields of the 512-byte measurement record, as the measuring computer sends it and an INM
// file holds it: one table for everything that reads or writes the record (the frame decoder,
// the data set's frame writer, the record dump and the file information). The rows that the dump
// shows are in the dump's column order; the rows it does not show follow them.

enum class VInmFieldType
{
    RECORD_INDEX, // no bytes: the record's number in the file
    U8,
    U16,
    U32,
    I32,
    F32,
    F64
};

// How the dump writes a field.
enum class VInmFieldFormat
{
    NOT_SHOWN,          // read by the programs, not written by the dump
    FIXED,              // fixed point, 6 decimals
    DECIMAL,            // the integer in decimal
    HEX,                // "0x" and lower-case hexadecimal
    CORRUPT_TOKENS,     // the tokens of the geometry corrupt bits
    PPR_CORRUPT_TOKENS, // the tokens of the rail-profile corrupt bits
    TRUNCATED,          // a real truncated toward zero to a signed 32-bit integer, decimal
    LOCAL_TIME,         // seconds since 1970 as a local date and time
    RIDE_TIME,          // the time stamp of timeLow and timeHigh, decimal
    RIDE_TIME_LOCAL,    // the same as a local date and time
    GNSS_TIME_OF_DAY    // the satellite time of day "hh:mm:ss", empty for 0
};

struct VInmFieldInfo
{
    std::size_t offset;
    std::size_t size;
    VInmFieldType type;
    std::string_view name;
    // The lowest record version carrying the field (bits 0-14 of the version word); 0: every
    // version, also a header's version below 0.
    std::int32_t firstVersion;
    VInmFieldFormat format;
};

inline constexpr std::array INM_FIELDS = {
    VInmFieldInfo{0, 0, VInmFieldType::RECORD_INDEX, "kadrNum", 0, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{0, 8, VInmFieldType::F64, "absCoord", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{8, 4, VInmFieldType::F32, "width", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{12, 4, VInmFieldType::F32, "level", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{16, 4, VInmFieldType::F32, "distShort", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{20, 4, VInmFieldType::F32, "distLong", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{24, 4, VInmFieldType::F32, "grad", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{28, 4, VInmFieldType::F32, "pitLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{32, 4, VInmFieldType::F32, "pitRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{36, 2, VInmFieldType::U16, "corrupt", 0, VInmFieldFormat::CORRUPT_TOKENS},
    VInmFieldInfo{38, 2, VInmFieldType::U16, "corrPPR", 0, VInmFieldFormat::PPR_CORRUPT_TOKENS},
    VInmFieldInfo{40, 4, VInmFieldType::F32, "widthBack", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{44, 4, VInmFieldType::F32, "height", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{48, 4, VInmFieldType::F32, "richLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{52, 4, VInmFieldType::F32, "richRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{56, 4, VInmFieldType::F32, "curv", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{60, 1, VInmFieldType::U8, "buttons", 0, VInmFieldFormat::HEX},
    VInmFieldInfo{61, 4, VInmFieldType::F32, "speed", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{65, 4, VInmFieldType::F32, "kurs", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{69, 4, VInmFieldType::F32, "widthFront", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{73, 4, VInmFieldType::F32, "tempLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{77, 4, VInmFieldType::F32, "zazorLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{81, 4, VInmFieldType::F32, "wear", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{85, 4, VInmFieldType::F32, "wearLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{89, 4, VInmFieldType::F32, "knLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{93, 4, VInmFieldType::F32, "tempRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{97, 4, VInmFieldType::F32, "zazorRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{101, 4, VInmFieldType::F32, "ugonRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{105, 4, VInmFieldType::F32, "wearRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{109, 4, VInmFieldType::F32, "knRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{113, 4, VInmFieldType::F32, "uskVert", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{117, 4, VInmFieldType::F32, "uskHor", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{121, 4, VInmFieldType::F32, "ugonLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{125, 2, VInmFieldType::U16, "corrupt2", 0, VInmFieldFormat::HEX},
    VInmFieldInfo{127, 1, VInmFieldType::U8, "buttons2", 0, VInmFieldFormat::HEX},
    VInmFieldInfo{128, 8, VInmFieldType::F64, "wayPassed", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{136, 4, VInmFieldType::F32, "wayStep", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{236, 4, VInmFieldType::F32, "gyrKren", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{240, 4, VInmFieldType::F32, "gyrTangage", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{244, 4, VInmFieldType::F32, "gyrKurs", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{248, 4, VInmFieldType::F32, "gyrLat", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{252, 4, VInmFieldType::F32, "gyrLong", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{256, 4, VInmFieldType::F32, "gyrSpeed", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{316, 4, VInmFieldType::F32, "uskLinear", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{400, 2, VInmFieldType::U16, "gpsStat", 0, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{402, 8, VInmFieldType::F64, "gpsLat", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{410, 8, VInmFieldType::F64, "gpsLong", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{418, 8, VInmFieldType::F64, "gpsAlt", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{426, 8, VInmFieldType::F64, "gpsTime", 0, VInmFieldFormat::TRUNCATED},
    VInmFieldInfo{434, 4, VInmFieldType::F32, "mzLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{438, 4, VInmFieldType::F32, "mzRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{450, 4, VInmFieldType::F32, "pprWaypass", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{454, 4, VInmFieldType::F32, "pprWidth", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{458, 4, VInmFieldType::F32, "pprNakRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{462, 4, VInmFieldType::F32, "pprNakLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{466, 4, VInmFieldType::F32, "pprPodRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{470, 4, VInmFieldType::F32, "pprPodLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{474, 4, VInmFieldType::F32, "pprWearRight", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{478, 4, VInmFieldType::F32, "pprWearLeft", 0, VInmFieldFormat::FIXED},
    VInmFieldInfo{486, 4, VInmFieldType::I32, "dpp", 0, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{490, 4, VInmFieldType::F32, "pprWearIntLeft", 4, VInmFieldFormat::FIXED},
    VInmFieldInfo{494, 4, VInmFieldType::F32, "pprWearIntRight", 4, VInmFieldFormat::FIXED},
    VInmFieldInfo{498, 4, VInmFieldType::F32, "pprWearExtLeft", 4, VInmFieldFormat::FIXED},
    VInmFieldInfo{506, 4, VInmFieldType::F32, "pprWearExtRight", 4, VInmFieldFormat::FIXED},
    VInmFieldInfo{504, 2, VInmFieldType::U16, "version", 4, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{502, 2, VInmFieldType::U16, "timeLow", 4, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{510, 2, VInmFieldType::U16, "timeHigh", 4, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{272, 4, VInmFieldType::F32, "wearVertRight", 5, VInmFieldFormat::FIXED},
    VInmFieldInfo{276, 4, VInmFieldType::F32, "wearVertLeft", 5, VInmFieldFormat::FIXED},
    VInmFieldInfo{292, 4, VInmFieldType::I32, "pprDpp", 5, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{296, 4, VInmFieldType::U32, "fileCode", 5, VInmFieldFormat::HEX},
    VInmFieldInfo{300, 4, VInmFieldType::U32, "kadrCode", 5, VInmFieldFormat::HEX},
    VInmFieldInfo{304, 4, VInmFieldType::U32, "notUsed1", 5, VInmFieldFormat::HEX},
    VInmFieldInfo{308, 4, VInmFieldType::U32, "notUsed2", 5, VInmFieldFormat::HEX},
    VInmFieldInfo{320, 4, VInmFieldType::F32, "shnl02", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{324, 4, VInmFieldType::F32, "shnr02", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{328, 4, VInmFieldType::F32, "shnl07", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{332, 4, VInmFieldType::F32, "shnr07", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{336, 4, VInmFieldType::F32, "shnl15", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{340, 4, VInmFieldType::F32, "shnr15", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{344, 4, VInmFieldType::F32, "xml", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{348, 4, VInmFieldType::F32, "yml", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{352, 4, VInmFieldType::F32, "zml", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{356, 4, VInmFieldType::F32, "xmr", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{360, 4, VInmFieldType::F32, "ymr", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{364, 4, VInmFieldType::F32, "zmr", 6, VInmFieldFormat::FIXED},
    VInmFieldInfo{384, 4, VInmFieldType::F32, "railLenLeft", 8, VInmFieldFormat::FIXED},
    VInmFieldInfo{380, 4, VInmFieldType::F32, "railLenRight", 8, VInmFieldFormat::FIXED},
    VInmFieldInfo{260, 4, VInmFieldType::F32, "accXLeft", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{264, 4, VInmFieldType::F32, "accYLeft", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{280, 4, VInmFieldType::F32, "accZLeft", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{284, 4, VInmFieldType::F32, "accXRight", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{288, 4, VInmFieldType::F32, "accYRight", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{312, 4, VInmFieldType::F32, "accZRight", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{388, 4, VInmFieldType::F32, "accXLeftMax", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{392, 4, VInmFieldType::F32, "accYLeftMax", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{396, 4, VInmFieldType::F32, "accZLeftMax", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{368, 4, VInmFieldType::F32, "accXRightMax", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{372, 4, VInmFieldType::F32, "accYRightMax", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{376, 4, VInmFieldType::F32, "accZRightMax", 9, VInmFieldFormat::FIXED},
    VInmFieldInfo{482, 4, VInmFieldType::U32, "raSysCoord", 9, VInmFieldFormat::DECIMAL},
    // Unsigned in the dump and in the decoder alike; the data set does not write it.
    VInmFieldInfo{442, 4, VInmFieldType::U32, "rfid", 9, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{446, 4, VInmFieldType::U32, "torv6Time", 9, VInmFieldFormat::DECIMAL},
    VInmFieldInfo{446, 4, VInmFieldType::U32, "torv6Time (dec)", 9, VInmFieldFormat::LOCAL_TIME},
    VInmFieldInfo{502, 2, VInmFieldType::U16, "rideTime", 9, VInmFieldFormat::RIDE_TIME},
    VInmFieldInfo{502, 2, VInmFieldType::U16, "rideTime (dec)", 9, VInmFieldFormat::RIDE_TIME_LOCAL},
    VInmFieldInfo{426, 8, VInmFieldType::F64, "gpsTime (dec)", 9, VInmFieldFormat::GNSS_TIME_OF_DAY},
    // Read by the decoder and the statistics, not shown by the dump.
    VInmFieldInfo{140, 4, VInmFieldType::F32, "bkRight", 4, VInmFieldFormat::NOT_SHOWN},
    VInmFieldInfo{144, 4, VInmFieldType::F32, "bkLeft", 4, VInmFieldFormat::NOT_SHOWN},
    VInmFieldInfo{220, 4, VInmFieldType::F32, "rkvRight", 4, VInmFieldFormat::NOT_SHOWN},
    VInmFieldInfo{224, 4, VInmFieldType::F32, "rkvLeft", 4, VInmFieldFormat::NOT_SHOWN},
    VInmFieldInfo{268, 4, VInmFieldType::I32, "wearDpp", 0, VInmFieldFormat::NOT_SHOWN},
};

// The row of a field by its name; a name not in the table does not compile where a constant is
// asked for. Not consteval itself: clang 14 refuses a consteval call on a parameter inside the
// consteval template below.
constexpr const VInmFieldInfo& InmField(std::string_view name)
{
    for (const VInmFieldInfo& field : INM_FIELDS)
        if (field.name == name)
            return field;
    throw "no such field of the measurement record";
}

// The offset of a field by its name.
consteval std::size_t InmOffset(std::string_view name)
{
    return InmField(name).offset;
}

// The offset of a field read or written as T: a T of another size or kind (integer or real) than
// the table's does not compile.
template <class T>
consteval std::size_t InmOffsetAs(std::string_view name)
{
    const VInmFieldInfo& field = InmField(name);
    const bool real = field.type == VInmFieldType::F32 || field.type == VInmFieldType::F64;
    if (field.size != sizeof(T) || real != std::is_floating_point_v<T>)
        throw "the field is read as another type than the measurement record holds";
    return field.offset;
}

// The number of fields the dump writes for a record version (signed, as the version word's
// bits 0-14 or a header's version).
constexpr std::size_t InmShownFieldCount(std::int32_t version)
{
    std::size_t count = 0;
    for (const VInmFieldInfo& field : INM_FIELDS)
        if (field.format != VInmFieldFormat::NOT_SHOWN && (field.firstVersion == 0 || field.firstVersion <= version))
            ++count;
    return count;
}

// A field of a record (little-endian, unaligned) by its offset.
template <class T>
T ReadInmField(const std::uint8_t* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// A real truncated toward zero to a signed 32-bit integer (the satellite time); a NaN gives 0 and a
// value beyond the range its nearest end, where a plain conversion would be undefined.
inline std::int32_t TruncateInmInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(value);
}
