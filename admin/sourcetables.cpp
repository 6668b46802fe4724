#include "admin/sourcetables.h"

#include "baselib/math/angle.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/classicformat.h"
#include "uilib/importexport/runimport.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using F = VInmFrame;

// The ТВЕМА coordinate is the table's own plus this shift, m.
constexpr double TVEMA_COORDINATE_SHIFT = 2906.6;
constexpr double TVEMA_STEP = 0.1;
constexpr double INFOTRANS_START = 7030000;
constexpr double INFOTRANS_STEP = 0.185;
constexpr double INSTITUTE_STEP = 0.5;
// The heading grows by the curvature times the frame step over this.
constexpr double COURSE_SCALE = 50000;
// The tables carry no speed: the records get this one, km/h.
constexpr double TABLE_SPEED = 60;
// The trolley's gauge field is the gauge less this, mm.
constexpr double TROLLEY_GAUGE_SHIFT = 50;
// The trolley's records are placed around this coordinate, m.
constexpr double TROLLEY_CENTRE = 1500;

struct VSourceFormat
{
    std::string_view separators;
    std::size_t fields;
};

VSourceFormat FormatOf(VSourceTableKind kind)
{
    switch (kind)
    {
    case VSourceTableKind::TVEMA: return {";", 13};
    case VSourceTableKind::INFOTRANS: return {";\t", 11};
    case VSourceTableKind::TROLLEY: return {" ", 18};
    case VSourceTableKind::INSTITUTE: return {";\t", 9};
    }
    return {";", 0};
}

// The lines of a stream, read in large blocks: a line ends at a line feed, and a carriage return
// directly before that is not part of it; the text after the last line feed is a line too.
class VLineReader
{
public:
    explicit VLineReader(std::istream& in) : in(in), buffer(BLOCK) {}

    // The next line, valid until the next call; false at the end of the stream.
    bool Next(std::string_view& line)
    {
        while (true)
        {
            const char* start = buffer.data() + begin;
            if (const void* found = std::memchr(start, '\n', end - begin))
            {
                std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
                begin += length + 1;
                if (length > 0 && start[length - 1] == '\r')
                    --length;
                line = std::string_view(start, length);
                return true;
            }
            if (atEnd)
            {
                if (begin == end)
                    return false;
                line = std::string_view(start, end - begin);
                begin = end;
                return true;
            }
            Fill();
        }
    }

private:
    static constexpr std::size_t BLOCK = 1 << 20;

    // Keeps the unfinished line at the front and reads after it; a line longer than the buffer
    // makes it grow.
    void Fill()
    {
        const std::size_t kept = end - begin;
        std::memmove(buffer.data(), buffer.data() + begin, kept);
        begin = 0;
        end = kept;
        if (end == buffer.size())
            buffer.resize(buffer.size() * 2);
        in.read(buffer.data() + end, static_cast<std::streamsize>(buffer.size() - end));
        const std::streamsize got = in.gcount();
        end += static_cast<std::size_t>(got);
        if (got == 0 || !in)
            atEnd = true;
    }

    std::istream& in;
    std::vector<char> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
};

// The used numeric columns of a line, in the order asked; nothing when the line is too short
// or one of them is no number.
template <std::size_t N>
bool ReadColumns(const std::vector<std::string_view>& fields, std::size_t fewest,
                 const std::array<std::size_t, N>& columns, std::array<double, N>& values)
{
    if (fields.size() < fewest)
        return false;
    for (std::size_t i = 0; i < N; ++i)
    {
        const std::optional<double> value = ReadSourceNumber(fields[columns[i]]);
        if (!value)
            return false;
        values[i] = *value;
    }
    return true;
}

void PutReal(VInmFrame& record, std::size_t offset, double value)
{
    record.Put<float>(offset, static_cast<float>(value));
}

