/*
 * Converts answer values to and from fixed binary records, led by the field tables: a table says
 * where a field lies, and the switches here say how it is stored. Both forms share the same
 * templates and differ only in table, size and signature. A place keeps the numbers and shared
 * texts of a frame so that an answer can be written later: Take stores them, GetValues restores
 * the views, and the writers then produce the bytes.
 */
#include "calclib/pipeline/coordanswer.h"

#include "baselib/text/strlib.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace
{

// Stores byte by byte in a fixed order, so the result does not depend on the host and the address
// needs no alignment. The packed tables rely on this: ABS_COORD, an eight-byte number, starts at
// offset 13.
template <class T>
void PutLittle(std::uint8_t* at, T value)
{
    static_assert(std::is_arithmetic_v<T>);
    // Floating-point values are stored as their bit pattern in an integer of the same width, not
    // converted to a whole number.
    if constexpr (std::is_same_v<T, float>)
        boost::endian::store_little_u32(at, std::bit_cast<std::uint32_t>(value));
    else if constexpr (std::is_same_v<T, double>)
        boost::endian::store_little_u64(at, std::bit_cast<std::uint64_t>(value));
    else
        boost::endian::endian_store<T, sizeof(T), boost::endian::order::little>(at, value);
}

// The mirror of PutLittle: T must be the type the field was written with, since the bytes carry no
// type.
template <class T>
T GetLittle(const std::uint8_t* at)
{
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(boost::endian::load_little_u32(at));
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<double>(boost::endian::load_little_u64(at));
    else
        return boost::endian::endian_load<T, sizeof(T), boost::endian::order::little>(at);
}

// At most size - 1 bytes, the rest of the field NUL.
void PutText(std::uint8_t* at, std::size_t size, std::string_view text)
{
    // The size must be at least 1, because size - 1 would wrap round for 0. In an 8-byte field a
    // 9-character text keeps its first 7 characters and a NUL.
    std::memset(at, 0, size);
    // An empty view may hold no pointer at all, which memcpy must not be given.
    std::copy_n(text.begin(), std::min(text.size(), size - 1), at);
}

// The text a field of the values holds, or null for a field that is no text.
const std::string_view* TextOf(const VCoordAnswerValues& values, VAnswerField field)
{
    // PutField treats each field without a case of its own as text and dereferences this result,
    // so a new text field needs a case here and a new number needs one there.
    switch (field)
    {
    case VAnswerField::DIR_CODE: return &values.dirCode;
    case VAnswerField::WAY_NAME: return &values.wayName;
    case VAnswerField::DIR_NAME: return &values.dirName;
    case VAnswerField::POINT_NAME: return &values.pointName;
    case VAnswerField::PCH_NAME: return &values.pchName;
    case VAnswerField::PCH_SHORT_NAME: return &values.pchShortName;
    case VAnswerField::ROAD_CODE: return &values.roadCode;
    case VAnswerField::ROAD_NAME: return &values.roadName;
    case VAnswerField::VPS: return &values.vps;
    case VAnswerField::VPS_VEKTON: return &values.vpsVekton;
    case VAnswerField::VEKTON_ROAD_CODE: return &values.vektonRoadCode;
    case VAnswerField::VERSION: return &values.version;
    case VAnswerField::HOST_ID: return &values.hostId;
    case VAnswerField::RIDE_ID: return &values.rideId;
    default: return nullptr;
    }
}

void PutField(std::uint8_t* at, const VAnswerFieldInfo& info, const VCoordAnswerValues& values)
{
    // The width written comes from the type of the value, not from info.size, so the type and the
    // size in the table must agree. Only texts use the size.
    switch (info.field)
    {
    case VAnswerField::SIGNATURE: break; // written by the form
    case VAnswerField::DPP: PutLittle(at, values.dpp); break;
    case VAnswerField::STATUS: *at = values.status; break;
    case VAnswerField::ABS_COORD: PutLittle(at, values.absCoord); break;
    case VAnswerField::KM: PutLittle(at, values.km); break;
    case VAnswerField::METRES: PutLittle(at, values.metres); break;
    case VAnswerField::DIR_CODE_NUMBER: PutLittle(at, values.dirCodeNumber); break;
    case VAnswerField::PCH_NUMBER: PutLittle(at, values.pchNumber); break;
    case VAnswerField::SPEED: PutLittle(at, values.speed); break;
    case VAnswerField::RIDE_TIME: PutLittle(at, values.rideTime); break;
    case VAnswerField::RIDE_DIRECTION: PutLittle(at, values.rideDirection); break;
    case VAnswerField::GPS_LATITUDE: PutLittle(at, values.gpsLatitude); break;
    case VAnswerField::GPS_LONGITUDE: PutLittle(at, values.gpsLongitude); break;
    case VAnswerField::GPS_ALTITUDE: PutLittle(at, values.gpsAltitude); break;
    case VAnswerField::GPS_TIME: PutLittle(at, values.gpsTime); break;
    case VAnswerField::PICKET: PutLittle(at, values.picket); break;
    case VAnswerField::DIR_TYPE: PutLittle(at, values.dirType); break;
    case VAnswerField::PPR_FILE_CODE: PutLittle(at, values.pprFileCode); break;
    case VAnswerField::PPR_FRAME_CODE: PutLittle(at, values.pprFrameCode); break;
    default: PutText(at, info.size, *TextOf(values, info.field)); break;
    }
}

template <std::size_t N, std::size_t M>
void WriteRecord(std::array<std::uint8_t, N>& bytes, const std::array<VAnswerFieldInfo, M>& fields,
                 std::string_view signature, const VCoordAnswerValues& values)
{
    // The fill comes first, as it would wipe the signature and the fields if it came later. The
    // signature is copied without a terminator and takes the 8 bytes the tables reserve for it.
    bytes.fill(0);
    std::memcpy(bytes.data(), signature.data(), signature.size());
    for (const VAnswerFieldInfo& info : fields)
        PutField(bytes.data() + info.offset, info, values);
}

template <std::size_t M>
const VAnswerFieldInfo& FieldInfo(const std::array<VAnswerFieldInfo, M>& fields, VAnswerField field)
{
    // The result is dereferenced without a check, so the field must be in the table. The four that
    // ReadPosition asks for are in both.
    return *std::find_if(fields.begin(), fields.end(), [field](const VAnswerFieldInfo& info) { return info.field == field; });
}

template <std::size_t N, std::size_t M>
VAnswerPosition ReadPosition(const std::array<std::uint8_t, N>& bytes, const std::array<VAnswerFieldInfo, M>& fields)
{
    VAnswerPosition position;
    position.dpp = GetLittle<std::uint32_t>(bytes.data() + FieldInfo(fields, VAnswerField::DPP).offset);
    position.absCoord = GetLittle<double>(bytes.data() + FieldInfo(fields, VAnswerField::ABS_COORD).offset);
    position.km = GetLittle<std::int32_t>(bytes.data() + FieldInfo(fields, VAnswerField::KM).offset);
    position.metres = GetLittle<float>(bytes.data() + FieldInfo(fields, VAnswerField::METRES).offset);
    return position;
}

} // namespace

