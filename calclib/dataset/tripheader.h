#pragma once

#include "baselib/time/timelib.h"
#include "t6flib/coords/waysection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VTrailProperties;

// The trip description of a trip data file (the 1020 bytes after the file description): who
// measured what, where and when. The data set keeps one copy, reads its fields through the
// getters, edits it with the setters and writes it back whole when it saves.
//
// Texts are narrow: they end at their first zero byte or at the end of their field and are read
// as UTF-8 when valid, else as CP1251 (older writers). The setters write UTF-8, cut at a
// character boundary within the field's limit so that a cut text still reads as UTF-8, and
// zero the rest of the field: every text field keeps at least one zero byte.
class VTripHeader
{
public:
    static constexpr std::size_t SIZE = 1020;

    // Direction type values; NO_DIR_TYPE while the type is not set.
    static constexpr std::uint8_t DIR_TYPE_MAIN = 0;
    static constexpr std::uint8_t DIR_TYPE_STATION = 1;
    static constexpr std::uint8_t DIR_TYPE_PARK = 2;
    static constexpr std::uint8_t NO_DIR_TYPE = 255;

    // An empty header: every byte zero.
    VTripHeader();
    // A copy of the trip description that starts at the pointer.
    explicit VTripHeader(const std::uint8_t* description);

    void CopyTo(std::uint8_t* description) const;
    const std::uint8_t* GetBytes() const { return bytes.data(); }
    bool operator==(const VTripHeader& other) const = default;

    // Frame count and times: the file writer and the save fill these.
    std::uint32_t GetFrameCount() const;
    void SetFrameCount(std::uint32_t count);
    VTime GetTripDate() const;
    void SetTripDate(const VTime& time);
    VTime GetCreationTime() const;
    void SetCreationTime(const VTime& time);
    VTime GetUpdateTime() const;
    void SetUpdateTime(const VTime& time);

    // Codes with a text fallback: the number in decimal when it is not 0, else the text field.
    std::wstring GetDirCode() const;
    std::wstring GetStationCode() const;
    std::wstring GetRoadNumber() const;
    // The long form when its first characters agree with the short form, else the short form.
    std::wstring GetWayCode() const;
    std::wstring GetDirName() const;
    std::wstring GetPeregon() const;
    std::wstring GetCarNumber() const;
    std::wstring GetDataSource() const;

    // 0 main way, 1 station, 2 park; NO_DIR_TYPE while not set.
    std::uint8_t GetDirType() const;
    void SetDirType(std::uint8_t type);
    // Direction code number 0 and station code number not 0.
    bool IsStation() const;
    // -1 decreasing coordinates, 1 increasing, 0 unknown.
    std::int8_t GetMoveDirection() const;
    int GetTrailType() const;

    std::uint32_t GetSessionNumber() const;
    std::uint64_t GetMachineCode() const;
    // The identities of the ride: the additional trip value when its key is present (even
    // empty), else made from the header's numbers.
    std::wstring GetSessionId(const VTrailProperties& properties) const;
    std::wstring GetRideId(const VTrailProperties& properties) const;
    std::wstring GetMachineId(const VTrailProperties& properties) const;

    // Degrees: the double field, or the float field of the old form while the double one is 0.
    double GetStartLatitude() const;
    double GetStartLongitude() const;
    // The start of the ride as measured: the double fields as given, the float fields of the old
    // form rounded to float.
    void SetStartCoordinates(double latitude, double longitude);

    // The way section stored in the header (the ride's section is computed by the data set).
    VWaySection GetStoredWaySection() const;
    void SetWaySection(const VWaySection& section);

    void SetCarNumber(const std::wstring& number);
    void SetDataSource(const std::wstring& source);
    // A trip of a main way. False and nothing changed when the direction or the way code is
    // empty; an empty name keeps the name the header had.
    bool SetDirWay(const std::wstring& dirCode, const std::wstring& wayCode, const std::wstring& dirName,
                   const std::wstring& peregon);
    // A trip of a station way; the station code number is read from the code with the C rules
    // for any base (0 when it does not start with a number). False and nothing changed when the
    // station code, the park name or the way code is empty.
    bool SetStationWay(const std::wstring& stationCode, const std::wstring& stationName, const std::wstring& parkName,
                       const std::wstring& wayCode);
    void SetMoveDirection(std::int8_t direction);
    void SetRoadNumber(const std::wstring& number);
    void SetTrailType(std::int8_t type);

private:
    std::wstring GetText(std::size_t offset, std::size_t width) const;
    std::wstring GetCodeText(std::size_t numberOffset, std::size_t textOffset) const;
    void SetText(std::size_t offset, std::size_t width, const std::wstring& text);
    void SetWayCode(const std::wstring& wayCode);

    template <typename T>
    T Get(std::size_t offset) const;
    template <typename T>
    void Set(std::size_t offset, const T& value);

    std::array<std::uint8_t, SIZE> bytes{};
};

// The UTF-8 form of the text, cut to at most the byte limit at a character boundary.
std::string Utf8Prefix(const std::wstring& text, std::size_t limit);

// The section of a ride from its first and last absolute coordinate (m), without a-priori
// information: kilometre and metres of each end. Coordinates that cannot be a ride's (both 0,
// NaN, below -500000 or above 3e7) give the zero section.
bool IsRideCoordinateRange(double first, double last);
VWaySection MakeWaySection(double first, double last);

// The first frame whose local date differs from the frame before it; 0 when the first and the
// last frame share the date (nothing is scanned then) or the ride has fewer than two frames.
std::size_t FindDateChangeIndex(std::size_t frameCount, const std::function<VTime(std::size_t)>& timeOf);
