/*
 * Reads a text run in one of three layouts and fills a trip data set with one frame per accepted
 * line. Each import takes the same path: ReadRecords puts the fields into numbered slots,
 * SortByCoordinate orders them, StartTrip sets up the trip, FillChannels copies slots into
 * channels, and AlignCoordinates fits the run to the a-priori section. The two trolley layouts
 * then compute the PIT and RICH channels from integrated paths, which needs the angle channels
 * filled in radians first; the car layout brings those values itself. A file without usable
 * records gives 0 and leaves the data set untouched.
 */
#include "uilib/importexport/runimport.h"

#include "baselib/helpers/opmarkflags.h"
#include "baselib/math/angle.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/tripheader.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Shared by the three formats: the highest field index any of them lists is 17, so a line that
// passes this check can be indexed without further tests.
constexpr std::size_t MIN_FIELDS = 18;
constexpr std::int32_t VERSION = 1;

// The values a record keeps, in the order of its format's field list; the first is the coordinate.
struct VRunRecord
{
    // Fifteen is the longest field list of a format, and a longer one would write past the end.
    // The trolley's list fills nine slots and leaves the rest at 0.
    std::array<double, 15> values{};
    std::uint16_t mark = 0;
};

using VRunRecords = std::vector<VRunRecord>;

// The fields of a line between runs of the separator; a separator at the start or the end of the
// line gives an empty field there.
void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields)
{
    // With a blank as separator, " a  b " gives four fields: an empty one, "a", "b" and an empty
    // one. An empty line gives one empty field. The fields are views into the line and are valid
    // only while its text is unchanged.
    fields.clear();
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = line.find_first_not_of(separator, end);
        if (start == std::string_view::npos)
        {
            fields.emplace_back();
            return;
        }
    }
}

bool IsInt32(std::string_view text)
{
    // from_chars accepts no leading blank or plus sign and reports overflow, and the end check
    // refuses trailing text: "12" passes, while "+12", "12a" and "3000000000" do not.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty();
}

bool IsRideCoordinate(double x)
{
    return x == 0 || IsRideCoordinateRange(x, x);
}

// How a format's lines become records.
struct VRunFormat
{
    char separator;
    // The fields converted into the record's values, in order.
    std::vector<std::size_t> fields;
    // Field 0 must be a 32-bit integer (and is not kept).
    bool numbered;
    // Field 3 is the trolley's mark keyword.
    bool marked;
};

