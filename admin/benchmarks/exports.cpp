// The GPX and the data-network export of a 100 km trip (400,000 frames) with the receiver's and
// the inertial positions, a kilometre every 1000 m, 200 switches and 2,000 stored oversteps, each
// from the trip file to the written document, against writing the same elements with the same
// attributes through libxml2's text writer alone into a file, from values already in memory (the
// numbers formatted by the writer). Each iteration measures the export and its baseline in turn;
// the summary line gives the best runs and their ratios (target: each export within 2 times).

#include "admin/exportconstants.h"
#include "admin/gpxexport.h"
#include "admin/kspdcodes.h"
#include "admin/kspdexport.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/tripprogress.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The three constants belong together: switches 500 m apart from 250 m end at 99,750 m, and
// oversteps 50 m apart from 25 m end at 99,975 m, so all lie within the trip.
constexpr double LENGTH = 100000;
constexpr int SWITCHES = 200;
constexpr int OVERSTEPS = 2000;

// What the two documents hold, in memory: the positions of every frame in degrees and the
// elements each export writes.
struct VExportTrip
{
    // Declared before the path because the constructor builds the trip in this folder, and Target
    // places the written documents beside it.
    VScratchFolder scratch;
    std::wstring trip;
    std::vector<double> coordinates;
    std::vector<double> gpsLatitude;
    std::vector<double> gpsLongitude;
    std::vector<double> gpsAltitude;
    std::vector<double> gyroLatitude;
    std::vector<double> gyroLongitude;
    // Frames of the GPX waypoints (switches, then kilometre changes) and of the written track
    // points of the default 5 m step.
    std::vector<std::size_t> switchFrames;
    std::vector<std::size_t> kmFrames;
    std::vector<std::size_t> trackFrames;
    // Frames of the start and end of the exported incidents, and the first frame of the axis.
    std::vector<std::pair<std::size_t, std::size_t>> incidentFrames;
    std::size_t firstPoint = 0;

