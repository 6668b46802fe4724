/*
 * Reads and writes the fixed binary description of a trip, held as a plain byte array. Typed
 * fields go through Get and Set and texts through GetText and SetText, each at a constant offset.
 * Several facts are stored twice, as a number and a text or in a short and a long form, so that
 * getters can read records of older writers; the setters keep the two forms in step. The free
 * functions at the top cut texts at character boundaries, check ride coordinates and find a change
 * of date.
 */
#include "calclib/dataset/tripheader.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "calclib/dataset/trailproperties.h"

#include <boost/format.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// Fields of the trip description: offsets from its start, widths of texts in bytes. A text
// setter writes at most the width less one byte.
constexpr std::size_t FRAME_COUNT_OFFSET = 0;
// The fields follow each other without gaps, so changing one width would move everything behind
// it. Many offsets are not multiples of the field size, such as 925 for a double, and for this
// reason the fields are copied and not accessed through typed pointers.
constexpr std::size_t TRIP_DATE_OFFSET = 4;
constexpr std::size_t ROAD_NUMBER_OFFSET = 20;
constexpr std::size_t DIR_CODE_OFFSET = 24;
constexpr std::size_t WAY_CODE_SHORT_OFFSET = 28;
constexpr std::size_t WAY_CODE_SHORT_WIDTH = 4;
constexpr std::size_t MOVE_DIRECTION_OFFSET = 32;
// 33 + 24 = 57, so the read width ends exactly where the data source begins.
constexpr std::size_t CAR_NUMBER_OFFSET = 33;
// Older writers fill the car number up to the data source; ours keep to the first 16 bytes.
constexpr std::size_t CAR_NUMBER_READ_WIDTH = 24;
constexpr std::size_t CAR_NUMBER_WIDTH = 16;
constexpr std::size_t DATA_SOURCE_OFFSET = 57;
// The read width reaches up to the next field at 317. The setter clears and fills 256 bytes, and
// its closing zero hides whatever stands in the last four.
constexpr std::size_t DATA_SOURCE_READ_WIDTH = 260;
constexpr std::size_t DATA_SOURCE_WIDTH = 256;
// For a station trip this field holds the park name and DIR_NAME the station name, see
// SetStationWay.
constexpr std::size_t PEREGON_OFFSET = 317;
constexpr std::size_t DIR_NAME_OFFSET = 573;
constexpr std::size_t NAME_WIDTH = 256;
constexpr std::size_t CREATION_TIME_OFFSET = 829;
constexpr std::size_t UPDATE_TIME_OFFSET = 845;
constexpr std::size_t WAY_SECTION_OFFSET = 861;
constexpr std::size_t STATION_CODE_OFFSET = 881;
constexpr std::size_t WAY_CODE_LONG_OFFSET = 885;
constexpr std::size_t WAY_CODE_LONG_WIDTH = 32;
// Single precision copies of the start point; the double precision fields that follow take
// precedence on reading.
constexpr std::size_t START_LATITUDE_OLD_OFFSET = 917;
constexpr std::size_t START_LONGITUDE_OLD_OFFSET = 921;
constexpr std::size_t START_LATITUDE_OFFSET = 925;
constexpr std::size_t START_LONGITUDE_OFFSET = 933;
constexpr std::size_t DIR_CODE_TEXT_OFFSET = 941;
constexpr std::size_t STATION_CODE_TEXT_OFFSET = 957;
constexpr std::size_t ROAD_NUMBER_TEXT_OFFSET = 973;
constexpr std::size_t CODE_TEXT_WIDTH = 16;
// A nonzero byte here tells that the type byte after it was really set, so a type of 0 differs
// from no type.
constexpr std::size_t DIR_TYPE_SET_OFFSET = 989;
constexpr std::size_t DIR_TYPE_OFFSET = 990;
constexpr std::size_t TRAIL_TYPE_OFFSET = 991;
constexpr std::size_t MACHINE_CODE_OFFSET = 992;
constexpr std::size_t SESSION_NUMBER_OFFSET = 1000;