// The positions in this list are the slots named by the enum in ImportTrolleyRun: field 6 is the
// fourth entry and so becomes slot 3, HEADING.
const VRunFormat TROLLEY = {' ', {0, 2, 4, 6, 7, 8, 12, 13, 14}, false, true};
const VRunFormat RADIOAVIONIKA = {';', {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15, 16, 17}, true, false};
// The list is the identity, so the slot numbers in ImportCarRun are also the field numbers of the
// file.
const VRunFormat CAR = {';', {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, false, false};

// The records of the file in file order; none when it does not open.
VRunRecords ReadRecords(const std::wstring& path, const VRunFormat& format)
{
    VRunRecords records;
    std::ifstream stream(ToFsPath(path), std::ios::binary);
    if (!stream)
        return records;
    std::string line;
    // The first line is dropped whatever it holds, so a file of one line gives no records.
    std::getline(stream, line);
    std::vector<std::string_view> fields;
    while (std::getline(stream, line))
    {
        std::string_view text = line;
        // The stream is binary, so a line ending of CR and LF leaves the CR attached to the last
        // field, where it would become part of the text to convert.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        SplitFields(text, format.separator, fields);
        // Lines that do not fit the format are passed over without a message; the caller sees only
        // a smaller record count.
        if (fields.size() < MIN_FIELDS || (format.numbered && !IsInt32(fields[0])))
            continue;
        VRunRecord record;
        bool ok = true;
        std::size_t slot = 0;
        for (std::size_t field : format.fields)
        {
            const std::optional<double> value = ReadClassicReal(fields[field], std::chars_format::general);
            // One unreadable field rejects the whole line, so a record never holds a mixture of
            // read values and leftover zeros in its listed slots.
            ok = value.has_value();
            if (!ok)
                break;
            record.values[slot++] = *value;
        }
        // A coordinate no ride can have would shift the others beyond any number.
        if (!ok || !IsRideCoordinate(record.values[0]))
            continue;
        if (format.marked)
            record.mark = TrolleyMarkBits(fields[3]);
        records.push_back(record);
    }
    return records;
}

void SortByCoordinate(VRunRecords& records)
{
    // The geometry passes integrate over the step between neighbouring frames, which this order
    // keeps from being negative. Records with equal coordinates are kept, in file order, and give
    // a step of 0.
    const auto before = [](const VRunRecord& a, const VRunRecord& b) { return a.values[0] < b.values[0]; };
    // A run is written in order as a rule: the check spares it the merges.
    if (!std::is_sorted(records.begin(), records.end(), before))
        std::stable_sort(records.begin(), records.end(), before);
}

// A float channel of the run: one value per record, loaded and marked for saving.
VParameter& CreateChannel(VDataSet& dataSet, std::int32_t code, std::size_t count)
{
    VParameter& parameter = dataSet.GetParameter(code);
    parameter.Create(count, VERSION, 0.0f);
    dataSet.SetLoaded(code);
    dataSet.MarkChanged(code);
    return parameter;
}

VTemplateParameter<double>& CreateDoubleChannel(VDataSet& dataSet, std::int32_t code, std::size_t count)
{
    // The coordinate has an accessor of its own in the data set; the other codes passed here must
    // belong to double parameters.
    VTemplateParameter<double>& parameter =
        code == ABS_COORD ? dataSet.GetAbsCoord() : dataSet.GetDoubleParameter(code);
    parameter.Create(count, VERSION, 0.0);
    dataSet.SetLoaded(code);
    dataSet.MarkChanged(code);
    return parameter;
}

// Slot s of every record, converted, into the channel.
template <class T, class Convert>
void Fill(VTemplateParameter<T>& parameter, const VRunRecords& records, std::size_t slot, Convert convert)
{
    // The channel must have been created with one value per record: the loop is bounded by the
    // records and does not look at the length of the span.
    const std::span<T> values = parameter.Rewrite(VERSION);
    for (std::size_t i = 0; i < records.size(); ++i)
        values[i] = static_cast<T>(convert(records[i].values[slot]));
}

double AsRead(double value)
{
    return value;
}

void FillChannels(VDataSet& dataSet, const VRunRecords& records, std::size_t slot,
                  std::initializer_list<std::int32_t> codes, double (*convert)(double) = AsRead)
{
    // Each code gets its own full copy of the slot, so one measured value can feed several
    // channels, as the car's gauge does.
    for (std::int32_t code : codes)
    {
        VParameter& parameter = CreateChannel(dataSet, code, records.size());
        Fill(parameter, records, slot, convert);
        // The values were written through a span, behind the parameter's back, so anything it has
        // cached is dropped after the last write.
        parameter.ResetCaches();
    }
}

void FillDoubleChannel(VDataSet& dataSet, const VRunRecords& records, std::size_t slot, std::int32_t code,
                       double (*convert)(double) = AsRead)
{
    Fill(CreateDoubleChannel(dataSet, code, records.size()), records, slot, convert);
}

// The header, the a-priori information and the coordinates with the clear corrupt flags.
void StartTrip(VDataSet& dataSet, const VRunRecords& records, const VAprinfo& aprinfo)
{
    // The records must be sorted and not empty by now: their number becomes the frame count, and
    // AlignCoordinates later reads the first and last coordinate without a check.
    dataSet.GetHeader().SetFrameCount(static_cast<std::uint32_t>(records.size()));
    dataSet.SetMoveDirection(1);
    dataSet.GetAprinfo() = aprinfo;
    dataSet.SetLoaded(APRINFO);
    dataSet.MarkChanged(APRINFO);
    FillDoubleChannel(dataSet, records, 0, ABS_COORD);
    dataSet.GetCorruptFlags().CreateEmpty(records.size());
    dataSet.SetLoaded(CORRUPT);
    dataSet.MarkChanged(CORRUPT);
}

// Shifts the coordinates into the a-priori section when they leave it, by the shift of the nearer
// end, and gives the header the way section of the coordinates as read.
void AlignCoordinates(VDataSet& dataSet, const VAprinfo& aprinfo)
{
    VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const double first = coordinate.GetItem(0);
    const double last = coordinate.GetLastValue();
    const std::vector<VAprinfoKmRecord> kms = aprinfo.GetSectionKmList();
    if (!kms.empty())
    {
        const double start = kms.front().base;
        const double end = kms.back().end;
        const bool inside = first >= start && first <= end && last >= start && last <= end;
        // For a section from 1000 to 3000 and a run from 1500 to 3200, the offsets are -500 at the
        // start and -200 at the end; the smaller one wins and the run becomes 1300 to 3000. A tie
        // takes the start. The whole run moves by one offset, so distances between frames are
        // unchanged, and a run longer than the section still sticks out at one end.
        if (!inside)
            coordinate.AddOffset(std::abs(start - first) > std::abs(end - last) ? end - last : start - first);
    }
    VWaySection section;
    section.start = aprinfo.GetRealCoord(first);
    section.end = aprinfo.GetRealCoord(last);
    dataSet.SetWaySection(section);
}

// Per-frame values of a geometry pass; element 0 stays 0.
using VPath = std::vector<float>;

// A channel of temporary values for the means over a window.
VParameter MakeChannel(const VRunRecords& records, std::size_t slot)
{
    // The values stay in the file's unit and never enter the data set. Mean caching is switched on
    // because the geometry pass asks for a mean at every frame, over windows that overlap from
    // frame to frame.
    VParameter parameter;
    std::vector<float> values(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        values[i] = static_cast<float>(records[i].values[slot]);
    parameter.Create(std::move(values), VERSION);
    parameter.SetMeanCaching(true);
    return parameter;
}

// The distance of each frame from the chord from `before` metres behind it to `after` metres ahead,
// times factor, where both chord ends lie within the run; 0 elsewhere. u and v are the chord's
// plane coordinates per frame.
void ChordOffsets(const VTemplateParameter<double>& coordinate, const VPath* u, const VPath& v, double before,
                  double after, double factor, VParameter& result)
{
    const std::span<float> values = result.Rewrite(VERSION);
    const std::span<const double> x = coordinate.GetValues();
    // Without u the track coordinate is the horizontal axis, which gives a profile of v along the
    // run; with u the chord lies in the plane of u and v.
    const auto point = [&](std::size_t i) {
        return VPlanePoint{u ? (*u)[i] : x[i], v[i]};
    };
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const std::size_t a = coordinate.FindIndex(x[i] - before, false);
        const std::size_t b = coordinate.FindIndex(x[i] + after, false);
        // An index past the last frame means that the chord sticks out of the run. With 2.7 behind
        // and 14.3 ahead, a run from 0 to 100 has complete chords only for frames between 2.7 and
        // 85.7.
        if (a >= x.size() || b >= x.size())
            continue;
        values[i] = static_cast<float>(ChordDistance(point(a), point(b), point(i)) * factor);
    }
    result.ResetCaches();
}

constexpr double PIT_BEHIND = 2.7;
// Derived so that the two parts of the pit chord add up to 17 whatever the split; the other chord
// is 4.1 + 17.4 = 21.5 long.
constexpr double PIT_AHEAD = 17 - PIT_BEHIND;
constexpr double RICH_BEHIND = 4.1;
constexpr double RICH_AHEAD = 17.4;

void ComputeTrolleyGeometry(VDataSet& dataSet)
{
    // Needs WIDTH and the three angle channels filled, the angles in radians, and the four result
    // channels already created at the run's length.
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const std::span<const double> x = coordinate.GetValues();
    const std::size_t n = x.size();
    const VParameter& width = dataSet.GetParameter(WIDTH);
    const VParameter& course = dataSet.GetParameter(KURS);
    const VParameter& pitch = dataSet.GetParameter(TANGAGE);
    const VParameter& roll = dataSet.GetParameter(KREN);
    constexpr double WINDOW = 3;
    VPath leftX(n), leftY(n), leftZ(n), rightX(n), rightY(n), rightZ(n);
    for (std::size_t i = 1; i < n; ++i)
    {
        // The path is built by dead reckoning: each frame adds its step, turned by the mean
        // heading, to the position of the frame before. An error in one frame therefore carries
        // into all later positions, but the chords compare nearby frames only, which limits its
        // effect.
        const double ds = x[i] - x[i - 1];
        // The window of GetMeanAround, found once for the four channels.
        const auto [from, to] = coordinate.FindIndexWindow(x[i], WINDOW, false);
        // Divided by 1000 to bring the gauge to the unit of the coordinate before both are
        // combined in one path.
        const double w = width.GetMean(from, to) / 1000;
        const double k = course.GetMean(from, to);
        const double t = pitch.GetMean(from, to);
        const double r = roll.GetMean(from, to);
        // The step runs along (sin k, -cos k) and the right rail lies w away along (cos k, sin k),
        // at a right angle to it. With k = 0, a step of 0.5 and w = 1.52, the left rail moves by
        // (0, -0.5) and the right one is at the left plus (1.52, 0).
        leftX[i] = static_cast<float>(leftX[i - 1] + std::sin(k) * ds);
        leftY[i] = static_cast<float>(leftY[i - 1] - std::cos(k) * ds);
        leftZ[i] = static_cast<float>(leftZ[i - 1] + std::sin(t) * ds);
        rightX[i] = static_cast<float>(leftX[i] + w * std::cos(k));
        rightY[i] = static_cast<float>(leftY[i] + w * std::sin(k));
        rightZ[i] = static_cast<float>(leftZ[i] + w * std::sin(r));
    }
    // The PIT channels take the height against the track coordinate, the RICH channels the path in
    // plan. The factor 1000 undoes the division made for the gauge.
    ChordOffsets(coordinate, nullptr, leftZ, PIT_BEHIND, PIT_AHEAD, 1000 * 0.5, dataSet.GetParameter(PIT_LEFT));
    ChordOffsets(coordinate, nullptr, rightZ, PIT_BEHIND, PIT_AHEAD, -1000 * 0.5, dataSet.GetParameter(PIT_RIGHT));
    ChordOffsets(coordinate, &leftX, leftY, RICH_BEHIND, RICH_AHEAD, 1000, dataSet.GetParameter(RICH_LEFT));
    ChordOffsets(coordinate, &rightX, rightY, RICH_BEHIND, RICH_AHEAD, 1000, dataSet.GetParameter(RICH_RIGHT));
}

// Slots of the Радиоавионика record.
enum VRadioavionikaSlot : std::size_t
{
    // The order must follow the field list of RADIOAVIONIKA, since ReadRecords numbers the slots
    // by it. Field 8 is not in that list, so RAV_ROLL, slot 7, comes from field 9.
    RAV_COORD,
    RAV_VERTICAL_LEFT,
    RAV_VERTICAL_RIGHT,
    RAV_LATERAL_LEFT,
    RAV_LATERAL_RIGHT,
    RAV_GAUGE,
    RAV_LEVEL,
    RAV_ROLL,
    RAV_PITCH,
    RAV_HEADING,
    RAV_SPEED,
    RAV_LATITUDE,
    RAV_LONGITUDE,
    RAV_GPS_LATITUDE,
    RAV_GPS_LONGITUDE,
};

void ComputeRadioavionikaGeometry(VDataSet& dataSet, const VRunRecords& records)
{
    // Unlike the trolley pass, this one integrates the centre line and places both rails from it
    // by the measured offsets. The angles come from the data set in radians, the offsets straight
    // from the records, which must be the same sorted records that filled the channels.
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const std::span<const double> x = coordinate.GetValues();
    const std::size_t n = x.size();
    const VParameter& course = dataSet.GetParameter(KURS);
    const VParameter& pitch = dataSet.GetParameter(TANGAGE);
    const VParameter& roll = dataSet.GetParameter(KREN);
    const VParameter verticalLeft = MakeChannel(records, RAV_VERTICAL_LEFT);
    const VParameter verticalRight = MakeChannel(records, RAV_VERTICAL_RIGHT);
    const VParameter lateralLeft = MakeChannel(records, RAV_LATERAL_LEFT);
    const VParameter lateralRight = MakeChannel(records, RAV_LATERAL_RIGHT);
    constexpr double ANGLE_WINDOW = 1;
    constexpr double OFFSET_WINDOW = 3;
    constexpr double HALF_GAUGE = 0.7;
    VPath centreX(n), centreY(n), centreZ(n), leftY(n), leftZ(n), rightY(n), rightZ(n);
    for (std::size_t i = 1; i < n; ++i)
    {
        const double ds = x[i] - x[i - 1];
        // The windows of GetMeanAround, found once for the channels of each length.
        const auto [angleFrom, angleTo] = coordinate.FindIndexWindow(x[i], ANGLE_WINDOW, false);
        const auto [offsetFrom, offsetTo] = coordinate.FindIndexWindow(x[i], OFFSET_WINDOW, false);
        const double k = course.GetMean(angleFrom, angleTo);
        const double t = pitch.GetMean(angleFrom, angleTo);
        const double r = roll.GetMean(angleFrom, angleTo);
        const double vl = verticalLeft.GetMean(offsetFrom, offsetTo) / 1000;
        const double vr = verticalRight.GetMean(offsetFrom, offsetTo) / 1000;
        const double hl = lateralLeft.GetMean(offsetFrom, offsetTo) / 1000;
        const double hr = lateralRight.GetMean(offsetFrom, offsetTo) / 1000;
        centreX[i] = static_cast<float>(centreX[i - 1] + std::sin(k) * ds);
        centreY[i] = static_cast<float>(centreY[i - 1] - std::cos(k) * ds);
        centreZ[i] = static_cast<float>(centreZ[i - 1] + std::sin(t) * ds);
        // A positive lateral offset moves either rail away from the centre: hl = 0.02 puts the
        // left rail at -0.72, and hr = 0.02 puts the right one at 0.72.
        const double yl = -HALF_GAUGE - hl;
        const double yr = HALF_GAUGE + hr;
        // Turns the point (yl, -vl) of the cross-section by the roll and adds it to the centre.
        // Without roll, yl = -0.72 and vl = 0.005 give a rail 0.72 below centreY and 0.005 below
        // centreZ.
        leftY[i] = static_cast<float>(centreY[i] + yl * std::cos(r) + vl * std::sin(r));
        leftZ[i] = static_cast<float>(centreZ[i] + yl * std::sin(r) - vl * std::cos(r));
        rightY[i] = static_cast<float>(centreY[i] + yr * std::cos(r) + vr * std::sin(r));
        rightZ[i] = static_cast<float>(centreZ[i] + yr * std::sin(r) - vr * std::cos(r));
    }
    // The curvature from the heading, through the data set's own derivation.
    VParameter& curvature = dataSet.GetParameter(CURV);
    // KURS has to be filled before this request. When the derivation fails or its length differs,
    // CURV keeps the zeros it was created with.
    if (dataSet.Load(CURV_FROM_KURS) && dataSet.GetParameter(CURV_FROM_KURS).GetCount() == curvature.GetCount())
    {
        curvature.SetValues(dataSet.GetParameter(CURV_FROM_KURS).GetValues());
        curvature.ResetCaches();
    }
    ChordOffsets(coordinate, nullptr, leftZ, PIT_BEHIND, PIT_AHEAD, 1000 * 0.5, dataSet.GetParameter(PIT_LEFT));
    ChordOffsets(coordinate, nullptr, rightZ, PIT_BEHIND, PIT_AHEAD, 1000 * 0.5, dataSet.GetParameter(PIT_RIGHT));
    // Both rails share centreX because the lateral offsets were applied to the Y values alone.
    ChordOffsets(coordinate, &centreX, leftY, RICH_BEHIND, RICH_AHEAD, -1000, dataSet.GetParameter(RICH_LEFT));
    ChordOffsets(coordinate, &centreX, rightY, RICH_BEHIND, RICH_AHEAD, -1000, dataSet.GetParameter(RICH_RIGHT));
}

void InvertRadioavionika(VRunRecords& records)
{
    // Only the coordinates are mirrored here; the sort that follows completes the turn.
    // Measurements A, B, C at 10, 20, 30 become A at 30, B at 20, C at 10, and after sorting the
    // run reads C, B, A. The middle record of an odd count keeps its coordinate.
    for (std::size_t i = 0, j = records.size(); i + 1 < j; ++i, --j)
        std::swap(records[i].values[RAV_COORD], records[j - 1].values[RAV_COORD]);
    for (VRunRecord& record : records)
    {
        // Seen from the other end the rails change sides, so the paired values are exchanged, and
        // the level, roll and pitch change sign.
        std::swap(record.values[RAV_VERTICAL_LEFT], record.values[RAV_VERTICAL_RIGHT]);
        std::swap(record.values[RAV_LATERAL_LEFT], record.values[RAV_LATERAL_RIGHT]);
        for (std::size_t slot : {RAV_LEVEL, RAV_ROLL, RAV_PITCH})
            record.values[slot] = -record.values[slot];
    }
}

double NegatedRadians(double degrees)
{
    // The trolley's roll and pitch are stored with the opposite sign to the file's; the level
    // computed in ImportTrolleyRun negates the sine again to make up for it.
    return -DegreesToRadians(degrees);
}

} // namespace

