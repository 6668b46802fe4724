// The same track ridden both ways gives the same results: one synthetic track (curves with
// transitions and their level ramps, a level ramp on a straight, pits, alignment kinks, gauge and
// level defects that make oversteps, joints on both rails, switches, a station) recorded along
// the kilometres and against them (the same coordinates, the frames in the reverse order, the
// car's sides swapped as a real reverse ride swaps them), each recalculated over a fresh
// situation of its own and entered into a measurement database of its own.
//
// Where the two rides differ by design the comparison says so: oversteps and rows name the
// car's rails (a pit on the car's left is on the track's right rail against the kilometres), and
// a trip's own start and end follow its travel.

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/triploading.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 6000;

// The station of the track: its own set speeds over it, the switch of the track at its axis,
// the kilometre boundary 103000 inside it.
constexpr VSyntheticSpeedZone STATION_SPEEDS = {102300, 103300, 40, 40, 0};
const VSyntheticStation STATION = {STATION_SPEEDS.base, STATION_SPEEDS.end, 2001, L"Березки"};
// A level ramp on the straight of km 105: up 25 mm over 25 m, held 100 m, down over 50 m.
constexpr VSyntheticLevelRamp LEVEL_RAMP = {104400, 25, 100, 50, 25};

// The recalculation trip without noise (noise is drawn along the frames, so the two rides would
// measure different noise), with joints every 25 m on both rails, a station and a level ramp on
// a straight with no other defect near it.
VSyntheticTripSpec TrackSpec()
{
    VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    spec.noiseScale = 0;
    spec.stations = {STATION};
    std::vector<VSyntheticSpeedZone> zones;
    for (const VSyntheticSpeedZone& zone : spec.speedZones)
    {
        VSyntheticSpeedZone before = zone;
        before.end = std::min(zone.end, STATION_SPEEDS.base);
        VSyntheticSpeedZone after = zone;
        after.base = std::max(zone.base, STATION_SPEEDS.end);
        if (before.base < before.end)
            zones.push_back(before);
        if (zone.base < STATION_SPEEDS.base && zone.end > STATION_SPEEDS.base)
            zones.push_back(STATION_SPEEDS);
        if (after.base < after.end)
            zones.push_back(after);
    }
    spec.speedZones = zones;
    spec.levelRamps = {LEVEL_RAMP};
    std::erase_if(spec.defects, [](const VSyntheticDefect& defect) {
        return defect.coordinate > LEVEL_RAMP.start - 40 && defect.coordinate < LEVEL_RAMP.End() + 40;
    });
    const auto frames = static_cast<std::size_t>(TRIP_LENGTH / syntheticFrameStep);
    std::vector<float> left(frames, -1);
    std::vector<float> right(frames, -1);
    for (double x = 12.5; x < TRIP_LENGTH; x += 25)
    {
        left[static_cast<std::size_t>(x / syntheticFrameStep)] = 8;
        right[static_cast<std::size_t>((x + 1) / syntheticFrameStep)] = 10;
    }
    spec.channelBlocks[113] = left;
    spec.channelBlocks[117] = right;
    return spec;
}

// An overstep as both rides must find it: what it is, and where.
struct VFound
{
    double coordinate = 0;
    std::string what;
};

struct VRideResults
{
    std::vector<VFound> oversteps;
    // Per kilometre: its bounds and grade, and its score.
    std::map<std::wstring, std::string> grades;
    std::map<std::wstring, int> scores;
    // Per kilometre: the station or stage it is named after.
    std::map<std::wstring, std::wstring> places;
};

// The type code of the same overstep seen from the other side of the car.
std::uint32_t OtherSideType(std::uint32_t type)
{
    // Pits on the left and the right rail.
    constexpr std::uint32_t PIT_LEFT_TYPE = 5;
    constexpr std::uint32_t PIT_RIGHT_TYPE = 6;
    return type == PIT_LEFT_TYPE ? PIT_RIGHT_TYPE : type == PIT_RIGHT_TYPE ? PIT_LEFT_TYPE : type;
}