void PutGauge(VInmFrame& record, double gauge, bool profileBlock)
{
    PutReal(record, F::WIDTH_OFFSET, gauge);
    PutReal(record, F::WIDTH_BACK_OFFSET, gauge);
    PutReal(record, F::WIDTH_FRONT_OFFSET, gauge);
    if (profileBlock)
        PutReal(record, F::PPR_WIDTH_OFFSET, gauge);
}

// The curvature, and the heading as the running integral of it over the frame step: the
// previous record's stored heading widened, the increment added, stored narrow again.
void PutCurvature(VInmFrame& record, double curvature, double step)
{
    PutReal(record, F::CURVATURE_OFFSET, curvature);
    const double previous = record.Get<float>(F::COURSE_OFFSET);
    PutReal(record, F::COURSE_OFFSET, previous + curvature * step / COURSE_SCALE);
}

// A ТВЕМА, ИНФОТРАНС or НИЛТЕХ line into the one record of the table, n records written before;
// false, the record untouched, when the line gives none.
bool FillTableRecord(VSourceTableKind kind, const std::vector<std::string_view>& fields, std::size_t n,
                     VInmFrame& record)
{
    const std::size_t fewest = FormatOf(kind).fields;
    const double frames = static_cast<double>(n);
    switch (kind)
    {
    case VSourceTableKind::TVEMA:
    {
        std::array<double, 8> c{};
        if (!ReadColumns(fields, fewest, std::array<std::size_t, 8>{1, 4, 5, 6, 7, 9, 10, 11}, c))
            return false;
        const auto [c1, c4, c5, c6, c7, c9, c10, c11] = c;
        const double coordinate = c1 + TVEMA_COORDINATE_SHIFT;
        record.Put<double>(F::COORDINATE_OFFSET, coordinate);
        record.Put<double>(F::DISTANCE_OFFSET, coordinate);
        PutGauge(record, c7, false);
        PutReal(record, F::LEVEL_OFFSET, -c4);
        PutReal(record, F::PIT_LEFT_OFFSET, c10);
        PutReal(record, F::PIT_RIGHT_OFFSET, c9);
        PutReal(record, F::RICH_LEFT_OFFSET, -c6);
        PutReal(record, F::RICH_RIGHT_OFFSET, -c5);
        PutCurvature(record, -RichToCurvature((c5 + c6) / 2), TVEMA_STEP);
        PutReal(record, F::SPEED_OFFSET, -c11);
        return true;
    }
    case VSourceTableKind::INFOTRANS:
    {
        std::array<double, 6> c{};
        if (!ReadColumns(fields, fewest, std::array<std::size_t, 6>{3, 4, 5, 8, 9, 10}, c))
            return false;
        const auto [c3, c4, c5, c8, c9, c10] = c;
        const double distance = INFOTRANS_STEP * frames;
        record.Put<double>(F::COORDINATE_OFFSET, INFOTRANS_START + distance);
        record.Put<double>(F::DISTANCE_OFFSET, distance);
        PutReal(record, F::STEP_OFFSET, INFOTRANS_STEP);
        PutGauge(record, c8, true);
        PutReal(record, F::LEVEL_OFFSET, c3);
        PutReal(record, F::GRADIENT_OFFSET, 0);
        PutReal(record, F::PIT_LEFT_OFFSET, -0.5 * c10);
        PutReal(record, F::PIT_RIGHT_OFFSET, -0.5 * c9);
        PutReal(record, F::RICH_LEFT_OFFSET, c5);
        PutReal(record, F::RICH_RIGHT_OFFSET, c4);
        PutCurvature(record, RichToCurvature((c4 + c5) / 2), INFOTRANS_STEP);
        PutReal(record, F::SPEED_OFFSET, TABLE_SPEED);
        return true;
    }
    case VSourceTableKind::INSTITUTE:
    {
        std::array<double, 7> c{};
        if (!ReadColumns(fields, fewest, std::array<std::size_t, 7>{0, 3, 4, 5, 6, 7, 8}, c))
            return false;
        const auto [c0, c3, c4, c5, c6, c7, c8] = c;
        record.Put<double>(F::COORDINATE_OFFSET, c0);
        record.Put<double>(F::DISTANCE_OFFSET, INSTITUTE_STEP * frames);
        PutReal(record, F::STEP_OFFSET, INSTITUTE_STEP);
        PutGauge(record, c4, true);
        PutReal(record, F::LEVEL_OFFSET, c3);
        PutReal(record, F::GRADIENT_OFFSET, 0);
        PutReal(record, F::PIT_LEFT_OFFSET, -0.5 * c6);
        PutReal(record, F::PIT_RIGHT_OFFSET, -0.5 * c5);
        PutReal(record, F::RICH_LEFT_OFFSET, c8);
        PutReal(record, F::RICH_RIGHT_OFFSET, c7);
        PutCurvature(record, RichToCurvature((c7 + c8) / 2), INSTITUTE_STEP);
        PutReal(record, F::SPEED_OFFSET, TABLE_SPEED);
        return true;
    }
    case VSourceTableKind::TROLLEY: break;
    }
    return false;
}

