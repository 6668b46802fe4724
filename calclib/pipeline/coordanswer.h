#pragma once

// The two answers of the coordinate server: "CXANSWER" (313 bytes) and "CXANSWRX" (1024 bytes),
// packed, little-endian, read by the car's on-board programs. Each form is one table of fields
// by offset; a record is zero-filled before its fields are written, so every byte no field of
// the table covers stays 0. Texts arrive in CP1251 and are cut to the field size minus one byte,
// so a text field always ends with at least one NUL. Both the coordinate server and the position
// analyser write their answers through WriteCoordAnswer and WriteCoordAnswerX.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr std::size_t COORD_ANSWER_SIZE = 313;
inline constexpr std::size_t COORD_ANSWER_X_SIZE = 1024;

// A default-made answer is all zero bytes: the state before any ride and after one.
struct CoordAnswer
{
    std::array<std::uint8_t, COORD_ANSWER_SIZE> bytes{};
};

struct CoordAnswerX
{
    std::array<std::uint8_t, COORD_ANSWER_X_SIZE> bytes{};
};

enum class VAnswerField
{
    SIGNATURE,       // 8 chars, no terminator
    DPP,             // u32
    STATUS,          // u8: 1 a coordinate, 0 no data
    ABS_COORD,       // f64, metres
    KM,              // i32
    METRES,          // f32
    DIR_CODE_NUMBER, // i32
    DIR_CODE,        // text
    WAY_NAME,        // text
    DIR_NAME,        // text; the failure text in a no-data answer
    POINT_NAME,      // text: station or stage
    PCH_NUMBER,      // i32
    PCH_NAME,        // text
    PCH_SHORT_NAME,  // text
    SPEED,           // f32, km/h, signed
    RIDE_TIME,       // i64, seconds since 1970-01-01
    RIDE_DIRECTION,  // i32
    GPS_LATITUDE,    // f64
    GPS_LONGITUDE,   // f64
    GPS_ALTITUDE,    // f64
    GPS_TIME,        // f64
    ROAD_CODE,       // text
    ROAD_NAME,       // text
    VPS,             // text
    VPS_VEKTON,      // text
    VEKTON_ROAD_CODE, // text
    VERSION,         // text
    PICKET,          // i32
    DIR_TYPE,        // i32
    HOST_ID,         // text
    RIDE_ID,         // text: registration or fragment identifier
    PPR_FILE_CODE,   // i32
    PPR_FRAME_CODE   // i32
};

struct VAnswerFieldInfo
{
    VAnswerField field;
    std::size_t offset;
    std::size_t size;
};

inline constexpr std::string_view COORD_ANSWER_SIGNATURE = "CXANSWER";
inline constexpr std::string_view COORD_ANSWER_X_SIGNATURE = "CXANSWRX";

inline constexpr std::array COORD_ANSWER_FIELDS = {
    VAnswerFieldInfo{VAnswerField::SIGNATURE, 0, 8},
    VAnswerFieldInfo{VAnswerField::DPP, 8, 4},
    VAnswerFieldInfo{VAnswerField::STATUS, 12, 1},
    VAnswerFieldInfo{VAnswerField::ABS_COORD, 13, 8},
    VAnswerFieldInfo{VAnswerField::KM, 21, 4},
    VAnswerFieldInfo{VAnswerField::METRES, 25, 4},
    VAnswerFieldInfo{VAnswerField::DIR_CODE_NUMBER, 29, 4},
    VAnswerFieldInfo{VAnswerField::WAY_NAME, 33, 8},
    VAnswerFieldInfo{VAnswerField::DIR_NAME, 41, 80},
    VAnswerFieldInfo{VAnswerField::POINT_NAME, 121, 80},
    VAnswerFieldInfo{VAnswerField::PCH_NUMBER, 201, 4},
    VAnswerFieldInfo{VAnswerField::PCH_NAME, 205, 60},
    VAnswerFieldInfo{VAnswerField::SPEED, 265, 4},
    VAnswerFieldInfo{VAnswerField::PCH_SHORT_NAME, 269, 16},
    VAnswerFieldInfo{VAnswerField::RIDE_TIME, 285, 8},
    VAnswerFieldInfo{VAnswerField::RIDE_DIRECTION, 293, 4},
    VAnswerFieldInfo{VAnswerField::DIR_CODE, 297, 16},
};