    // Writes the trip, stores the oversteps, then opens the result and copies its values into the
    // vectors. The order matters: the data set loads the oversteps as a channel, so they must be
    // stored before it is opened.
    VExportTrip()
    {
        VSyntheticTripSpec spec;
        // The switch frames below are found by dividing a coordinate by the frame step with no
        // offset, which holds only for a trip that starts at 0.
        spec.startCoordinate = 0;
        spec.length = LENGTH;
        spec.noiseScale = 0;
        spec.codes = {ABS_COORD, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, LATITUDE, LONGITUDE};
        spec.aprinfoBlocks = {10};
        for (int i = 0; i < SWITCHES; ++i)
            spec.switchPoints.push_back(250 + 500.0 * i);
        trip = FromFsPath(scratch / "bench.t6f");
        WriteSyntheticTrip(trip, spec);
        std::vector<VStoredOverstepSpec> oversteps(OVERSTEPS);
        for (int i = 0; i < OVERSTEPS; ++i)
        {
            VStoredOverstepSpec& overstep = oversteps[i];
            // Every fifth of a type the document leaves out.
            overstep.type = i % 5 == 4 ? 23 : KspdCodes()[i % KspdCodes().size()].code;
            // Overstep 3 lies at 175 m and runs from 173 to 177 m. The 4 m length puts its start
            // and end on different frames, which the baseline needs to tell the two apart.
            overstep.coordinate = 25 + 50.0 * i;
            overstep.start = overstep.coordinate - 2;
            overstep.end = overstep.coordinate + 2;
        }
        SaveStoredOversteps(trip, MakeStoredOverstepList(oversteps));

        VDataSet dataSet;
        if (!dataSet.Open(VFileName(trip), 1))
            throw std::runtime_error("the benchmark trip does not open");
        // Every channel read below must load; otherwise the constructor throws and no benchmark
        // runs on a partial trip.
        for (const std::int32_t code : {ABS_COORD, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, LATITUDE, LONGITUDE, OVRS3})
            if (!dataSet.Load(code))
                throw std::runtime_error("the benchmark trip lacks a channel");
        // Latitudes and longitudes come from the trip in radians and are kept in degrees, as the
        // documents write them; the altitude is copied without conversion.
        const double degrees = 180 / std::numbers::pi;
        const std::size_t frames = dataSet.GetAbsCoord().GetCount();
        for (std::size_t i = 0; i < frames; ++i)
        {
            // The data set ends with the constructor, so the values are copied out; the baselines
            // then work from memory and never touch the trip file.
            coordinates.push_back(dataSet.GetAbsCoord().GetItem(i));
            gpsLatitude.push_back(dataSet.GetDoubleParameter(GPS_LATITUDE).GetItem(i) * degrees);
            gpsLongitude.push_back(dataSet.GetDoubleParameter(GPS_LONGITUDE).GetItem(i) * degrees);
            gpsAltitude.push_back(dataSet.GetDoubleParameter(GPS_ALTITUDE).GetItem(i));
            gyroLatitude.push_back(dataSet.GetParameter(LATITUDE).GetItem(i) * degrees);
            gyroLongitude.push_back(dataSet.GetParameter(LONGITUDE).GetItem(i) * degrees);
        }
        // With a frame every 0.25 m the first switch, at 250 m, falls on frame 1000.
        for (int i = 0; i < SWITCHES; ++i)
            switchFrames.push_back(static_cast<std::size_t>((250 + 500.0 * i) / syntheticFrameStep));
        // A frame counts when its whole kilometre differs from that of the frame before, as from
        // 999.75 to 1000 m. The loop starts at 1 because frame 0 has nothing before it.
        for (std::size_t i = 1; i < frames; ++i)
            if (std::floor(coordinates[i] / 1000) != std::floor(coordinates[i - 1] / 1000))
                kmFrames.push_back(i);
        // The distance runs from the last point kept and must exceed 5 m, not equal it. At 0.25 m
        // a frame the points fall at 0, 5.25 and 10.5 m, every 21st frame.
        double last = 0;
        for (std::size_t i = 0; i < frames; ++i)
            if (i == 0 || std::fabs(coordinates[i] - last) > 5)
            {
                trackFrames.push_back(i);
                last = coordinates[i];
            }
        // The latitude changes at every frame: the axis begins after the 101st change.
        firstPoint = 102;
        // Keeps the oversteps that are not excluded, have a code of the document and lie beyond
        // frame 101. That frame is at 25.25 m, so the first overstep, at 25 m, drops out.
        for (const auto& overstep : dataSet.GetOverstepAnalysis().GetVisible())
            if (!overstep->IsExcluded() && IsKspdCode(overstep->GetCode()) && overstep->GetAbsCoord() > coordinates[101])
                incidentFrames.emplace_back(dataSet.GetAbsCoord().FindIndex(overstep->GetStart(), true),
                                            dataSet.GetAbsCoord().FindIndex(overstep->GetEnd(), true));
    }

    std::string Target(const char* name) const { return (scratch / name).string(); }
};

VExportTrip& Trip()
{
    // One trip serves both benchmarks. It is built by whichever runs first, before its timed loop,
    // and its folder stays until the program exits.
    static VExportTrip trip;
    return trip;
}

// Shortest times in seconds. The starting maximum lets the first measurement replace it and tells
// main that a benchmark did not run, for example when a filter left it out.
struct VBest
{
    double gpx = std::numeric_limits<double>::max();
    double gpxBaseline = std::numeric_limits<double>::max();
    double kspd = std::numeric_limits<double>::max();
    double kspdBaseline = std::numeric_limits<double>::max();
};

VBest& Best()
{
    static VBest best;
    return best;
}