std::string What(const VBasicOverstep& overstep, bool otherSide)
{
    const std::wstring restriction =
        overstep.GetRestriction().IsDefined() ? overstep.GetRestriction().ToString() : std::wstring(L"-");
    return (boost::format("(%u) степень %u значение %.2f ограничение %s") %
            (otherSide ? OtherSideType(overstep.GetType()) : overstep.GetType()) % overstep.GetDegree() %
            overstep.GetValue() % WStringToUtf8(restriction))
        .str();
}

class BothWaysTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("calclib_bothways_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const VSyntheticTripSpec spec = TrackSpec();
        up = WriteSyntheticTrip(FromFsPath(folder / "up.t6f"), spec);
        down = WriteSyntheticTrip(FromFsPath(folder / "down.t6f"), spec.Reversed());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // The trip recalculated over a situation made for it alone (whatever an earlier run left in
    // the situation it had stays out of this one); its oversteps named by the rails of the car
    // of the rising ride.
    static VRideResults Recalculate(const VSyntheticTrip& trip, bool otherSide)
    {
        const std::unique_ptr<VDataSet> opened = OpenRecalculationTrip(trip.fileName, TrackSpec());
        VDataSet& dataSet = *opened;
        const VScopedCurrentSituation current{RecalculationSituation(dataSet)};
        VRideResults results;
        RunRecalculationChain(dataSet, dataSet.GetAprinfo(), [&](const boost::shared_ptr<VLiveKmData>& record) {
            results.grades[record->GetKmNumberText()] =
                (boost::format("[%.2f, %.2f) оценка %d") % record->GetAbsBegin() % record->GetAbsEnd() %
                 record->GetGrade())
                    .str();
            results.scores[record->GetKmNumberText()] = record->GetScore();
            results.places[record->GetKmNumberText()] = record->GetPlaceName();
            for (const auto& overstep : record->GetOversteps())
                results.oversteps.push_back({overstep->GetAbsCoordExact(), What(*overstep, otherSide)});
        });
        return results;
    }

    static std::filesystem::path folder;
    static VSyntheticTrip up;
    static VSyntheticTrip down;
};

std::filesystem::path BothWaysTest::folder;
VSyntheticTrip BothWaysTest::up;
VSyntheticTrip BothWaysTest::down;

// Each overstep of one ride that the other has not, of the same kind within a frame.
std::vector<std::string> Unmatched(const std::vector<VFound>& from, const std::vector<VFound>& in)
{
    std::vector<bool> used(in.size(), false);
    std::vector<std::string> missing;
    for (const VFound& found : from)
    {
        bool matched = false;
        for (std::size_t k = 0; k < in.size() && !matched; ++k)
        {
            if (!used[k] && in[k].what == found.what && std::fabs(in[k].coordinate - found.coordinate) <= syntheticFrameStep)
                matched = used[k] = true;
        }
        if (!matched)
            missing.push_back((boost::format("%.2f %s") % found.coordinate % found.what).str());
    }
    return missing;
}

} // namespace