inline constexpr std::array COORD_ANSWER_X_FIELDS = {
    VAnswerFieldInfo{VAnswerField::SIGNATURE, 0, 8},
    VAnswerFieldInfo{VAnswerField::DPP, 8, 4},
    VAnswerFieldInfo{VAnswerField::STATUS, 12, 1},
    VAnswerFieldInfo{VAnswerField::ABS_COORD, 13, 8},
    VAnswerFieldInfo{VAnswerField::KM, 21, 4},
    VAnswerFieldInfo{VAnswerField::METRES, 25, 4},
    VAnswerFieldInfo{VAnswerField::DIR_CODE, 29, 16},
    VAnswerFieldInfo{VAnswerField::DIR_NAME, 45, 80},
    VAnswerFieldInfo{VAnswerField::WAY_NAME, 125, 8},
    VAnswerFieldInfo{VAnswerField::POINT_NAME, 133, 80},
    VAnswerFieldInfo{VAnswerField::PCH_SHORT_NAME, 213, 16},
    VAnswerFieldInfo{VAnswerField::PCH_NAME, 229, 60},
    VAnswerFieldInfo{VAnswerField::SPEED, 289, 4},
    VAnswerFieldInfo{VAnswerField::RIDE_TIME, 293, 8},
    VAnswerFieldInfo{VAnswerField::RIDE_DIRECTION, 301, 4},
    VAnswerFieldInfo{VAnswerField::GPS_LATITUDE, 305, 8},
    VAnswerFieldInfo{VAnswerField::GPS_LONGITUDE, 313, 8},
    VAnswerFieldInfo{VAnswerField::GPS_ALTITUDE, 321, 8},
    VAnswerFieldInfo{VAnswerField::GPS_TIME, 329, 8},
    VAnswerFieldInfo{VAnswerField::ROAD_CODE, 337, 16},
    VAnswerFieldInfo{VAnswerField::ROAD_NAME, 353, 80},
    VAnswerFieldInfo{VAnswerField::VPS, 445, 32},
    VAnswerFieldInfo{VAnswerField::VPS_VEKTON, 477, 32},
    VAnswerFieldInfo{VAnswerField::VEKTON_ROAD_CODE, 509, 32},
    VAnswerFieldInfo{VAnswerField::VERSION, 541, 32},
    VAnswerFieldInfo{VAnswerField::PICKET, 573, 4},
    VAnswerFieldInfo{VAnswerField::DIR_TYPE, 577, 4},
    VAnswerFieldInfo{VAnswerField::HOST_ID, 581, 32},
    VAnswerFieldInfo{VAnswerField::RIDE_ID, 613, 32},
    VAnswerFieldInfo{VAnswerField::PPR_FILE_CODE, 645, 4},
    VAnswerFieldInfo{VAnswerField::PPR_FRAME_CODE, 649, 4},
};

// The values of one answer. Texts are CP1251 bytes (WStringToCp1251) that the caller keeps alive
// while the answer is written: a caller that answers often converts a text when it changes, not
// for every answer. A field the form has no place for is not written; an empty text stays zeros.
struct VCoordAnswerValues
{
    std::uint32_t dpp = 0;
    std::uint8_t status = 0;
    double absCoord = 0.0;
    std::int32_t km = 0;
    float metres = 0.0f;
    std::int32_t dirCodeNumber = 0;
    std::int32_t pchNumber = 0;
    float speed = 0.0f;
    std::int64_t rideTime = 0;
    std::int32_t rideDirection = 0;
    double gpsLatitude = 0.0;
    double gpsLongitude = 0.0;
    double gpsAltitude = 0.0;
    double gpsTime = 0.0;
    std::int32_t picket = 0;
    std::int32_t dirType = 0;
    std::int32_t pprFileCode = 0;
    std::int32_t pprFrameCode = 0;

    std::string_view dirCode;
    std::string_view wayName;
    std::string_view dirName;
    std::string_view pointName;
    std::string_view pchName;
    std::string_view pchShortName;
    std::string_view roadCode;
    std::string_view roadName;
    std::string_view vps;
    std::string_view vpsVekton;
    std::string_view vektonRoadCode;
    std::string_view version;
    std::string_view hostId;
    std::string_view rideId;
};

// The texts of a place, owned, for an answer written after the place was taken.
struct VCoordAnswerTexts
{
    std::string dirCode;
    std::string wayName;
    std::string dirName;
    std::string pointName;
    std::string pchName;
    std::string pchShortName;
    std::string roadCode;
    std::string roadName;
    std::string vektonRoadCode;
    std::string hostId;
    std::string rideId;

    bool operator==(const VCoordAnswerTexts&) const = default;
};

// Where a frame lies, kept so that either answer can be written when it is asked for rather than
// at every frame: the numbers of both forms, and the texts, shared by the places of every frame
// until one of them changes.
struct VCoordAnswerPlace
{
    // The numbers; the text views stay empty.
    VCoordAnswerValues numbers;
    std::shared_ptr<const VCoordAnswerTexts> texts;

    // The place of the values: their numbers, and their texts as shared holds them when they are
    // the same, otherwise new texts that shared holds from then on. The VPS texts and the version
    // are left out: whoever answers writes its own.
    static VCoordAnswerPlace Take(const VCoordAnswerValues& values, std::shared_ptr<const VCoordAnswerTexts>& shared);
    // The numbers with views of the texts, valid while the place lives.
    VCoordAnswerValues GetValues() const;
};

// The whole record: zero-filled, the form's signature, then every field of its table.
CoordAnswer WriteCoordAnswer(const VCoordAnswerValues& values);
CoordAnswerX WriteCoordAnswerX(const VCoordAnswerValues& values);

// Replaces one text field of a written answer (the server's own VPS texts in a stored answer):
// the field is cleared, then the CP1251 text written cut and NUL-padded. A field the form lacks
// or that holds no text changes nothing.
void WriteAnswerText(CoordAnswerX& answer, VAnswerField field, std::string_view text);

// The fields a log line or a "now" request reads back from a written answer.
struct VAnswerPosition
{
    std::uint32_t dpp = 0;
    double absCoord = 0.0;
    std::int32_t km = 0;
    float metres = 0.0f;
};
VAnswerPosition ReadAnswerPosition(const CoordAnswer& answer);
VAnswerPosition ReadAnswerPosition(const CoordAnswerX& answer);

// The number the receivers take for a code text (the direction code, a distance's number), read
// in decimal as the database holds it: "012" is 12, "08" is 8; 0 for a text that does not start
// with a digit.
std::int32_t ReadCodeNumber(const std::wstring& text);