// Runs the work once and lowers best if this run was shorter. The time is taken after run returns,
// so whatever the work does to close its file counts.
template <class Run>
void Measure(double& best, Run run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// The writer's functions return the number of bytes written, which may be 0, or -1 on failure, so
// only a negative result is an error.
void Check(int result)
{
    if (result < 0)
        throw std::runtime_error("libxml2's writer failed");
}

// Opens an uncompressed, indented UTF-8 document and writes its declaration. The caller owns the
// writer and must pass it to Close, which finishes and frees it.
xmlTextWriterPtr NewWriter(const std::string& path)
{
    xmlTextWriterPtr writer = xmlNewTextWriterFilename(path.c_str(), 0);
    if (!writer)
        throw std::runtime_error("libxml2's writer does not open the file");
    Check(xmlTextWriterSetIndent(writer, 1));
    Check(xmlTextWriterSetIndentString(writer, BAD_CAST "  "));
    Check(xmlTextWriterStartDocument(writer, nullptr, "UTF-8", nullptr));
    return writer;
}

// Ending the document also ends every element still open, so callers may leave the outer ones to
// it. Freeing the writer closes the file, and this happens inside the measured time.
void Close(xmlTextWriterPtr writer)
{
    Check(xmlTextWriterEndDocument(writer));
    xmlFreeTextWriter(writer);
}

// The writer escapes the text, so callers pass it plain; it must be UTF-8.
void Element(xmlTextWriterPtr writer, const char* name, const char* text)
{
    Check(xmlTextWriterWriteElement(writer, BAD_CAST name, BAD_CAST text));
}

// Leaves the element open so that the caller can add children such as a name, and the caller must
// end it. Attributes can be written only before the first child.
void GpxPoint(xmlTextWriterPtr writer, const char* name, double latitude, double longitude)
{
    Check(xmlTextWriterStartElement(writer, BAD_CAST name));
    Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "lat", "%.6f", latitude));
    Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "lon", "%.6f", longitude));
}

// Writes the waypoints of the switches, then those of the kilometres, then three tracks. The
// numbers of wpt, trkpt and trk elements must equal those of the export, or SameCounts rejects the
// pair after the loop.
void WriteGpxBaseline(const VExportTrip& trip, const std::string& path)
{
    xmlTextWriterPtr writer = NewWriter(path);
    Check(xmlTextWriterStartElement(writer, BAD_CAST "gpx"));
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "xmlns", BAD_CAST "http://www.topografix.com/GPX/1/1"));
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "version", BAD_CAST "1.1"));
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "creator", BAD_CAST GPX_CREATOR));
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "xmlns:xsi", BAD_CAST "http://www.w3.org/2001/XMLSchema-instance"));
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "xsi:schemaLocation",
                                      BAD_CAST "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
    Check(xmlTextWriterStartElement(writer, BAD_CAST "metadata"));
    Element(writer, "time", "2024-05-14T10:00:00+03:00");
    Check(xmlTextWriterEndElement(writer));
    for (std::size_t k = 0; k < trip.switchFrames.size(); ++k)
    {
        const std::size_t i = trip.switchFrames[k];
        GpxPoint(writer, "wpt", trip.gpsLatitude[i], trip.gpsLongitude[i]);
        Element(writer, "name", std::to_string(k + 1).c_str());
        Check(xmlTextWriterEndElement(writer));
    }
    for (const std::size_t i : trip.kmFrames)
    {
        GpxPoint(writer, "wpt", trip.gpsLatitude[i], trip.gpsLongitude[i]);
        // Kilometres are numbered from 1: the change at 12,000 m gives 12 + 1 and is named "13
        // km".
        Element(writer, "name", (std::to_string(static_cast<long>(trip.coordinates[i] / 1000) + 1) + " km").c_str());
        Check(xmlTextWriterEndElement(writer));
    }
    // Ends the segment and the track itself, so calls can follow one another directly under the
    // root.
    const auto track = [&](const char* name, const std::vector<double>& latitude, const std::vector<double>& longitude,
                           const std::vector<std::size_t>& frames) {
        Check(xmlTextWriterStartElement(writer, BAD_CAST "trk"));
        Element(writer, "name", name);
        Check(xmlTextWriterStartElement(writer, BAD_CAST "trkseg"));
        for (const std::size_t i : frames)
        {
            GpxPoint(writer, "trkpt", latitude[i], longitude[i]);
            Check(xmlTextWriterEndElement(writer));
        }
        Check(xmlTextWriterEndElement(writer));
        Check(xmlTextWriterEndElement(writer));
    };
    // A track without points still writes its trk element, which the comparison of the trk counts
    // needs.
    track("APR", {}, {}, {});
    track("GPS", trip.gpsLatitude, trip.gpsLongitude, trip.trackFrames);
    track("GYRO", trip.gyroLatitude, trip.gyroLongitude, trip.trackFrames);
    Close(writer);
}

