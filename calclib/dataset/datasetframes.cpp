#include "calclib/dataset/dataset.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/numberlocale.h"
#include "calclib/frames/inmfields.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/basedatafile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <numbers>
#include <optional>
#include <span>
#include <sstream>

namespace {

// A float channel of the frame: where it goes, its bit in the geometry or the rail-profile
// status word when it is flagged corrupt, the number its value is divided by and the value of
// the field when the channel is not loaded.
struct VInmChannel
{
    std::int32_t code;
    std::size_t offset;
    std::uint32_t geometryBit = 0;
    std::uint16_t profileBit = 0;
    float divisor = 1;
    float unloaded = 0;
};

constexpr float NOMINAL_GAUGE = 1520;
// The rail-profile angles are kept multiplied by 100. Dividing rounds once; multiplying by the
// float 0.01, which is not exactly a hundredth, is a unit in the last place off for many values.
constexpr float PROFILE_ANGLE_SCALE = 100;

const VInmChannel INM_CHANNELS[] = {
    {WIDTH, InmOffsetAs<float>("width"), 0x2, 0, 1, NOMINAL_GAUGE},
    {WIDTH_FRONT, InmOffsetAs<float>("widthFront"), 0x4000, 0, 1, NOMINAL_GAUGE},
    {WIDTH_BACK, InmOffsetAs<float>("widthBack"), 0x100, 0, 1, NOMINAL_GAUGE},
    {LEVEL, InmOffsetAs<float>("level"), 0x4},
    {DIST_SHORT, InmOffsetAs<float>("distShort"), 0x8},
    {DIST_LONG, InmOffsetAs<float>("distLong"), 0x10},
    {GRADIENT, InmOffsetAs<float>("grad"), 0x20},
    {PIT_LEFT, InmOffsetAs<float>("pitLeft"), 0x40},
    {PIT_RIGHT, InmOffsetAs<float>("pitRight"), 0x80},
    {RICH_LEFT, InmOffsetAs<float>("richLeft"), 0x400},
    {RICH_RIGHT, InmOffsetAs<float>("richRight"), 0x800},
    {CURV, InmOffsetAs<float>("curv"), 0x1000},
    {KURS, InmOffsetAs<float>("kurs"), 0x2000},
    {SPEED, InmOffsetAs<float>("speed")},
    {TEMP_LEFT, InmOffsetAs<float>("tempLeft")},
    {TEMP_RIGHT, InmOffsetAs<float>("tempRight")},
    {UNI_WEAR_SENSOR, InmOffsetAs<float>("wear"), 0x10000},
    {WEAR_LEFT, InmOffsetAs<float>("wearLeft"), 0x20000},
    {WEAR_RIGHT, InmOffsetAs<float>("wearRight"), 0x40000},
    {USK_VERT, InmOffsetAs<float>("uskVert")},
    {USK_HOR, InmOffsetAs<float>("uskHor")},
    {USK_LINEAR, InmOffsetAs<float>("uskLinear")},
    {LATITUDE, InmOffsetAs<float>("gyrLat")},
    {LONGITUDE, InmOffsetAs<float>("gyrLong")},
    {PPR_WIDTH, InmOffsetAs<float>("pprWidth"), 0, 0x1, 1, NOMINAL_GAUGE},
    {PPR_NAK_LEFT, InmOffsetAs<float>("pprNakLeft"), 0, 0x2, PROFILE_ANGLE_SCALE},
    {PPR_IZN_VERT_LEFT, InmOffsetAs<float>("wearVertLeft"), 0, 0x4},
    {PPR_IZN_VERT_RIGHT, InmOffsetAs<float>("wearVertRight"), 0, 0x8},
    {PPR_NAK_RIGHT, InmOffsetAs<float>("pprNakRight"), 0, 0x10, PROFILE_ANGLE_SCALE},
    {PPR_POD_LEFT, InmOffsetAs<float>("pprPodLeft"), 0, 0x20, PROFILE_ANGLE_SCALE},
    {PPR_POD_RIGHT, InmOffsetAs<float>("pprPodRight"), 0, 0x40, PROFILE_ANGLE_SCALE},
    {PPR_IZN_LEFT, InmOffsetAs<float>("pprWearLeft"), 0, 0x80},
    {PPR_IZN_RIGHT, InmOffsetAs<float>("pprWearRight"), 0, 0x100},
    {PPR_IZN_INT_LEFT, InmOffsetAs<float>("pprWearIntLeft"), 0, 0x200},
    {PPR_IZN_INT_RIGHT, InmOffsetAs<float>("pprWearIntRight"), 0, 0x400},
    {PPR_IZN_EXT_LEFT, InmOffsetAs<float>("pprWearExtLeft"), 0, 0x800},
    {PPR_IZN_EXT_RIGHT, InmOffsetAs<float>("pprWearExtRight"), 0, 0x1000},
    {SHNL02, InmOffsetAs<float>("shnl02")},
    {SHNR02, InmOffsetAs<float>("shnr02")},
    {SHNL07, InmOffsetAs<float>("shnl07")},
    {SHNR07, InmOffsetAs<float>("shnr07")},
    {SHNL15, InmOffsetAs<float>("shnl15")},
    {SHNR15, InmOffsetAs<float>("shnr15")},
};

struct VInmField
{
    std::int32_t code;
    std::size_t offset;
};

const VInmField INM_DOUBLES[] = {{GPS_LATITUDE, InmOffsetAs<double>("gpsLat")},
                                 {GPS_LONGITUDE, InmOffsetAs<double>("gpsLong")},
                                 {GPS_ALTITUDE, InmOffsetAs<double>("gpsAlt")},
                                 {GPS_TIME, InmOffsetAs<double>("gpsTime")}};
const VInmField INM_COUNTERS[] = {{DPP, VInmFrame::DPP_OFFSET},
                                  {PPR_FILE_CODE, VInmFrame::PPR_FILE_CODE_OFFSET},
                                  {PPR_KADR_CODE, VInmFrame::PPR_KADR_CODE_OFFSET}};
// Gap lists of their own (the rail-gap lists depend on the source chosen).
const VInmField INM_GAP_LISTS[] = {{MAG_ZAZOR_LEFT, VInmFrame::MAG_GAP_LEFT_OFFSET},
                                   {MAG_ZAZOR_RIGHT, VInmFrame::MAG_GAP_RIGHT_OFFSET},
                                   {RAIL_LEN_LEFT, VInmFrame::RAIL_LEN_LEFT_OFFSET},
                                   {RAIL_LEN_RIGHT, VInmFrame::RAIL_LEN_RIGHT_OFFSET}};
const VInmField INM_UGON_LISTS[] = {{UGON_LEFT, VInmFrame::UGON_LEFT_OFFSET}, {UGON_RIGHT, VInmFrame::UGON_RIGHT_OFFSET}};

// A list field without a record at the frame.
constexpr float NO_ITEM = -1;

// The value of a loaded array at the frame; nothing for an array not loaded or too short.
template <class T>
std::optional<T> ValueAt(const VTemplateParameter<T>& values, std::size_t frame)
{
    if (!values.IsLoaded() || frame >= values.GetCount())
        return std::nullopt;
    return values.GetItem(frame);
}

// The record of a loaded list at exactly the frame.
template <class List>
auto ItemAt(const List& list, std::size_t frame) -> decltype(&list.GetItem(0))
{
    if (!list.IsLoaded())
        return nullptr;
    const std::int64_t found = list.FindByIndex(frame);
    return found < 0 ? nullptr : &list.GetItem(std::size_t(found));
}

// Frames of the INM file go to a temporary file beside the target that replaces it only once
// every frame is written; a device or a pipe cannot be replaced and is written in place.
class VInmOutput
{
public:
    explicit VInmOutput(const std::string& path) : replacement(path)
    {
        struct stat status {};
        inPlace = ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
        if (inPlace)
            stream.open(path, std::ios::binary | std::ios::trunc);
        else if (replacement.Create())
            stream.open(replacement.GetPath(), std::ios::binary | std::ios::trunc);
    }