// The stored section: its size field, then kilometre and metres of start and end.
constexpr std::size_t WAY_SECTION_SIZE = 20;
// Both types are copied byte for byte to and from the description. A change of their size would
// break the stored layout, and this stops the build instead.
static_assert(sizeof(VTime) == 16 && std::is_trivially_copyable_v<VTime>);
static_assert(sizeof(VWayCoord) == 8 && std::is_trivially_copyable_v<VWayCoord>);

// Limits in metres, that is from -500 km to 30000 km.
constexpr double MIN_RIDE_COORDINATE = -500000;
constexpr double MAX_RIDE_COORDINATE = 3e7;

// In UTF-8 the second and later bytes of a character have the top bits 10.
bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A text that fills its field has no closing zero, so the length is bounded by the width and not
// left to strlen.
std::string FieldBytes(const std::uint8_t* field, std::size_t width)
{
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, ::strnlen(text, width));
}

// 12345.5 becomes km 12 and 345.5 m. The cast cuts toward zero, so -1500 becomes km -1 and -500 m.
// The argument must fit the integer type after the division; MakeWaySection checks the range
// first.
VWayCoord SplitCoordinate(double coordinate)
{
    const auto km = static_cast<std::int32_t>(coordinate / 1000);
    return VWayCoord(km, static_cast<float>(coordinate - km * 1000.0));
}

} // namespace

std::string Utf8Prefix(const std::wstring& text, std::size_t limit)
{
    std::string bytes = WStringToUtf8(text);
    if (bytes.size() <= limit)
        return bytes;
    // Since the text is longer than the limit, bytes[end] exists and is the first byte to be cut
    // off. If it continues a character, the cut moves back to where that character starts. With
    // limit 3 and two-byte Cyrillic letters, "Путь" is cut back from 3 to 2 bytes and leaves "П".
    std::size_t end = limit;
    while (end > 0 && IsContinuationByte(bytes[end]))
        --end;
    bytes.resize(end);
    return bytes;
}

bool IsRideCoordinateRange(double first, double last)
{
    const auto plausible = [](double x) {
        return !std::isnan(x) && x >= MIN_RIDE_COORDINATE && x <= MAX_RIDE_COORDINATE;
    };
    // A pair of zeros counts as unset, but a single zero is a valid end. The order of the two is
    // not checked, so a ride with falling coordinates passes.
    return !(first == 0 && last == 0) && plausible(first) && plausible(last);
}

// An implausible range gives a default section, not a partly filled one.
VWaySection MakeWaySection(double first, double last)
{
    VWaySection section;
    if (IsRideCoordinateRange(first, last))
    {
        section.start = SplitCoordinate(first);
        section.end = SplitCoordinate(last);
    }
    return section;
}

// Returns the first frame whose date differs from the one before it. 0 means no change, which is
// unambiguous because a change can be found at frame 1 at the earliest. For dates 5, 5, 6 the
// result is 2.
std::size_t FindDateChangeIndex(std::size_t frameCount, const std::function<VTime(std::size_t)>& timeOf)
{
    // Comparing the two ends first spares the walk over all frames for a trip within one day.
    if (frameCount < 2 || timeOf(0).IsSameDate(timeOf(frameCount - 1)))
        return 0;
    VTime previous = timeOf(0);
    for (std::size_t i = 1; i < frameCount; ++i)
    {
        const VTime current = timeOf(i);
        if (!current.IsSameDate(previous))
            return i;
        previous = current;
    }
    return 0;
}

VTripHeader::VTripHeader() = default;

VTripHeader::VTripHeader(const std::uint8_t* description)
{
    // The caller must supply at least SIZE readable bytes; CopyTo needs the same room for writing.
    std::memcpy(bytes.data(), description, SIZE);
}

void VTripHeader::CopyTo(std::uint8_t* description) const
{
    std::memcpy(description, bytes.data(), SIZE);
}