// Latitude goes into y and longitude into x, both in degrees with ten decimals. The element is
// complete on return, unlike that of GpxPoint.
void KspdPoint(xmlTextWriterPtr writer, const VExportTrip& trip, std::size_t i)
{
    Check(xmlTextWriterStartElement(writer, BAD_CAST "Point"));
    Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "y", "%.10f", trip.gpsLatitude[i]));
    Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "x", "%.10f", trip.gpsLongitude[i]));
    Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "z", "%.10f", trip.gpsAltitude[i]));
    Check(xmlTextWriterEndElement(writer));
}

void WriteKspdBaseline(const VExportTrip& trip, const std::string& path)
{
    xmlTextWriterPtr writer = NewWriter(path);
    // These two helpers must stay paired by hand: an end closes whichever element was opened last,
    // and one too many or too few moves all that follows to another level.
    const auto start = [&](const char* name) { Check(xmlTextWriterStartElement(writer, BAD_CAST name)); };
    const auto end = [&] { Check(xmlTextWriterEndElement(writer)); };
    start("Root");
    start("Title");
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "creationDate", BAD_CAST "29.12.2026 15:04:05"));
    Element(writer, "FormatVersion", "4.2");
    Element(writer, "Software", "1.0.0.1");
    start("Author");
    Element(writer, "Organization", WStringToUtf8(KSPD_ORGANIZATION).c_str());
    end();
    end();
    start("WagonSurvey");
    start("RegistrationData");
    for (const char* name : {"WagonType", "WagonNum", "DateStart", "CoordSystem", "StartSurvey", "EndSurvey"})
        Element(writer, name, "02");
    end();
    start("TracksInfrastructure");
    start("Track");
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "DirCode", BAD_CAST "12345"));
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST "TrackNum", BAD_CAST "1"));
    start("Geometry");
    start("Coordinates");
    start("Line");
    // The axis leaves out the frames before firstPoint, so the number of its points depends on
    // that value and on the length of the trip.
    for (std::size_t i = trip.firstPoint; i < trip.coordinates.size(); ++i)
        KspdPoint(writer, trip, i);
    // Closes Line, Coordinates, Geometry, Track and TracksInfrastructure, which leaves WagonSurvey
    // open to take the incidents.
    for (int k = 0; k < 5; ++k)
        end();
    start("Incidents");
    for (const auto& [first, last] : trip.incidentFrames)
    {
        start("Incident");
        start("Failure");
        for (const char* name : {"Code", "Description", "Deviation", "Length", "Degree"})
            Element(writer, name, "Уширение колеи");
        end();
        start("Geometry");
        for (const std::size_t i : {first, last})
        {
            // The end is recognized by its frame differing from the first, so the two frames of an
            // incident must not be equal.
            start(i == first ? "StartCoord" : "EndCoord");
            // The kilometre is numbered from 1 and the metre counts from its beginning: 12,173 m
            // becomes km 13, metre 173.
            Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "km", "%d", static_cast<int>(trip.coordinates[i] / 1000) + 1));
            Check(xmlTextWriterWriteFormatAttribute(writer, BAD_CAST "metre", "%.0f", std::fmod(trip.coordinates[i], 1000)));
            KspdPoint(writer, trip, i);
            end();
        }
        // The two ends close Geometry and Incident; Incidents stays open for the next one, and
        // Close ends it together with WagonSurvey and Root.
        end();
        end();
    }
    Close(writer);
}