    bool IsOpen() const { return stream.is_open(); }
    void Write(const VInmFrame& frame)
    {
        stream.write(reinterpret_cast<const char*>(frame.GetBytes()), std::streamsize(VInmFrame::SIZE));
    }
    // Flushes and closes; true when every byte reached the file and the file is in place.
    bool Finish()
    {
        stream.close();
        return !stream.fail() && (inPlace || replacement.Commit());
    }

private:
    VFileReplacement replacement;
    std::ofstream stream;
    bool inPlace = false;
};

// Frames from the start of the ride in which its position is looked for.
constexpr std::size_t GPS_SEARCH_FRAMES = 1000;

// The first measured value among those frames in movement order: not exactly 0 (a NaN counts as
// measured).
template <class T>
std::optional<double> FindStartValue(const VTemplateParameter<T>& values, bool forward)
{
    const std::size_t count = values.GetCount();
    for (std::size_t k = 0; k < std::min(count, GPS_SEARCH_FRAMES); ++k)
    {
        const T value = values.GetItem(forward ? k : count - 1 - k);
        if (value != 0)
            return double(value);
    }
    return std::nullopt;
}

// A start coordinate, radians, and the name of its source for the user.
struct VStartAngle
{
    double value = 0;
    const wchar_t* source = L"";
};

std::wstring DegreesText(double radians)
{
    std::wostringstream text;
    text.imbue(NumberLocale());
    text << std::fixed << std::setprecision(3) << radians * 180 / std::numbers::pi;
    return text.str();
}

// Loads every channel of the frames that the trip's file holds and no one has loaded yet, so
// that the frames carry the trip as it was measured; a channel that does not load stays
// unmeasured in the frames (its failure is logged by the loading).
void LoadFrameChannels(VDataSet& dataSet)
{
    std::vector<std::int32_t> codes = {RIDE_TIME, OP_MARKS, MAG_ZAZOR, RFID, dataSet.GetZazorSourceCode(-1),
                                       dataSet.GetZazorSourceCode(1)};
    for (const VInmChannel& channel : INM_CHANNELS)
        codes.push_back(channel.code);
    for (const std::span<const VInmField> fields :
         {std::span<const VInmField>(INM_DOUBLES), std::span<const VInmField>(INM_COUNTERS),
          std::span<const VInmField>(INM_GAP_LISTS), std::span<const VInmField>(INM_UGON_LISTS)})
        for (const VInmField& field : fields)
            codes.push_back(field.code);
    for (const std::int32_t code : codes)
        if (code != 0 && !dataSet.IsLoaded(code) && dataSet.FileHasParameter(code))
            dataSet.Load(code);
}

} // namespace