VCoordAnswerPlace VCoordAnswerPlace::Take(const VCoordAnswerValues& values,
                                          std::shared_ptr<const VCoordAnswerTexts>& shared)
{
    // The initialisers follow the declaration order of VCoordAnswerTexts. All are strings, so two
    // swapped ones would still compile and put texts in the wrong fields.
    VCoordAnswerTexts texts{std::string(values.dirCode),     std::string(values.wayName),
                            std::string(values.dirName),     std::string(values.pointName),
                            std::string(values.pchName),     std::string(values.pchShortName),
                            std::string(values.roadCode),    std::string(values.roadName),
                            std::string(values.vektonRoadCode), std::string(values.hostId),
                            std::string(values.rideId)};
    // The comparison is by content. A change makes a new object instead of editing the shared one,
    // so places taken earlier keep the texts they were taken with.
    if (!shared || *shared != texts)
        shared = std::make_shared<const VCoordAnswerTexts>(std::move(texts));
    VCoordAnswerPlace place;
    place.numbers = values;
    // The copied views still point at the caller's buffers, which may be gone when the answer is
    // written, so each one is emptied.
    for (std::string_view* view :
         {&place.numbers.dirCode, &place.numbers.wayName, &place.numbers.dirName, &place.numbers.pointName,
          &place.numbers.pchName, &place.numbers.pchShortName, &place.numbers.roadCode, &place.numbers.roadName,
          &place.numbers.vps, &place.numbers.vpsVekton, &place.numbers.vektonRoadCode, &place.numbers.version,
          &place.numbers.hostId, &place.numbers.rideId})
        *view = {};
    place.texts = shared;
    return place;
}

