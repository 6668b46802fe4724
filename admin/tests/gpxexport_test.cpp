/*
 * Exports synthetic trips to GPX, validates the result against the schema, has a separate script
 * read it back, and compares the printed lines with positions taken from the trip's own channels.
 * The usual path is Trip, Export and then Matching or Shape; a test that alters a loaded data set
 * goes through ExportChanged, and tests of messages, locale or the command call ExportGpx or
 * RunGpxExport directly. The expected frame numbers follow from the 0.25 m between frames: a point
 * d metres into the ride is frame 4d.
 */
#include "admin/gpxexport.h"

#include "baselib/tests/fixtures/scopedtimezone.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/opmark.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const std::string SCHEMA = SLEDIX_SOURCE_DIR "/admin/tests/data/gpx11.xsd";
const std::string READER = SLEDIX_SOURCE_DIR "/admin/tests/data/gpxreadback.py";

// Degrees of a radian value in the six decimals a reader prints back.
std::string DegreeText(double radians)
{
    char buffer[64];
    // Six decimals match what the reader script prints, so positions can be compared as text: pi /
    // 3 gives "60.000000". The decimal sign follows the C locale, so this must not run while a
    // locale with a decimal comma is set.
    std::snprintf(buffer, sizeof buffer, "%.6f", radians * 180 / std::numbers::pi);
    return buffer;
}

// Holds the zone and options for the length of a test and offers the steps from a trip
// specification to the lines read back. Helpers that return a value use EXPECT, because ASSERT
// works only in functions returning void; after a failed check they carry on.
class GpxExportTest : public VTestFolder
{
protected:
    // The expected times carry an offset, so the zone is fixed and the machine's own does not
    // matter. In this notation the sign is reversed: MSK-3 is three hours east of UTC, written
    // +03:00.
    GpxExportTest() : zone("MSK-3") {}

    VLoadedOptions loaded;
    VScopedTimeZone zone;