VInmFrame VDataSet::BuildInmFrame(std::size_t frame, std::size_t referenceFrame, std::uint32_t timeStamp,
                                  double coordinateOffset, double step)
{
    VInmFrame record;
    const double coordinate = absCoord.GetItem(frame);
    const double distance = std::fabs(coordinate - absCoord.GetItem(referenceFrame));
    record.Put<double>(VInmFrame::COORDINATE_OFFSET, coordinate + coordinateOffset);
    record.Put<double>(VInmFrame::DISTANCE_OFFSET, distance);
    record.Put<float>(VInmFrame::STEP_OFFSET, static_cast<float>(step));
    record.Put<float>(VInmFrame::DISTANCE_FLOAT_OFFSET, static_cast<float>(distance));
    record.Put<std::uint16_t>(VInmFrame::TIME_LOW_OFFSET, static_cast<std::uint16_t>(timeStamp & 0xFFFF));
    record.Put<std::uint16_t>(VInmFrame::TIME_HIGH_OFFSET, static_cast<std::uint16_t>(timeStamp >> 16));
    record.Put<std::uint16_t>(VInmFrame::VERSION_OFFSET, VInmFrame::FORMAT_VERSION);

    const std::optional<unsigned int> rideTime = ValueAt(GetUlongParameter(RIDE_TIME), frame);
    record.Put<std::uint32_t>(VInmFrame::RIDE_TIME_OFFSET,
                              rideTime ? *rideTime : static_cast<std::uint32_t>(std::time(nullptr)));

    std::uint32_t geometryStatus = 0;
    std::uint16_t profileStatus = 0;
    for (const VInmChannel& channel : INM_CHANNELS)
    {
        const VParameter& values = GetParameter(channel.code);
        const std::optional<float> value = ValueAt<float>(values, frame);
        if (!value)
        {
            record.Put<float>(channel.offset, channel.unloaded);
            continue;
        }
        // The gradient is measured along the kilometre counting.
        const float sign = channel.code == GRADIENT && header.GetMoveDirection() < 0 ? -1.0f : 1.0f;
        record.Put<float>(channel.offset, *value / channel.divisor * sign);
        if (values.IsCorrupt(frame))
        {
            geometryStatus |= channel.geometryBit;
            profileStatus |= channel.profileBit;
        }
    }
    for (const VInmField& field : INM_DOUBLES)
        if (const std::optional<double> value = ValueAt(GetDoubleParameter(field.code), frame))
            record.Put<double>(field.offset, *value);
    record.Put<std::uint16_t>(VInmFrame::PROFILE_STATUS_OFFSET, profileStatus);

    auto putGap = [&](std::int32_t code, std::size_t offset) {
        const VZazor* gap = code != 0 ? ItemAt(GetZazorList(code), frame) : nullptr;
        record.Put<float>(offset, gap ? gap->value : NO_ITEM);
    };
    putGap(GetZazorSourceCode(-1), VInmFrame::GAP_LEFT_OFFSET);
    putGap(GetZazorSourceCode(1), VInmFrame::GAP_RIGHT_OFFSET);
    for (const VInmField& field : INM_GAP_LISTS)
        putGap(field.code, field.offset);

    if (geometryStatus != 0)
    {
        record.Put<std::uint16_t>(VInmFrame::STATUS_LOW_OFFSET, static_cast<std::uint16_t>(geometryStatus & 0xFFFF));
        record.Put<std::uint16_t>(VInmFrame::STATUS_HIGH_OFFSET, static_cast<std::uint16_t>(geometryStatus >> 16));
    }
    for (const VInmField& field : INM_UGON_LISTS)
    {
        const VUgonList& list = GetUgonList(field.code);
        if (list.IsLoaded())
        {
            const VUgon* item = ItemAt(list, frame);
            record.Put<float>(field.offset, item ? item->value : NO_ITEM);
        }
    }

    std::uint16_t markWord = 0;
    if (const VOpMark* mark = ItemAt(opMarks, frame))
        markWord = mark->GetMarkCode();
    if (const VMagZazor* magnetic = ItemAt(magZazors, frame))
        markWord |= magnetic->GetMarkCode();
    if (markWord != 0)
    {
        record.Put<std::uint8_t>(VInmFrame::MARK_LOW_OFFSET, static_cast<std::uint8_t>(markWord & 0xFF));
        record.Put<std::uint8_t>(VInmFrame::MARK_HIGH_OFFSET, static_cast<std::uint8_t>(markWord >> 8));
    }

    if (const VSpalaMarker* tag = ItemAt(spalaMarkers, frame))
        record.Put<float>(VInmFrame::RFID_OFFSET, static_cast<float>(tag->value));
    for (const VInmField& field : INM_COUNTERS)
        if (const std::optional<unsigned int> value = ValueAt(GetUlongParameter(field.code), frame))
            record.Put<std::uint32_t>(field.offset, *value);
    return record;
}