VCoordAnswerValues VCoordAnswerPlace::GetValues() const
{
    VCoordAnswerValues values = numbers;
    // A default-made place has no texts; its numbers are returned alone instead of reading through
    // a null pointer.
    if (!texts)
        return values;
    // These views point into the shared texts and copy nothing. The VPS texts and the version stay
    // empty here, so the caller must set them before writing an answer.
    values.dirCode = texts->dirCode;
    values.wayName = texts->wayName;
    values.dirName = texts->dirName;
    values.pointName = texts->pointName;
    values.pchName = texts->pchName;
    values.pchShortName = texts->pchShortName;
    values.roadCode = texts->roadCode;
    values.roadName = texts->roadName;
    values.vektonRoadCode = texts->vektonRoadCode;
    values.hostId = texts->hostId;
    values.rideId = texts->rideId;
    return values;
}

// Values that this form's table does not list, such as the GPS ones, are left out silently.
CoordAnswer WriteCoordAnswer(const VCoordAnswerValues& values)
{
    CoordAnswer answer;
    WriteRecord(answer.bytes, COORD_ANSWER_FIELDS, COORD_ANSWER_SIGNATURE, values);
    return answer;
}

CoordAnswerX WriteCoordAnswerX(const VCoordAnswerValues& values)
{
    CoordAnswerX answer;
    WriteRecord(answer.bytes, COORD_ANSWER_X_FIELDS, COORD_ANSWER_X_SIGNATURE, values);
    return answer;
}

void WriteAnswerText(CoordAnswerX& answer, VAnswerField field, std::string_view text)
{
    const auto info = std::find_if(COORD_ANSWER_X_FIELDS.begin(), COORD_ANSWER_X_FIELDS.end(),
                                   [field](const VAnswerFieldInfo& each) { return each.field == field; });
    // An empty set of values is enough here: TextOf is asked only whether the field is a text, so
    // a number such as KM is refused and its bytes are not overwritten.
    static const VCoordAnswerValues none;
    if (info == COORD_ANSWER_X_FIELDS.end() || TextOf(none, field) == nullptr)
        return;
    PutText(answer.bytes.data() + info->offset, info->size, text);
}

VAnswerPosition ReadAnswerPosition(const CoordAnswer& answer)
{
    return ReadPosition(answer.bytes, COORD_ANSWER_FIELDS);
}

VAnswerPosition ReadAnswerPosition(const CoordAnswerX& answer)
{
    return ReadPosition(answer.bytes, COORD_ANSWER_X_FIELDS);
}

std::int32_t ReadCodeNumber(const std::wstring& text)
{
    // Looking at the first character also turns away signs and leading spaces: "-5" and " 7" both
    // give 0.
    if (text.empty() || text.front() < L'0' || text.front() > L'9')
        return 0;
    return WStringToInt(text);
}