    // A ride of the stored 1000 m kilometres from km 125 m 500 (absolute 124500), 250 m long.
    static VSyntheticTripSpec KmSpec(double length = 250)
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = 124500;
        // With four frames per metre the default 250 m give 1000 frames, and absolute coordinate c
        // lies at frame (c - 124500) * 4. Only a ride longer than 500 m reaches km 126 at 125000.
        spec.length = length;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        return spec;
    }

    static VSyntheticTripSpec WithGps(VSyntheticTripSpec spec)
    {
        // Adds the receiver's channels only; a test that wants inertial positions adds LATITUDE
        // and LONGITUDE itself. The specification comes by value, so the caller's own stays
        // without them.
        spec.codes.push_back(GPS_LATITUDE);
        spec.codes.push_back(GPS_LONGITUDE);
        return spec;
    }

    std::wstring Trip(const std::string& name, const VSyntheticTripSpec& spec)
    {
        const std::wstring path = Path(name);
        WriteSyntheticTrip(path, spec);
        return path;
    }

    // The lines gpxpy reads from the document, after xmllint found it valid against the schema.
    std::vector<std::string> ReadBack(const std::wstring& gpx) const
    {
        RunProgram({"xmllint", "--noout", "--schema", SCHEMA, WStringToUtf8(gpx)});
        std::istringstream text(RunProgram({"/usr/bin/python3", READER, WStringToUtf8(gpx)}));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::vector<std::string> Export(const std::wstring& trip, const std::shared_ptr<VIBDatabase>& database = nullptr)
    {
        // The target name is fixed: a second export in the same test replaces the first, and a
        // test may read out.gpx afterwards for its raw bytes.
        const std::wstring target = Path("out.gpx");
        EXPECT_EQ(ExportGpx(VFileName(trip), target, database), L"");
        return ReadBack(target);
    }

    // The document of a data set that the test changes before the export.
    std::vector<std::string> ExportChanged(VDataSet& dataSet)
    {
        const std::wstring target = Path("changed.gpx");
        // Builds the document from the data set in memory, so the changes need no saving;
        // ExportGpx takes a file name and would read the stored values.
        WriteBytes(target, MakeGpxDocument(dataSet).bytes);
        return ReadBack(target);
    }

    static boost::shared_ptr<VDataSet> Open(const std::wstring& trip)
    {
        const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
        EXPECT_TRUE(dataSet->Open(VFileName(trip), 1));
        dataSet->Load(APRINFO);
        return dataSet;
    }

    // "lat|lon" of a frame from the receiver's channels of the trip.
    static std::string GpsAt(const std::wstring& trip, std::size_t frame)
    {
        // Opens the trip file anew, so the expected position comes from the stored channels even
        // when the test has changed a data set of its own.
        const boost::shared_ptr<VDataSet> dataSet = Open(trip);
        EXPECT_TRUE(dataSet->Load(GPS_LATITUDE) && dataSet->Load(GPS_LONGITUDE));
        return DegreeText(dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(frame)) + "|" +
               DegreeText(dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(frame));
    }

    static std::string GyroAt(const std::wstring& trip, std::size_t frame)
    {
        // Gives the same text form as GpsAt, but the inertial channels are read with GetParameter,
        // not GetDoubleParameter.
        const boost::shared_ptr<VDataSet> dataSet = Open(trip);
        EXPECT_TRUE(dataSet->Load(LATITUDE) && dataSet->Load(LONGITUDE));
        return DegreeText(dataSet->GetParameter(LATITUDE).GetItem(frame)) + "|" +
               DegreeText(dataSet->GetParameter(LONGITUDE).GetItem(frame));
    }

    static std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& start)
    {
        std::vector<std::string> found;
        // Tests for a prefix, so the end of the text matters: "trk " finds the tracks alone, while
        // "trk" finds their points as well.
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                found.push_back(line);
        return found;
    }

    // The kinds of the lines in order, each kind once per run: "time", "wpt", "trk APR", ...
    static std::vector<std::string> Shape(const std::vector<std::string>& lines)
    {
        std::vector<std::string> shape;
        for (const std::string& line : lines)
        {
            // A waypoint is cut to "wpt", whatever its name; tracks and track points keep the name
            // of their track, so "trkpt GPS|55.75|37.62" becomes "trkpt GPS".
            std::string kind = line.substr(0, line.find(' '));
            if (kind == "trk")
                kind = line.substr(0, line.find('|'));
            if (kind == "trkpt")
                kind = "trkpt " + line.substr(6, line.find('|') - 6);
            // Only neighbours are merged: a kind that comes back after another one is listed
            // again, which shows lines out of order.
            if (shape.empty() || shape.back() != kind)
                shape.push_back(kind);
        }
        return shape;
    }
};

TEST_F(GpxExportTest, AGpsRideGivesItsTrackAndTheSwitchAndKilometreWaypoints)
{
    VSyntheticTripSpec spec = WithGps(KmSpec(1000));
    spec.switchPoints = {124700};
    const std::wstring trip = Trip("gps.t6f", spec);
    const std::vector<std::string> lines = Export(trip);
    // Waypoints before the tracks, the switch first; no inertial track.
    EXPECT_THAT(Shape(lines),
                ElementsAre("time", "wpt", "trk APR", "trk GPS", "trkpt GPS"));
    EXPECT_EQ(lines.front(), "time 2024-05-14T10:00:00+03:00");
    // The switch at its point (frame 800), km 126 at the first frame of absolute 125000.
    EXPECT_THAT(Matching(lines, "wpt "),
                ElementsAre("wpt 1|" + GpsAt(trip, 800), "wpt 126 km|" + GpsAt(trip, 2000)));
    EXPECT_THAT(Matching(lines, "trk "), ElementsAre("trk APR|1", "trk GPS|1"));
    // The default step of 5 m: frames 0, 21, 42, ... of the 4000.
    const std::vector<std::string> points = Matching(lines, "trkpt GPS|");
    // Frame 20 is exactly 5 m away and not yet far enough, so every 21st frame is written. 190 *
    // 21 = 3990 is the last one below 4000, which makes 191 points with frame 0.
    ASSERT_EQ(points.size(), 191u);
    EXPECT_EQ(points[0], "trkpt GPS|" + GpsAt(trip, 0));
    EXPECT_EQ(points[1], "trkpt GPS|" + GpsAt(trip, 21));
    EXPECT_EQ(points[190], "trkpt GPS|" + GpsAt(trip, 3990));
}