template <typename T>
T VTripHeader::Get(std::size_t offset) const
{
    T value{};
    // Copying bytes works at unaligned offsets. T must be trivially copyable, and the offset plus
    // its size must stay within the array, as neither is checked here.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <typename T>
void VTripHeader::Set(std::size_t offset, const T& value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

std::wstring VTripHeader::GetText(std::size_t offset, std::size_t width) const
{
    return DecodeToWString(FieldBytes(bytes.data() + offset, width));
}

std::wstring VTripHeader::GetCodeText(std::size_t numberOffset, std::size_t textOffset) const
{
    const auto number = Get<std::int32_t>(numberOffset);
    // A nonzero number wins over the text. A setter that stores a code as text must therefore
    // clear the number, or the old code would still be read.
    return number != 0 ? (ClassicFormat(L"%d") % number).str() : GetText(textOffset, CODE_TEXT_WIDTH);
}

void VTripHeader::SetText(std::size_t offset, std::size_t width, const std::wstring& text)
{
    // One byte less than the width is kept for the closing zero. The whole field is cleared first,
    // so no tail of a longer earlier text remains.
    const std::string value = Utf8Prefix(text, width - 1);
    std::memset(bytes.data() + offset, 0, width);
    std::memcpy(bytes.data() + offset, value.data(), value.size());
}

std::uint32_t VTripHeader::GetFrameCount() const
{
    return Get<std::uint32_t>(FRAME_COUNT_OFFSET);
}

void VTripHeader::SetFrameCount(std::uint32_t count)
{
    Set(FRAME_COUNT_OFFSET, count);
}

VTime VTripHeader::GetTripDate() const
{
    return Get<VTime>(TRIP_DATE_OFFSET);
}

void VTripHeader::SetTripDate(const VTime& time)
{
    Set(TRIP_DATE_OFFSET, time);
}

VTime VTripHeader::GetCreationTime() const
{
    return Get<VTime>(CREATION_TIME_OFFSET);
}

void VTripHeader::SetCreationTime(const VTime& time)
{
    Set(CREATION_TIME_OFFSET, time);
}

VTime VTripHeader::GetUpdateTime() const
{
    return Get<VTime>(UPDATE_TIME_OFFSET);
}

void VTripHeader::SetUpdateTime(const VTime& time)
{
    Set(UPDATE_TIME_OFFSET, time);
}

std::wstring VTripHeader::GetDirCode() const
{
    return GetCodeText(DIR_CODE_OFFSET, DIR_CODE_TEXT_OFFSET);
}

std::wstring VTripHeader::GetStationCode() const
{
    return GetCodeText(STATION_CODE_OFFSET, STATION_CODE_TEXT_OFFSET);
}

std::wstring VTripHeader::GetRoadNumber() const
{
    return GetCodeText(ROAD_NUMBER_OFFSET, ROAD_NUMBER_TEXT_OFFSET);
}

std::wstring VTripHeader::GetWayCode() const
{
    // The short form holds the first bytes of the long one: as older writers cut it, or at the
    // character boundary our setters cut it at.
    const std::string shortForm = FieldBytes(bytes.data() + WAY_CODE_SHORT_OFFSET, WAY_CODE_SHORT_WIDTH);
    const std::string longForm = FieldBytes(bytes.data() + WAY_CODE_LONG_OFFSET, WAY_CODE_LONG_WIDTH);
    const std::size_t limit = WAY_CODE_SHORT_WIDTH - 1;
    // The first test accepts a short form cut at a plain byte, the second one cut between
    // characters. For "ПУ", four bytes, the first kind holds three bytes and the second two. The
    // two-byte form fails the comparison over three bytes and is matched by the second test.
    const bool agree = std::strncmp(shortForm.c_str(), longForm.c_str(), limit) == 0 ||
                       (IsUtf8Text(longForm) && shortForm == Utf8Prefix(Utf8ToWString(longForm), limit));
    // Agreement means the long form is the fuller copy of the same code. Otherwise the forms tell
    // of different ways, and the short one is taken.
    return DecodeToWString(agree ? longForm : shortForm);
}

std::wstring VTripHeader::GetDirName() const
{
    return GetText(DIR_NAME_OFFSET, NAME_WIDTH);
}

std::wstring VTripHeader::GetPeregon() const
{
    return GetText(PEREGON_OFFSET, NAME_WIDTH);
}

std::wstring VTripHeader::GetCarNumber() const
{
    return GetText(CAR_NUMBER_OFFSET, CAR_NUMBER_READ_WIDTH);
}

std::wstring VTripHeader::GetDataSource() const
{
    return GetText(DATA_SOURCE_OFFSET, DATA_SOURCE_READ_WIDTH);
}

std::uint8_t VTripHeader::GetDirType() const
{
    // The type byte has a meaning only when the flag before it is set.
    return bytes[DIR_TYPE_SET_OFFSET] != 0 ? bytes[DIR_TYPE_OFFSET] : NO_DIR_TYPE;
}

void VTripHeader::SetDirType(std::uint8_t type)
{
    bytes[DIR_TYPE_SET_OFFSET] = 1;
    bytes[DIR_TYPE_OFFSET] = type;
}

bool VTripHeader::IsStation() const
{
    // Decided by the two number fields alone. SetStationWay clears the direction number and
    // SetDirWay the station number, so a description does not keep both.
    return Get<std::int32_t>(DIR_CODE_OFFSET) == 0 && Get<std::int32_t>(STATION_CODE_OFFSET) != 0;
}

std::int8_t VTripHeader::GetMoveDirection() const
{
    return Get<std::int8_t>(MOVE_DIRECTION_OFFSET);
}

int VTripHeader::GetTrailType() const
{
    return Get<std::int8_t>(TRAIL_TYPE_OFFSET);
}

std::uint32_t VTripHeader::GetSessionNumber() const
{
    return Get<std::uint32_t>(SESSION_NUMBER_OFFSET);
}

std::uint64_t VTripHeader::GetMachineCode() const
{
    return Get<std::uint64_t>(MACHINE_CODE_OFFSET);
}

std::wstring VTripHeader::GetSessionId(const VTrailProperties& properties) const
{
    // The stored id is preferred, even when it is empty; the header's number is the fallback. A
    // session number of 255 becomes 73 in base 36.
    return properties.Has(L"SESSION_ID") ? properties.Get(L"SESSION_ID") : UnsignedToBase36(GetSessionNumber());
}

std::wstring VTripHeader::GetRideId(const VTrailProperties& properties) const
{
    // The order is the ride's own id, then the session id, then the session number in hexadecimal.
    // The last form differs from GetSessionId: 255 is 0xff here.
    if (properties.Has(L"RIDE_ID"))
        return properties.Get(L"RIDE_ID");
    if (properties.Has(L"SESSION_ID"))
        return properties.Get(L"SESSION_ID");
    return (ClassicFormat(L"0x%x") % GetSessionNumber()).str();
}

std::wstring VTripHeader::GetMachineId(const VTrailProperties& properties) const
{
    return properties.Has(L"MACHINE_ID") ? properties.Get(L"MACHINE_ID") : UnsignedToBase36(GetMachineCode());
}

double VTripHeader::GetStartLatitude() const
{
    const auto value = Get<double>(START_LATITUDE_OFFSET);
    // A double of 0 is taken as not filled in, and the single precision field is used instead.
    return value != 0 ? value : Get<float>(START_LATITUDE_OLD_OFFSET);
}

double VTripHeader::GetStartLongitude() const
{
    const auto value = Get<double>(START_LONGITUDE_OFFSET);
    return value != 0 ? value : Get<float>(START_LONGITUDE_OLD_OFFSET);
}

void VTripHeader::SetStartCoordinates(double latitude, double longitude)
{
    // Both precisions are written together, so a reader of the older fields finds the same point,
    // rounded to float.
    Set<double>(START_LATITUDE_OFFSET, latitude);
    Set<double>(START_LONGITUDE_OFFSET, longitude);
    Set<float>(START_LATITUDE_OLD_OFFSET, static_cast<float>(latitude));
    Set<float>(START_LONGITUDE_OLD_OFFSET, static_cast<float>(longitude));
}

VWaySection VTripHeader::GetStoredWaySection() const
{
    VWaySection section;
    // Returned as stored, with no check of the range. The size takes 4 bytes and each coordinate
    // 8, hence the offsets 4 and 12.
    section.size = Get<std::uint32_t>(WAY_SECTION_OFFSET);
    section.start = Get<VWayCoord>(WAY_SECTION_OFFSET + 4);
    section.end = Get<VWayCoord>(WAY_SECTION_OFFSET + 12);
    return section;
}

void VTripHeader::SetWaySection(const VWaySection& section)
{
    static_assert(WAY_SECTION_SIZE == 4 + 2 * sizeof(VWayCoord));
    Set(WAY_SECTION_OFFSET, section.size);
    Set(WAY_SECTION_OFFSET + 4, section.start);
    Set(WAY_SECTION_OFFSET + 12, section.end);
}

void VTripHeader::SetCarNumber(const std::wstring& number)
{
    SetText(CAR_NUMBER_OFFSET, CAR_NUMBER_WIDTH, number);
}

void VTripHeader::SetDataSource(const std::wstring& source)
{
    SetText(DATA_SOURCE_OFFSET, DATA_SOURCE_WIDTH, source);
}

void VTripHeader::SetWayCode(const std::wstring& wayCode)
{
    // Both forms come from the same text, so GetWayCode finds them in agreement and returns the
    // long one.
    SetText(WAY_CODE_SHORT_OFFSET, WAY_CODE_SHORT_WIDTH, wayCode);
    SetText(WAY_CODE_LONG_OFFSET, WAY_CODE_LONG_WIDTH, wayCode);
}

bool VTripHeader::SetDirWay(const std::wstring& dirCode, const std::wstring& wayCode, const std::wstring& dirName,
                            const std::wstring& peregon)
{
    // The check comes before the first write, so a refused call leaves the description as it was.
    if (dirCode.empty() || wayCode.empty())
        return false;
    Set<std::int32_t>(STATION_CODE_OFFSET, 0);
    SetText(STATION_CODE_TEXT_OFFSET, CODE_TEXT_WIDTH, std::wstring());
    // With the number at 0 GetDirCode reads the text, which can also hold codes that are not
    // numbers.
    Set<std::int32_t>(DIR_CODE_OFFSET, 0);
    SetText(DIR_CODE_TEXT_OFFSET, CODE_TEXT_WIDTH, dirCode);
    SetWayCode(wayCode);
    // An empty name leaves the stored one in place, unlike SetStationWay, which writes the station
    // name even when it is empty.
    if (!dirName.empty())
        SetText(DIR_NAME_OFFSET, NAME_WIDTH, dirName);
    if (!peregon.empty())
        SetText(PEREGON_OFFSET, NAME_WIDTH, peregon);
    return true;
}

bool VTripHeader::SetStationWay(const std::wstring& stationCode, const std::wstring& stationName,
                                const std::wstring& parkName, const std::wstring& wayCode)
{
    // The station name is not required. As in SetDirWay, nothing has been changed yet when this
    // returns false.
    if (stationCode.empty() || parkName.empty() || wayCode.empty())
        return false;
    Set<std::int32_t>(DIR_CODE_OFFSET, 0);
    SetText(DIR_CODE_TEXT_OFFSET, CODE_TEXT_WIDTH, std::wstring());
    const std::string code = WStringToUtf8(stationCode);
    Set(STATION_CODE_OFFSET, static_cast<std::uint32_t>(std::strtoul(code.c_str(), nullptr, 0)));
    SetText(STATION_CODE_TEXT_OFFSET, CODE_TEXT_WIDTH, stationCode);
    SetText(DIR_NAME_OFFSET, NAME_WIDTH, stationName);
    // The station reuses the two name fields of a direction, so GetDirName returns the station and
    // GetPeregon the park.
    SetText(PEREGON_OFFSET, NAME_WIDTH, parkName);
    SetWayCode(wayCode);
    return true;
}

void VTripHeader::SetMoveDirection(std::int8_t direction)
{
    Set(MOVE_DIRECTION_OFFSET, direction);
}

void VTripHeader::SetRoadNumber(const std::wstring& number)
{
    // Cleared so that GetRoadNumber does not return an earlier number in place of the new text.
    Set<std::int32_t>(ROAD_NUMBER_OFFSET, 0);
    SetText(ROAD_NUMBER_TEXT_OFFSET, CODE_TEXT_WIDTH, number);
}

void VTripHeader::SetTrailType(std::int8_t type)
{
    Set(TRAIL_TYPE_OFFSET, type);
}