// A trolley line: its record without the position, which needs the whole table, and its
// chainage; false when the line gives none.
bool FillTrolleyRecord(const std::vector<std::string_view>& fields, VInmFrame& record, double& chainage)
{
    std::array<double, 9> c{};
    if (!ReadColumns(fields, FormatOf(VSourceTableKind::TROLLEY).fields,
                     std::array<std::size_t, 9>{0, 2, 4, 6, 7, 8, 12, 13, 14}, c))
        return false;
    const auto [c0, c2, c4, c6, c7, c8, c12, c13, c14] = c;
    record = VInmFrame();
    chainage = c0;
    const double gauge = c4 + TROLLEY_GAUGE_SHIFT;
    const double course = DegreesToRadians(c6);
    const double roll = DegreesToRadians(c7);
    const double pitch = DegreesToRadians(c8);
    const double latitude = DegreesToRadians(c12);
    const double longitude = DegreesToRadians(c13);
    PutGauge(record, gauge, true);
    PutReal(record, F::LEVEL_OFFSET, std::sin(roll) * gauge);
    PutReal(record, F::GRADIENT_OFFSET, pitch * 1000);
    PutReal(record, F::COURSE_OFFSET, course);
    PutReal(record, F::SPEED_OFFSET, c2);
    record.Put<std::uint8_t>(F::MARK_LOW_OFFSET, static_cast<std::uint8_t>(TrolleyMarkBits(fields[3])));
    PutReal(record, F::GYRO_ROLL_OFFSET, -roll);
    PutReal(record, F::GYRO_PITCH_OFFSET, pitch);
    PutReal(record, F::GYRO_COURSE_OFFSET, course);
    PutReal(record, F::GYRO_LATITUDE_OFFSET, latitude);
    PutReal(record, F::GYRO_LONGITUDE_OFFSET, longitude);
    PutReal(record, F::GYRO_SPEED_OFFSET, c2);
    record.Put<double>(F::GPS_LATITUDE_OFFSET, latitude);
    record.Put<double>(F::GPS_LONGITUDE_OFFSET, longitude);
    // The log gives the altitude in metres, as the trolley run import reads it and the frame
    // decoder takes the field.
    record.Put<double>(F::GPS_ALTITUDE_OFFSET, c14);
    return true;
}

VSourceTableReading ReadTable(std::istream& in, VSourceTableKind kind, const VInmRecordSink& sink)
{
    const std::string_view separators = FormatOf(kind).separators;
    VSourceTableReading reading;
    VInmFrame record;
    std::vector<std::string_view> fields;
    VLineReader lines(in);
    std::string_view line;
    lines.Next(line);
    while (lines.Next(line))
    {
        SplitSourceLine(line, separators, fields);
        if (!FillTableRecord(kind, fields, reading.records, record))
        {
            ++reading.skipped;
            continue;
        }
        sink(record);
        ++reading.records;
    }
    reading.failed = in.bad();
    return reading;
}