TEST_F(GpxExportTest, WithoutPositionsOnlyTheMetadataAndTheAprioriTrackAreWritten)
{
    // The ride does pass into km 126, but without a position there is nothing to place a waypoint
    // at.
    const std::wstring trip = Trip("plain.t6f", KmSpec(1000));
    EXPECT_THAT(Export(trip), ElementsAre("time 2024-05-14T10:00:00+03:00", "trk APR|1"));
}

TEST_F(GpxExportTest, TheWaypointsFollowTheChosenSource)
{
    VSyntheticTripSpec spec = WithGps(KmSpec(1000));
    spec.codes.push_back(LATITUDE);
    spec.codes.push_back(LONGITUDE);
    const std::wstring both = Trip("both.t6f", spec);
    const std::wstring gpsOnly = Trip("gpsonly.t6f", WithGps(KmSpec(1000)));
    // Stays set for both exports below. The option decides only where the waypoints get their
    // positions: the trip with both sources still has both tracks.
    const VScopedCalcOption source(L"GPX_COORDINATES_SOURCE", L"БИНС");
    const std::vector<std::string> lines = Export(both);
    EXPECT_THAT(Matching(lines, "wpt "), ElementsAre("wpt 126 km|" + GyroAt(both, 2000)));
    EXPECT_THAT(Matching(lines, "trk "), ElementsAre("trk APR|1", "trk GPS|1", "trk GYRO|1"));
    EXPECT_EQ(Matching(lines, "trkpt GYRO|").front(), "trkpt GYRO|" + GyroAt(both, 0));
    // No inertial positions: the waypoints take the receiver's.
    EXPECT_THAT(Matching(Export(gpsOnly), "wpt "), ElementsAre("wpt 126 km|" + GpsAt(gpsOnly, 2000)));
}

TEST_F(GpxExportTest, AFrameExactlyOneStepAwayIsNotWritten)
{
    const std::wstring trip = Trip("step.t6f", WithGps(KmSpec(25)));
    const VScopedCalcOption step(L"GPX_COORDINATES_STEP", L"0.5");
    // Frames lie 0.25 m apart: frame 2 is exactly 0.5 m from frame 0, frame 3 beyond it.
    const std::vector<std::string> points = Matching(Export(trip), "trkpt GPS|");
    // The 25 m are 100 frames, and 0, 3, 6, ... 99 are 34 of them. If a distance equal to the step
    // were enough, every second frame would be written.
    ASSERT_EQ(points.size(), 34u);
    for (std::size_t k = 0; k < points.size(); ++k)
        EXPECT_EQ(points[k], "trkpt GPS|" + GpsAt(trip, 3 * k)) << k;
}

TEST_F(GpxExportTest, AKilometreWaypointMarksEveryChangeOfKilometre)
{
    VSyntheticTripSpec spec = WithGps(KmSpec(200));
    // Moves the start so that the border at 125000 falls in the middle of the 800 frames, at
    // (125000 - 124900) * 4 = 400.
    spec.startCoordinate = 124900;
    const std::wstring trip = Trip("back.t6f", spec);
    const boost::shared_ptr<VDataSet> dataSet = Open(trip);
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    ASSERT_EQ(coordinates.GetCount(), 800u);
    // Forward into km 126 at frame 400 (125000), back from frame 600 to 124999.75 at frame 799.
    for (std::size_t i = 600; i < 800; ++i)
        coordinates.GetItem(i) = 125049.75 - 0.25 * static_cast<double>(i - 599);
    // A waypoint is named after the kilometre being entered, in either direction. The kilometre
    // the ride starts in gets none, hence no waypoint at frame 0.
    EXPECT_THAT(Matching(ExportChanged(*dataSet), "wpt "),
                ElementsAre("wpt 126 km|" + GpsAt(trip, 400), "wpt 125 km|" + GpsAt(trip, 799)));
    // Within one kilometre: none.
    const std::wstring inside = Trip("inside.t6f", WithGps(KmSpec(250)));
    EXPECT_THAT(Matching(Export(inside), "wpt "), IsEmpty());
}