bool VDataSet::WriteInm(const std::wstring& path, VProgressBox& progress)
{
    const std::uint64_t count = GetFrameCount();
    if (!IsLoaded(ABS_COORD))
        return false;
    LoadFrameChannels(*this);

    VInmOutput output(ToNativePath(path));
    if (!output.IsOpen())
    {
        lastError = L"Не удалось открыть файл для записи (" + path + L")";
        return false;
    }
    VProgressInterface* bar = progress.GetInterface();
    if (bar != nullptr)
        bar->SetRange(0, static_cast<int>(count));

    const bool forward = header.GetMoveDirection() > 0;
    const std::size_t reference = forward || count == 0 ? 0 : count - 1;
    const auto time = static_cast<std::uint32_t>(header.GetTripDate().ToTimeT());
    // The way coordinate of the first frame's whole metre over that metre, kept in double: the
    // frame's position field is a double and a km of thousands would lose the metres' fractions
    // in single precision.
    double offset = 0;
    if (count > 0)
    {
        const double first = std::trunc(absCoord.GetItem(0));
        const VWayCoord way = aprInfo.GetRealCoord(first);
        offset = way.km * 1000.0 + double(way.m) - first;
    }

    for (std::size_t i = 0; i < count; ++i)
    {
        if (bar != nullptr && i % 100 == 0)
        {
            bar->SetPosition(0, static_cast<int>(i));
            bar->Update();
        }
        const std::size_t g = forward ? i : count - 1 - i;
        double step = 0;
        if (i > 0)
            step = absCoord.GetItem(g) - absCoord.GetItem(forward ? g - 1 : g + 1);
        output.Write(BuildInmFrame(g, reference, time, offset, step));
    }
    if (bar != nullptr)
    {
        bar->SetPosition(0, static_cast<int>(count));
        bar->Update();
    }
    if (!output.Finish())
    {
        lastError = VBaseDataFile::SaveFileErrorText(path);
        VLogStream(LOG_LEVEL_ERROR) << lastError;
        return false;
    }
    return true;
}

bool VDataSet::CheckGps(std::wstring& text)
{
    const bool forward = header.GetMoveDirection() > 0;
    auto available = [this](std::int32_t code) { return IsLoaded(code) || Load(code); };
    auto findAngle = [&](std::int32_t gpsCode, std::int32_t inertialCode) -> std::optional<VStartAngle> {
        if (available(gpsCode))
            if (const std::optional<double> value = FindStartValue(GetDoubleParameter(gpsCode), forward))
                return VStartAngle{*value, L"GPS"};
        if (available(inertialCode))
            if (const std::optional<double> value = FindStartValue<float>(GetParameter(inertialCode), forward))
                return VStartAngle{*value, L"гироскоп"};
        return std::nullopt;
    };
    const std::optional<VStartAngle> latitude = findAngle(GPS_LATITUDE, LATITUDE);
    const std::optional<VStartAngle> longitude = findAngle(GPS_LONGITUDE, LONGITUDE);
    if (!latitude)
    {
        text = longitude ? L"В файле отсутствуют измерения широты" : L"В файле отсутствуют измерения широты и долготы";
        return false;
    }
    if (!longitude)
    {
        text = L"В файле отсутствуют измерения долготы";
        return false;
    }
    header.SetStartCoordinates(latitude->value, longitude->value);
    text = std::wstring(L"Источник данных географических к-т начала поездки: широта - ") + latitude->source + L" (" +
           DegreesText(latitude->value) + L"); долгота - " + longitude->source + L" (" +
           DegreesText(longitude->value) + L")";
    return true;
}