TEST_F(BothWaysTest, TheRecalculationFindsTheSameOverstepsAndGrades)
{
    ASSERT_EQ(down.frameCount, up.frameCount);
    const VNormOptions options(L"УТН-436/р");
    const VRideResults along = Recalculate(up, false);
    const VRideResults against = Recalculate(down, true);
    // Oversteps: kind, degree, value and restriction alike, coordinates within a frame.
    EXPECT_GT(along.oversteps.size(), 60u);
    // Among them the level deviations ("У") of the level ramp and the distortion ("П") of its
    // rise, and oversteps in the station.
    const auto count = [&](const std::string& kind, double from, double to) {
        return std::count_if(along.oversteps.begin(), along.oversteps.end(), [&](const VFound& found) {
            return found.what.starts_with(kind) && found.coordinate >= from && found.coordinate <= to;
        });
    };
    EXPECT_GT(count("(9) ", LEVEL_RAMP.start, LEVEL_RAMP.End()), 0);
    EXPECT_GT(count("(11) ", LEVEL_RAMP.start, LEVEL_RAMP.start + LEVEL_RAMP.rise), 0);
    const auto inStation = [&](const VFound& found) {
        return found.coordinate > STATION.base && found.coordinate < STATION.end;
    };
    EXPECT_GT(std::count_if(along.oversteps.begin(), along.oversteps.end(), inStation), 5);
    for (const std::string& missing : Unmatched(along.oversteps, against.oversteps))
        ADD_FAILURE() << "only along the kilometres: " << missing;
    for (const std::string& missing : Unmatched(against.oversteps, along.oversteps))
        ADD_FAILURE() << "only against the kilometres: " << missing;
    // Kilometre grades: bounds, score and grade of every kilometre. Km 104 holds kinks on either
    // rail at 103250 and 103340, one each side of the station's speed boundary: both rides take
    // the same rail for the alignment thread, so they score it alike.
    EXPECT_EQ(along.grades.size(), 6u);
    EXPECT_EQ(against.grades, along.grades);
    EXPECT_EQ(against.scores, along.scores);
    // The kilometres named after the station or the stage where the ride enters them (the rides
    // are fed in rising coordinates, so they enter each at its start): the station covers the
    // start of km 104.
    const std::map<std::wstring, std::wstring> places = {
        {L"101", L"???? - Березки"}, {L"102", L"???? - Березки"}, {L"103", L"???? - Березки"},
        {L"104", L"Ст. Березки"},    {L"105", L"Березки - ????"}, {L"106", L"Березки - ????"}};
    EXPECT_EQ(along.places, places);
    EXPECT_EQ(against.places, places);
}

// The same under the other norm documents, whose level detection rates the half millimetres of
// the level ramp: a level takes the degree of its size, whichever rail of the car is high.
TEST_F(BothWaysTest, TheOtherNormDocumentsFindTheSameOverstepsAndGrades)
{
    for (const wchar_t* instruction : {L"ГН-515", L"ГН-617"})
    {
        const VNormOptions options(instruction);
        const std::string name = WStringToUtf8(instruction);
        const VRideResults along = Recalculate(up, false);
        const VRideResults against = Recalculate(down, true);
        EXPECT_GT(along.oversteps.size(), 60u) << name;
        for (const std::string& missing : Unmatched(along.oversteps, against.oversteps))
            ADD_FAILURE() << name << ", only along the kilometres: " << missing;
        for (const std::string& missing : Unmatched(against.oversteps, along.oversteps))
            ADD_FAILURE() << name << ", only against the kilometres: " << missing;
        EXPECT_EQ(along.grades.size(), 6u) << name;
        EXPECT_EQ(against.grades, along.grades) << name;
        EXPECT_EQ(against.scores, along.scores) << name;
    }
}