TEST_F(GpxExportTest, ATripWithoutFramesGivesAnEmptyAprioriSegment)
{
    // The trip is written with the receiver's channels, so their absence from the result is due to
    // the emptied coordinate alone.
    const std::wstring trip = Trip("empty.t6f", WithGps(KmSpec()));
    const boost::shared_ptr<VDataSet> dataSet = Open(trip);
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    dataSet->GetAbsCoord().Create(0, 0, 0.0);
    // The receiver's channels no longer match the frames and do not load: no track, no waypoint.
    EXPECT_THAT(ExportChanged(*dataSet), ElementsAre("time 2024-05-14T10:00:00+03:00", "trk APR|1"));
}

TEST_F(GpxExportTest, ASwitchMovesToThePointMarkOfTheOperator)
{
    // Sets the limit between the two distances used below: a mark 3 m away moves its switch, one
    // 12 m away does not.
    const VScopedDetectOption distance(L"MAX_SWITCH_CORRECTION_DISTANCE", L"10");
    VOpMark mark;
    mark.flags[7] = true;
    VSyntheticTripSpec spec = WithGps(KmSpec());
    spec.switchPoints = {124600, 124700};
    // 3 m after the second switch; 12 m before the first is too far to move it.
    spec.listItems[21] = {{124703, mark.GetFileWord()}, {124588, mark.GetFileWord()}};
    const std::wstring trip = Trip("marks.t6f", spec);
    // Switch 1 stays at (124600 - 124500) * 4 = 400. Switch 2 takes the place of its mark, (124703
    // - 124500) * 4 = 812, instead of its own frame 800.
    EXPECT_THAT(Matching(Export(trip), "wpt "),
                ElementsAre("wpt 1|" + GpsAt(trip, 400), "wpt 2|" + GpsAt(trip, 812)));
}

TEST_F(GpxExportTest, TheAprioriTrackHoldsTheReferencePointsOfTheRide)
{
    const VMeasurementDatabase db;
    // The fixture way's reference point km 10 m 101.5 lies at 10101.5; the one of km 16 beyond.
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    // The 500 m ride covers 10000 to 10500, which takes in the point at 10101.5 and leaves out the
    // one of km 16.
    spec.startCoordinate = 10000;
    const std::wstring up = Trip("up.t6f", spec);
    const std::wstring down = Trip("down.t6f", spec.Reversed());
    EXPECT_THAT(Matching(Export(up, db.GetDatabase()), "trk"), ElementsAre("trk APR|1", "trkpt APR|55.750000|37.610000"));
    // Against the coordinates the range is empty: an empty segment.
    EXPECT_THAT(Matching(Export(down, db.GetDatabase()), "trk"), ElementsAre("trk APR|1"));
}

TEST_F(GpxExportTest, ASwitchNumberIsEscaped)
{
    const VMeasurementDatabase db;
    db.Run({"update tpl_switch set num = '<&1' where id = 2001"});
    // Switch 2001 lies at km 13 m 101, absolute 13300.
    VSyntheticTripSpec spec = MeasurementTripSpec(400);
    spec.startCoordinate = 13200;
    spec.codes.push_back(GPS_LATITUDE);
    spec.codes.push_back(GPS_LONGITUDE);
    const std::wstring trip = Trip("escaped.t6f", spec);
    const std::vector<std::string> lines = Export(trip, db.GetDatabase());
    // The bar in the prefix makes the whole name count. The position is that of the switch, (13300
    // - 13200) * 4 = 400.
    EXPECT_THAT(Matching(lines, "wpt <&1|"), ElementsAre("wpt <&1|" + GpsAt(trip, 400)));
    // The line above shows that a reader gets the original number back; the raw bytes show how it
    // is written in the file.
    EXPECT_THAT(ReadBytes(Path("out.gpx")), HasSubstr("<name>&lt;&amp;1</name>"));
}