std::uint16_t TrolleyMarkBits(std::string_view keyword)
{
    // The flags of the operator mark's objects: bridge, separation point, switch, picket.
    static constexpr std::pair<std::string_view, std::size_t> KEYWORDS[] = {
        {"Most", 1}, {"Vokzal", 3}, {"Strelka", 4}, {"Piket", 5}};
    // The comparison is exact, including letter case: "Most" sets one flag, while "most" or an
    // unknown word gives 0.
    for (const auto& [word, flag] : KEYWORDS)
    {
        if (keyword == word)
        {
            VOpMarkFlags flags;
            flags.Set(flag, true);
            return flags.ToFileWord();
        }
    }
    return 0;
}

double ChordDistance(const VPlanePoint& a, const VPlanePoint& b, const VPlanePoint& point)
{
    // The chord's own direction decides the sign, also for a chord parallel to an axis.
    const double da = a.y - b.y;
    const double db = b.x - a.x;
    const double dc = a.x * b.y - a.y * b.x;
    const double norm = std::sqrt(da * da + db * db);
    return norm == 0 ? 0 : (da * point.x + db * point.y + dc) / norm;
}

std::size_t ImportTrolleyRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet)
{
    enum : std::size_t
    {
        COORD,
        SPEED_SLOT,
        GAUGE,
        HEADING,
        ROLL,
        PITCH,
        GPS_LAT,
        GPS_LON,
        GPS_ALT
    };
    VRunRecords records = ReadRecords(path, TROLLEY);
    // Leaves before the data set is touched, so the caller can take 0 as nothing imported.
    if (records.empty())
        return 0;
    SortByCoordinate(records);
    StartTrip(dataSet, records, aprinfo);
    FillChannels(dataSet, records, SPEED_SLOT, {SPEED});
    FillChannels(dataSet, records, HEADING, {KURS}, DegreesToRadians);
    FillChannels(dataSet, records, GAUGE, {WIDTH});
    FillChannels(dataSet, records, ROLL, {KREN}, NegatedRadians);
    FillChannels(dataSet, records, PITCH, {TANGAGE}, NegatedRadians);
    FillDoubleChannel(dataSet, records, GPS_LAT, GPS_LATITUDE, DegreesToRadians);
    FillDoubleChannel(dataSet, records, GPS_LON, GPS_LONGITUDE, DegreesToRadians);
    FillDoubleChannel(dataSet, records, GPS_ALT, GPS_ALTITUDE);
    // The level is computed here from roll and gauge, so KREN and WIDTH must be filled first. A
    // roll of 1 degree in the file is stored as -0.01745; with a gauge of 1520 the level is about
    // 26.5.
    VParameter& level = CreateChannel(dataSet, LEVEL, records.size());
    const VParameter& roll = dataSet.GetParameter(KREN);
    const VParameter& gauge = dataSet.GetParameter(WIDTH);
    for (std::size_t i = 0; i < records.size(); ++i)
        level.GetItem(i) = static_cast<float>(-std::sin(roll.GetItem(i)) * gauge.GetItem(i));
    level.ResetCaches();
    // The geometry pass only rewrites the values of existing channels, so they are created here at
    // the full length.
    for (std::int32_t code : {PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT})
        CreateChannel(dataSet, code, records.size());
    AlignCoordinates(dataSet, aprinfo);
    ComputeTrolleyGeometry(dataSet);
    return records.size();
}

std::size_t ImportRadioavionikaTrolleyRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet,
                                          bool invert)
{
    VRunRecords records = ReadRecords(path, RADIOAVIONIKA);
    if (records.empty())
        return 0;
    // Must come before the sort, which would otherwise leave the mirrored coordinates in
    // descending order for everything after it.
    if (invert)
        InvertRadioavionika(records);
    SortByCoordinate(records);
    StartTrip(dataSet, records, aprinfo);
    FillChannels(dataSet, records, RAV_SPEED, {SPEED});
    FillChannels(dataSet, records, RAV_HEADING, {KURS}, DegreesToRadians);
    FillChannels(dataSet, records, RAV_LEVEL, {LEVEL});
    FillChannels(dataSet, records, RAV_GAUGE, {WIDTH});
    FillChannels(dataSet, records, RAV_LATITUDE, {LATITUDE});
    FillChannels(dataSet, records, RAV_LONGITUDE, {LONGITUDE});
    FillDoubleChannel(dataSet, records, RAV_GPS_LATITUDE, GPS_LATITUDE);
    FillDoubleChannel(dataSet, records, RAV_GPS_LONGITUDE, GPS_LONGITUDE);
    FillChannels(dataSet, records, RAV_ROLL, {KREN}, DegreesToRadians);
    FillChannels(dataSet, records, RAV_PITCH, {TANGAGE}, DegreesToRadians);
    // CURV is created along with the chord channels because the geometry pass compares its length
    // with that of the derived curvature before copying.
    for (std::int32_t code : {CURV, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT})
        CreateChannel(dataSet, code, records.size());
    AlignCoordinates(dataSet, aprinfo);
    ComputeRadioavionikaGeometry(dataSet, records);
    return records.size();
}