namespace {

// The wear trip of the measurement database without noise, with joints every 25 m on both rails.
// It passes the stations Альфа, Бета and Гамма of the database's way, which no measurement row
// names.
VSyntheticTripSpec DatabaseTrackSpec()
{
    VSyntheticTripSpec spec = MeasurementWearTripSpec();
    spec.noiseScale = 0;
    const auto frames = static_cast<std::size_t>(spec.length / syntheticFrameStep);
    std::vector<float> left(frames, -1);
    std::vector<float> right(frames, -1);
    for (double x = 12.5; x < spec.length; x += 25)
    {
        left[static_cast<std::size_t>(x / syntheticFrameStep)] = 8;
        right[static_cast<std::size_t>((x + 1) / syntheticFrameStep)] = 10;
    }
    spec.channelBlocks[113] = left;
    spec.channelBlocks[117] = right;
    spec.defects.push_back({PIT_LEFT, 10800, 6, -25});
    spec.defects.push_back({RICH_RIGHT, 12400, 8, 45});
    // A level ramp on the straight inside the station Бета of the database's way.
    spec.levelRamps.push_back({13350, 25, 100, 50, 25});
    // Off north, so that both rides draw their plan from the first frame.
    spec.startCourse = 0.3;
    return spec;
}

// The trip entered with every kind into a database of its own; its measurement rows.
VMeasurementSnapshot Enter(const VSyntheticTripSpec& spec, const std::string& name)
{
    VMeasurementDatabase db;
    const std::wstring path = db.TripPath(name);
    WriteSyntheticTrip(path, spec);
    std::vector<VFileName> loaded;
    VRecordingWindows windows;
    const std::wstring report = LoadTrailsToDatabase(db.GetDatabase(), {VFileName(path)}, false, false,
                                                     GetAllTrailDataKinds(), loaded, windows.Factory());
    EXPECT_EQ(loaded.size(), 1u) << WStringToUtf8(report);
    return TakeMeasurementSnapshot(*db.GetDatabase());
}

// A row as the rising ride writes it, its fields sorted by name: the car's sides swapped back
// (side codes, "_l" and "_r" columns) when it comes from the ride against the kilometres.
std::string AsAlong(const std::string& row, bool otherSide)
{
    std::vector<std::string> fields;
    for (std::size_t from = 0;;)
    {
        const std::size_t to = row.find("; ", from);
        std::string field = row.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const std::size_t equals = field.find('=');
        std::string name = field.substr(0, equals);
        std::string value = field.substr(equals + 1);
        if (otherSide && name == "enu_side_id" && (value == "1" || value == "-1"))
            value = value == "1" ? "-1" : "1";
        if (otherSide && name.size() > 2 && (name.ends_with("_l") || name.ends_with("_r")))
            name.back() = name.back() == 'l' ? 'r' : 'l';
        fields.push_back(name + "=" + value);
        if (to == std::string::npos)
            break;
        from = to + 2;
    }
    std::sort(fields.begin(), fields.end());
    std::string text;
    for (const std::string& field : fields)
        text += field + "; ";
    return text;
}

// The position of the parenthesis that closes the one at `open`; npos when none does.
std::size_t ClosingParenthesis(const std::string& text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i)
    {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0)
            return i;
    }
    return std::string::npos;
}

// The row with its curve named by the curve's plan element alone.
std::string WithCurveByElement(const std::string& row)
{
    const std::string curveKey = "msr_curve_id=(";
    const std::string elementKey = "msr_plan_elem_id=(";
    const std::size_t curve = row.find(curveKey);
    if (curve == std::string::npos)
        return row;
    const std::size_t curveOpen = curve + curveKey.size() - 1;
    const std::size_t curveClose = ClosingParenthesis(row, curveOpen);
    const std::size_t element = row.find(elementKey, curveOpen);
    if (curveClose == std::string::npos || element == std::string::npos || element > curveClose)
        return row;
    const std::size_t elementOpen = element + elementKey.size() - 1;
    const std::size_t elementClose = ClosingParenthesis(row, elementOpen);
    return row.substr(0, curveOpen) + "(" + row.substr(element, elementClose + 1 - element) + ")" +
           row.substr(curveClose + 1);
}

// A curve marker of the entered trip against the kilometres as the rising ride makes it: the
// start and end marker kinds swapped, the turning angle negated. The markers of the database's
// own reference trips stay.
std::string CurveMarkerAsAlong(const std::string& row)
{
    constexpr const char* START = "enu_marker_type_id=2";
    constexpr const char* END = "enu_marker_type_id=3";
    const bool start = row.find(START) != std::string::npos;
    if (row.find("msr_trail_id=trip trip.t6f") == std::string::npos || (!start && row.find(END) == std::string::npos))
        return row;
    std::string text = row;
    const std::size_t kind = text.find(start ? START : END);
    text.replace(kind, std::string(START).size(), start ? END : START);
    const std::string identifier = "ident_object=";
    const std::size_t value = text.find(identifier) + identifier.size();
    if (text.compare(value, 1, "-") == 0)
        text.erase(value, 1);
    else
        text.insert(value, "-");
    return text;
}