TEST_F(GpxExportTest, NumbersHaveAPointAndSixDecimalsUnderARussianLocale)
{
    const std::wstring trip = Trip("locale.t6f", WithGps(KmSpec(1000)));
    std::locale russian;
    try
    {
        // Throws when the system lacks the locale. Nothing global has been changed by then, so the
        // test can be skipped with nothing to restore.
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    // The trip is written before the switch and the result is examined after the return, so of the
    // steps here only the export runs with a decimal comma. Its message is kept and checked later.
    const std::locale old = std::locale::global(russian);
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    const std::wstring target = Path("ru.gpx");
    const std::wstring error = ExportGpx(VFileName(trip), target, nullptr);
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(old);
    EXPECT_EQ(error, L"");
    const std::string bytes = ReadBytes(target);
    const std::regex number("(lat|lon)=\"([^\"]*)\"");
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), number); it != std::sregex_iterator(); ++it)
    {
        ++count;
        // The pattern must match the whole value, so a comma, a missing decimal or a seventh one
        // fails.
        EXPECT_TRUE(std::regex_match((*it)[2].str(), std::regex("-?[0-9]+\\.[0-9]{6}"))) << (*it)[2].str();
    }
    // 191 track points and one waypoint, each with both.
    EXPECT_EQ(count, 2u * 192u);
    EXPECT_THAT(bytes, HasSubstr("<trkpt lat=\"55.750000\" lon=\"37.620000\"/>"));
    // One time, one waypoint, two tracks and 191 track points make 195 lines.
    EXPECT_EQ(ReadBack(target).size(), 195u);
}

TEST_F(GpxExportTest, PositionsAReaderRefusesAreLeftOutAndCountedOnce)
{
    VSyntheticTripSpec spec = WithGps(KmSpec(2.5));
    const std::wstring trip = Trip("nan.t6f", spec);
    {
        // The inner block closes this data set after Save, so the export and GpsAt below read the
        // changed values from the file.
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip), 2));
        ASSERT_TRUE(dataSet.Load(GPS_LATITUDE) && dataSet.Load(GPS_LONGITUDE));
        VTemplateParameter<double>& latitude = dataSet.GetDoubleParameter(GPS_LATITUDE);
        VTemplateParameter<double>& longitude = dataSet.GetDoubleParameter(GPS_LONGITUDE);
        ASSERT_EQ(latitude.GetCount(), 10u);
        const double degree = std::numbers::pi / 180;
        latitude.GetItem(0) = std::numeric_limits<double>::quiet_NaN();
        latitude.GetItem(3) = 90.5 * degree;
        // The longitude range is open at the top: 180 degrees is refused here, while -180 at frame
        // 9 is kept. The latitude -90 at frame 8 is valid as well.
        longitude.GetItem(5) = 180 * degree;
        longitude.GetItem(6) = std::numeric_limits<double>::infinity();
        latitude.GetItem(8) = -90 * degree;
        longitude.GetItem(9) = -180 * degree;
        dataSet.MarkChanged(GPS_LATITUDE);
        dataSet.MarkChanged(GPS_LONGITUDE);
        ASSERT_TRUE(dataSet.Save());
    }
    // With a step of 0 each frame that lies beyond the previous one is written, so a missing point
    // can only be a refused one.
    const VScopedCalcOption step(L"GPX_COORDINATES_STEP", L"0");
    const std::vector<std::string> points = Matching(Export(trip), "trkpt GPS|");
    // The first valid frame starts the track; the edges of the ranges stay.
    ASSERT_EQ(points.size(), 6u);
    // Frames 0, 3, 5 and 6 are refused, which leaves 1, 2, 4, 7, 8 and 9 as points 0 to 5.
    EXPECT_EQ(points[0], "trkpt GPS|" + GpsAt(trip, 1));
    EXPECT_EQ(points[2], "trkpt GPS|" + GpsAt(trip, 4));
    // The edge value is spelled out and only the other half is taken from the trip, so the test
    // shows that the limit itself is written.
    EXPECT_EQ(points[4], "trkpt GPS|-90.000000|" + GpsAt(trip, 8).substr(GpsAt(trip, 8).find('|') + 1));
    EXPECT_EQ(points[5], "trkpt GPS|" + GpsAt(trip, 9).substr(0, GpsAt(trip, 9).find('|')) + "|-180.000000");
    // The four refused frames give one log line with their number, not a line each.
    EXPECT_EQ(CountLogged(L"пропущено точек с недопустимыми координатами: 4"), 1u);
}