std::size_t ImportCarRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet)
{
    VRunRecords records = ReadRecords(path, CAR);
    if (records.empty())
        return 0;
    SortByCoordinate(records);
    StartTrip(dataSet, records, aprinfo);
    // The channels are copied as they stand in the file, without conversion or a geometry pass, so
    // their units and signs are those of the file.
    FillChannels(dataSet, records, 1, {SPEED});
    FillChannels(dataSet, records, 2, {WIDTH, WIDTH_FRONT, WIDTH_BACK, PPR_WIDTH});
    FillChannels(dataSet, records, 3, {LEVEL});
    FillChannels(dataSet, records, 4, {PIT_LEFT});
    FillChannels(dataSet, records, 5, {PIT_RIGHT});
    FillChannels(dataSet, records, 6, {RICH_LEFT});
    FillChannels(dataSet, records, 7, {RICH_RIGHT});
    FillChannels(dataSet, records, 8, {WEAR_LEFT, PPR_IZN_LEFT, PPR_IZN_EXT_LEFT});
    FillChannels(dataSet, records, 9, {WEAR_RIGHT, PPR_IZN_RIGHT, PPR_IZN_EXT_RIGHT});
    FillChannels(dataSet, records, 10, {GRADIENT});
    FillChannels(dataSet, records, 13, {KURS});
    FillChannels(dataSet, records, 14, {CURV});
    // Uses the coordinates stored by StartTrip; the other channels are indexed by frame and need
    // no change when the coordinates move.
    AlignCoordinates(dataSet, aprinfo);
    return records.size();
}