VSourceTableReading ReadTrolleyTable(std::istream& in, const VInmRecordSink& sink)
{
    const std::string_view separators = FormatOf(VSourceTableKind::TROLLEY).separators;
    VSourceTableReading reading;
    VInmFrame record;
    std::vector<std::string_view> fields;
    std::string_view line;
    double chainage = 0;
    // First the mean chainage of the records.
    double sum = 0;
    VLineReader first(in);
    first.Next(line);
    while (first.Next(line))
    {
        SplitSourceLine(line, separators, fields);
        if (FillTrolleyRecord(fields, record, chainage))
        {
            sum += chainage;
            ++reading.records;
        }
        else
            ++reading.skipped;
    }
    if (in.bad())
    {
        reading.failed = true;
        return reading;
    }
    if (reading.records == 0)
        return reading;
    const double mean = sum / static_cast<double>(reading.records);
    in.clear();
    if (!in.seekg(0))
    {
        reading.failed = true;
        return reading;
    }
    std::size_t written = 0;
    double distance = 0;
    double previous = 0;
    VLineReader second(in);
    second.Next(line);
    while (written < reading.records && second.Next(line))
    {
        SplitSourceLine(line, separators, fields);
        if (!FillTrolleyRecord(fields, record, chainage))
            continue;
        if (written > 0)
            distance += std::fabs(chainage - previous);
        previous = chainage;
        record.Put<double>(F::COORDINATE_OFFSET, chainage - mean + TROLLEY_CENTRE);
        record.Put<double>(F::DISTANCE_OFFSET, distance);
        sink(record);
        ++written;
    }
    // A table that changed between the passes gives no whole conversion.
    reading.failed = in.bad() || written != reading.records;
    return reading;
}

} // namespace

void SplitSourceLine(std::string_view line, std::string_view separators, std::vector<std::string_view>& fields)
{
    std::array<bool, 256> separator{};
    for (char c : separators)
        separator[static_cast<unsigned char>(c)] = true;
    fields.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (!separator[static_cast<unsigned char>(line[i])])
            continue;
        fields.push_back(line.substr(start, i - start));
        start = i + 1;
    }
    fields.push_back(line.substr(start));
}

std::optional<double> ReadSourceNumber(std::string_view field)
{
    // The reader of the "C" form takes a minus sign only.
    if (!field.empty() && field.front() == '+')
    {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-')
            return std::nullopt;
    }
    return ReadClassicReal(field, std::chars_format::general);
}

const std::vector<std::string_view>& SourceTableFields(VSourceTableKind kind)
{
    static const std::vector<std::string_view> tvema = {
        "absCoord", "wayPassed", "width", "widthBack", "widthFront", "level", "pitLeft", "pitRight",
        "richLeft", "richRight", "curv", "kurs", "speed"};
    static const std::vector<std::string_view> tables = {
        "absCoord", "wayPassed", "wayStep", "width", "widthBack", "widthFront", "pprWidth", "level", "grad",
        "pitLeft", "pitRight", "richLeft", "richRight", "curv", "kurs", "speed"};
    static const std::vector<std::string_view> trolley = {
        "absCoord", "wayPassed", "width", "widthBack", "widthFront", "pprWidth", "level", "grad", "kurs", "speed",
        "buttons", "gyrKren", "gyrTangage", "gyrKurs", "gyrLat", "gyrLong", "gyrSpeed", "gpsLat", "gpsLong",
        "gpsAlt"};
    switch (kind)
    {
    case VSourceTableKind::TVEMA: return tvema;
    case VSourceTableKind::TROLLEY: return trolley;
    case VSourceTableKind::INFOTRANS:
    case VSourceTableKind::INSTITUTE: break;
    }
    return tables;
}

VSourceTableReading ReadSourceTable(std::istream& in, VSourceTableKind kind, const VInmRecordSink& sink)
{
    if (kind == VSourceTableKind::TROLLEY)
        return ReadTrolleyTable(in, sink);
    return ReadTable(in, kind, sink);
}