TEST_F(GpxExportTest, ATripThatDoesNotOpenWritesNothing)
{
    const std::wstring broken = Path("broken.t6f");
    WriteBytes(broken, "not a trip");
    const std::wstring target = Path("broken.gpx");
    // The returned text is the whole report of a failure: it is empty on success, and here it
    // names the trip, not the target.
    EXPECT_EQ(ExportGpx(VFileName(broken), target, nullptr), L"Не удалось открыть файл " + broken);
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(target)));
    // A folder that does not exist: the message names the target.
    const std::wstring trip = Trip("ok.t6f", KmSpec());
    const std::wstring nowhere = Path("missing/out.gpx");
    EXPECT_EQ(ExportGpx(VFileName(trip), nowhere, nullptr), L"Не удалось записать файл " + nowhere);
}

TEST_F(GpxExportTest, TheCommandAsksForTheTargetAndReportsFailures)
{
    VMessageBoxRecorder boxes;
    std::vector<VFileChoice> asked;
    std::optional<VChosenFile> answer;
    // The chooser records each question and returns whatever answer holds at that moment. It
    // captures both by reference, so setting answer later changes the next run; while it is empty,
    // the dialog counts as cancelled.
    const VFileChooserFunction previous = SetFileChooserFunction([&](const VFileChoice& choice) {
        asked.push_back(choice);
        return answer;
    });
    const std::wstring trip = Trip("ride.t6f", KmSpec());
    // With no file selected the command reports this and returns before it asks for a target.
    RunGpxExport(nullptr, {}, nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    EXPECT_THAT(asked, IsEmpty());
    // Cancel: nothing written.
    RunGpxExport(nullptr, {VFileName(trip)}, nullptr);
    ASSERT_EQ(asked.size(), 1u);
    // The proposed name is the trip's own with the extension changed: ride.t6f becomes ride.gpx.
    EXPECT_EQ(asked[0].fileName, L"ride.gpx");
    EXPECT_EQ(asked[0].fileTypes, L"Файлы gpx|*.gpx");
    EXPECT_EQ(asked[0].message, L"Сохранить как");
    // The single entry in the folder is the trip itself, so cancelling left no target, not even an
    // empty one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    answer = VChosenFile{Path("ride.gpx"), 0};
    RunGpxExport(nullptr, {VFileName(trip)}, nullptr);
    EXPECT_THAT(ReadBack(Path("ride.gpx")), ElementsAre("time 2024-05-14T10:00:00+03:00", "trk APR|1"));
    // Still only the box of the first run: a cancelled and a successful export both stay silent.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    answer = VChosenFile{Path("missing/ride.gpx"), 0};
    RunGpxExport(nullptr, {VFileName(trip)}, nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось записать файл " + Path("missing/ride.gpx"));
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    SetFileChooserFunction(previous);
}

TEST_F(GpxExportTest, TheTimeCarriesTheOffsetOfTheLocalZone)
{
    const std::wstring trip = Trip("zone.t6f", KmSpec());
    // The plus sign means west of UTC, so the offset is written -04:30. The clock time stays
    // 10:00:00 in every zone; only the offset follows the zone.
    const VScopedTimeZone west("XYZ+04:30");
    EXPECT_EQ(Export(trip).front(), "time 2024-05-14T10:00:00-04:30");
    const VScopedTimeZone utc("UTC0");
    EXPECT_EQ(Export(trip).front(), "time 2024-05-14T10:00:00+00:00");
}

} // namespace