// A curve row of the ride against the kilometres as the rising ride writes it. The ride numbers a
// curve's marks and transitions in the order of its travel and signs the turning angle and the
// marks' curvature and elevation by the car's turn, as the curve markers: against the kilometres
// the first transition ("_1") is the rising ride's second, the marks come the other way round
// (each curve of the track has four; an element names its four, "num_mark_1" where its entry
// transition starts) and the turn is the other one.
std::string CurveRowAsAlong(const std::string& row)
{
    constexpr int CURVE_MARKS = 4;
    const std::string elementMark = "num_mark_";
    std::string text;
    for (std::size_t from = 0;;)
    {
        const std::size_t to = row.find("; ", from);
        std::string field = row.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const std::size_t equals = field.find('=');
        std::string name = field.substr(0, equals);
        std::string value = field.substr(equals + 1);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        const bool numeric = end != value.c_str();
        if (numeric && (name == "angle" || name == "angle_model" || name == "crv_value" || name == "lvl_value"))
            value = (boost::format("%.6f") % -number).str() + end;
        else if (numeric && name == "num_mark")
            value = std::to_string(CURVE_MARKS - 1 - static_cast<int>(number)) + end;
        else if (numeric && name.size() == elementMark.size() + 1 && name.starts_with(elementMark))
        {
            name.back() = static_cast<char>('1' + '4' - name.back());
            value = std::to_string(CURVE_MARKS - 1 - static_cast<int>(number)) + end;
        }
        else if (name.ends_with("_1") || name.ends_with("_2"))
            name.back() = name.back() == '1' ? '2' : '1';
        text += (text.empty() ? "" : "; ") + name + "=" + value;
        if (to == std::string::npos)
            break;
        from = to + 2;
    }
    return text;
}