// Whether the two files hold as many of each element.
bool SameCounts(const std::string& a, const std::string& b, std::initializer_list<const char*> elements)
{
    // Counts plain text matches without parsing, so the pattern must include enough of the tag to
    // exclude longer names.
    const auto count = [](const std::string& text, const std::string& element) {
        std::size_t n = 0;
        for (std::size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1))
            ++n;
        return n;
    };
    // An element found in neither file also fails, so two empty documents do not count as equal.
    for (const char* element : elements)
        if (count(a, element) != count(b, element) || count(a, element) == 0)
            return false;
    return true;
}

void BM_GpxExport(benchmark::State& state)
{
    const VExportTrip& trip = Trip();
    const std::string baseline = trip.Target("baseline.gpx");
    const std::wstring target = Utf8ToWString(trip.Target("export.gpx"));
    for (auto _ : state)
    {
        // The export and its baseline run one after the other in the same iteration, so both meet
        // similar conditions. A non-empty result is the export's error and marks the benchmark as
        // failed.
        Measure(Best().gpx, [&] {
            if (!ExportGpx(VFileName(trip.trip), target, nullptr).empty())
                state.SkipWithError("the GPX export failed");
        });
        Measure(Best().gpxBaseline, [&] { WriteGpxBaseline(trip, baseline); });
    }
    // Runs once after the loop, outside the times, on the files of the last iteration, since each
    // iteration writes to the same two paths. The closing bracket in "<trk>" keeps trkseg and
    // trkpt out of that count.
    if (!SameCounts(ReadBytes(target), ReadBytes(Utf8ToWString(baseline)), {"<wpt ", "<trkpt ", "<trk>"}))
        state.SkipWithError("the export and its baseline differ");
}

void BM_KspdExport(benchmark::State& state)
{
    const VExportTrip& trip = Trip();
    const std::string baseline = trip.Target("baseline.xml");
    const std::wstring target = Utf8ToWString(trip.Target("export.xml"));
    VQuietProgress progress;
    for (auto _ : state)
    {
        Measure(Best().kspd, [&] {
            if (!ExportKspd(VFileName(trip.trip), target, progress).empty())
                state.SkipWithError("the export failed");
        });
        Measure(Best().kspdBaseline, [&] { WriteKspdBaseline(trip, baseline); });
    }
    // The bracket in "<Incident>" keeps the enclosing Incidents out of the count, while the
    // patterns ending in a space match tags that carry attributes.
    if (!SameCounts(ReadBytes(target), ReadBytes(Utf8ToWString(baseline)), {"<Point ", "<Incident>", "<StartCoord "}))
        state.SkipWithError("the export and its baseline differ");
}

// The time the library reports covers the whole loop body, export and baseline together; the
// separate times and their ratio come only from Best through main.
BENCHMARK(BM_GpxExport)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KspdExport)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The program has its own main because the summary can be printed only after the benchmarks have
// filled Best.
int main(int argc, char** argv)
{
    // Declared first and held until main returns, so the options are in place while the trip is
    // built and the exports run.
    const VLoadedOptions options;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VBest& best = Best();
    // Prints nothing for a pair in which either time is still the starting maximum. Times of 0.9
    // and 0.6 s would print as 900 ms, 600 ms and a ratio of 1.5.
    const auto report = [](const char* name, double export_, double baseline) {
        if (export_ < std::numeric_limits<double>::max() && baseline < std::numeric_limits<double>::max())
            std::cout << name << ": best export " << export_ * 1000 << " ms, the writer alone " << baseline * 1000
                      << " ms (ratio " << export_ / baseline << ")\n";
    };
    report("GPX", best.gpx, best.gpxBaseline);
    report("КСПД", best.kspd, best.kspdBaseline);
    return 0;
}