// A table's rows in the form of AsAlong, sorted, each first turned by `form`.
std::vector<std::string> RowsAsAlong(const VMeasurementSnapshot& snapshot, const std::string& table, bool otherSide,
                                     std::string (*form)(const std::string&))
{
    std::vector<std::string> rows;
    const auto found = snapshot.find(table);
    if (found != snapshot.end())
        for (const std::string& row : found->second)
            rows.push_back(AsAlong(form(row), otherSide));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A table's rows in that form, sorted.
std::vector<std::string> RowsAsAlong(const VMeasurementSnapshot& snapshot, const std::string& table, bool otherSide)
{
    std::vector<std::string> rows;
    const auto found = snapshot.find(table);
    if (found != snapshot.end())
        for (const std::string& row : found->second)
            rows.push_back(AsAlong(row, otherSide));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A row's fields by name.
std::map<std::string, std::string> FieldsOf(const std::string& row)
{
    std::map<std::string, std::string> fields;
    for (std::size_t from = 0; from < row.size();)
    {
        const std::size_t to = std::min(row.find("; ", from), row.size());
        const std::string field = row.substr(from, to - from);
        const std::size_t equals = field.find('=');
        fields[field.substr(0, equals)] = field.substr(equals + 1);
        from = to + 2;
    }
    return fields;
}

// A control section of the ride against the kilometres as the rising ride finds it. The rows
// name the car's rails, and the car's sides sign the mean level with its norm: the kinds of the
// left and the right rail change places, the mean level and its norm their sign.
std::string CheckSectionAsAlong(const std::string& row)
{
    const std::map<std::string, std::string> otherRail = {
        {"10047", "10048"}, {"10049", "10050"}, {"10051", "10052"}, {"10053", "10054"}, {"10055", "10056"},
        {"10057", "10058"}, {"10066", "10067"}, {"10068", "10069"}, {"10070", "10071"}, {"10072", "10073"}};
    std::map<std::string, std::string> fields = FieldsOf(row);
    std::string& type = fields["enu_oversteps_type_id"];
    for (const auto& [left, right] : otherRail)
        if (type == left || type == right)
        {
            type = type == left ? right : left;
            break;
        }
    if (type == "30")
        for (const char* name : {"val", "norma"})
        {
            std::string& value = fields[name];
            if (value != "0")
                value = value.front() == '-' ? value.substr(1) : "-" + value;
        }
    std::string text;
    for (const auto& [name, value] : fields)
        text += (text.empty() ? "" : "; ") + name + "=" + value;
    return text;
}

// A field of numbers is alike within 0.02 plus 6 %: a frame (0.25 m) at the end of a window or at
// the boundary of two norm elevation records falls to the other side on the ride against the
// kilometres, and such a frame of a picket's 400 can move its level deviation by up to 6 %. Other
// fields are alike when equal. The parentheses that close the row a field refers to are left out:
// the fields are compared by name.
bool FieldsAlike(const std::string& fieldA, const std::string& fieldB)
{
    const std::string a = fieldA.substr(0, fieldA.find_last_not_of(')') + 1);
    const std::string b = fieldB.substr(0, fieldB.find_last_not_of(')') + 1);
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    if (a.empty() || b.empty() || *endA != 0 || *endB != 0)
        return a == b;
    return std::fabs(x - y) <= 0.02 + 0.06 * std::fabs(x);
}

// The rows of the table along the kilometres and against them, paired in the order of their
// start: every field alike (only those named, when names are given; none of those skipped),
// those of the names the car's sides sign with their sign turned, the rows against the
// kilometres first turned by `form` when one is given.
void ExpectRowsAlike(const VMeasurementSnapshot& along, const VMeasurementSnapshot& against, const std::string& table,
                     const std::set<std::string>& signedBySide, const std::set<std::string>& only = {},
                     const std::set<std::string>& skipped = {}, std::string (*form)(const std::string&) = nullptr)
{
    const auto sorted = [&](const VMeasurementSnapshot& snapshot, bool otherSide) {
        std::vector<std::map<std::string, std::string>> rows;
        for (const std::string& row : otherSide && form ? RowsAsAlong(snapshot, table, otherSide, form)
                                                        : RowsAsAlong(snapshot, table, otherSide))
            rows.push_back(FieldsOf(row));
        // Rows without a start keep the order of their text.
        const auto start = [](const std::map<std::string, std::string>& row) {
            const auto found = row.find("start_abs");
            return found == row.end() ? 0 : std::strtod(found->second.c_str(), nullptr);
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return start(a) < start(b); });
        return rows;
    };
    const auto rising = sorted(along, false);
    const auto falling = sorted(against, true);
    EXPECT_FALSE(rising.empty()) << table;
    ASSERT_EQ(falling.size(), rising.size()) << table;
    for (std::size_t i = 0; i < rising.size(); ++i)
    {
        ASSERT_EQ(falling[i].size(), rising[i].size()) << table << " row " << i;
        for (const auto& [name, value] : rising[i])
        {
            if ((!only.empty() && only.count(name) == 0) || skipped.count(name) != 0)
                continue;
            std::string other = falling[i].count(name) ? falling[i].at(name) : std::string("(none)");
            if (signedBySide.count(name) != 0 && !other.empty())
                other = other.front() == '-' ? other.substr(1) : "-" + other;
            EXPECT_TRUE(FieldsAlike(value, other))
                << table << " row " << i << ": " << name << " " << value << " against " << other;
        }
    }
}

} // namespace

TEST(BothWaysDatabaseTest, TheMeasurementTablesHoldTheSameRows)
{
    const VNormOptions options(L"ГН-515");
    const VSyntheticTripSpec spec = DatabaseTrackSpec();
    const VMeasurementSnapshot along = Enter(spec, "trip.t6f");
    const VMeasurementSnapshot against = Enter(spec.Reversed(), "trip.t6f");

    // Rows alike, the car's sides swapped back: the plan elements along the coordinate, the joint
    // gaps and the overstep counts.
    for (const char* table : {"msr_plan_elem", "msr_zaz", "msr_count_oversteps", "msr_speedlim_count_ovrst"})
    {
        const std::vector<std::string> rising = RowsAsAlong(along, table, false);
        EXPECT_FALSE(rising.empty()) << table;
        EXPECT_EQ(RowsAsAlong(against, table, true), rising) << table;
    }
    // Rows alike, each curve named by its plan element (its own figures are compared with the
    // curves): the picket wear, the wear sections above each level of the thrust, unloaded and
    // non-working face wear, the wear spans, runs and distribution. The picket speed limits
    // (msr_curve_picket_spd_prk) follow the permitted speeds of the curve's unbalanced
    // acceleration, and so its figures.
    for (const char* table : {"msr_curve_picket_wear", "msr_wear_oversteps",
                              "msr_ext_wear_oversteps", "msr_wear_unload_oversteps", "msr_rails_length",
                              "msr_wear_len", "msr_wear_density"})
    {
        const std::vector<std::string> rising = RowsAsAlong(along, table, false, WithCurveByElement);
        EXPECT_FALSE(rising.empty()) << table;
        EXPECT_EQ(RowsAsAlong(against, table, true, WithCurveByElement), rising) << table;
    }
    // The way markers at the same places, but the measured curve markers follow the travel: the
    // start marker stands where the ride enters the curve and the identifier is the turning angle
    // signed by the car's turn, so that against the kilometres a curve starts at its higher end
    // and turns the other way.
    {
        const std::vector<std::string> rising = RowsAsAlong(along, "msr_way_marker", false);
        EXPECT_EQ(rising.size(), 12u);
        EXPECT_EQ(RowsAsAlong(against, "msr_way_marker", true, CurveMarkerAsAlong), rising);
    }
    // The control sections alike, their kinds and the mean level as the car measures them.
    {
        const std::vector<std::string> rising = RowsAsAlong(along, "msr_check_sections", false);
        EXPECT_EQ(rising.size(), 22u);
        EXPECT_EQ(RowsAsAlong(against, "msr_check_sections", false, CheckSectionAsAlong), rising);
    }
    // As many rows: the picket wear statistics.
    for (const char* table : {"msr_wear_picket"})
    {
        const std::size_t rising = RowsAsAlong(along, table, false).size();
        EXPECT_GT(rising, 0u) << table;
        EXPECT_EQ(RowsAsAlong(against, table, true).size(), rising) << table;
    }
    // Rows alike within a frame: the kilometre and picket statistics. The car's sides sign the
    // means of the alignment (towards the car's side of the track) and of the level less its
    // moving mean (the car's left rail over its right): against the kilometres they turn their
    // sign; their deviations, sigma and sssp do not.
    for (const char* table : {"msr_sssp_km", "msr_sssp_picket", "msr_ppr_stat_picket"})
        ExpectRowsAlike(along, against, table, {"mo_rich_l", "mo_rich_r", "mo_lvl_diff", "mo_lvl"}, {});
    // The curves with every figure within a frame: the radii, elevations, unbalanced
    // accelerations and their rates with their places and limits, the model's plan and level
    // deviations, the speeds of the curves, their elements and marks, and the picket speed
    // limits that follow them; the order of travel as CurveRowAsAlong says.
    for (const char* table : {"msr_curve", "msr_elcurve", "msr_curve_mark", "msr_curve_spdarea_prk",
                              "msr_curve_model", "msr_curve_picket_spd_prk"})
        ExpectRowsAlike(along, against, table, {}, {}, {}, CurveRowAsAlong);
}
