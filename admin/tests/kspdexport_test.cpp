/*
 * Exports synthetic trips as KSPD documents and compares the XML, flattened to one text line per
 * element, with expected lines. The fixture writes a trip with optional oversteps, opens it, makes
 * the document at a fixed time, saves it and has a Python script read it back; the tests then cut
 * the parts they need from those lines. Expected points and texts are worked out from the same
 * trip file, so they follow its data. The last tests run the command with a replaced file chooser
 * and check the table of codes.
 */
#include "admin/kspdexport.h"

#include "admin/kspdcodes.h"
#include "baselib/core/version.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The macro has to be a string literal, because it is joined to the rest of the path at compile
// time.
const std::string READER = SLEDIX_SOURCE_DIR "/admin/tests/data/kspdreadback.py";

// Coordinates are compared as text, so the expected values need the same ten decimals as the
// document: 55.5 becomes 55.5000000000. snprintf does not write past the buffer and ends the text
// with a null.
std::string Fixed10(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10f", value);
    return buffer;
}

class KspdExportTest : public VTestFolder
{
protected:
    VLoadedOptions loaded;
    // Handed to the direct calls of MakeKspdDocument and ExportKspd; the command test uses
    // recording windows instead.
    VRecordingProgress progress;

    // 2026-12-29 15:04:05, the moment the tests export at.
    static VTime Now()
    {
        // A fixed moment makes creationDate comparable as text: 29.12.2026 15:04:05.
        VTime now;
        now.year = 2026;
        now.month = 12;
        now.day = 29;
        now.hour = 15;
        now.minute = 4;
        now.second = 5;
        return now;
    }

    // A ride from km 11 m 500 (absolute 10500) of the stored 1000 m kilometres, with the
    // receiver's fix after 10 m: its latitude changes first at frame 40 and then at every frame,
    // so the 101st change is at frame 140 (absolute 10535).
    static VSyntheticTripSpec Spec(double length = 100)
    {
        // Frames lie 0.25 m apart, so frame n is at 10500 + n / 4 and a length of 35 gives 140
        // frames. The frame numbers and counts in the tests rest on this spacing, on the start and
        // on the fix distance; changing one of them shifts them all.
        VSyntheticTripSpec spec;
        spec.startCoordinate = 10500;
        spec.length = length;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        spec.gpsFixAfter = 10;
        // Altitude has to stay last: the test of a trip without GNSS removes it with pop_back().
        for (const std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
            spec.codes.push_back(code);
        return spec;
    }

    std::wstring Trip(const std::string& name, const VSyntheticTripSpec& spec,
                      const std::vector<VStoredOverstepSpec>& oversteps = {})
    {
        const std::wstring path = Path(name);
        // The trip is written first and the oversteps are then stored for the same path. With an
        // empty list nothing is stored.
        WriteSyntheticTrip(path, spec);
        if (!oversteps.empty())
            SaveStoredOversteps(path, MakeStoredOverstepList(oversteps));
        return path;
    }

    // The elements as xml.etree reads them: nesting, tag, attributes in order, "|" and the text.
    std::vector<std::string> Export(const std::wstring& trip)
    {
        const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_TRUE(dataSet->Open(VFileName(trip), 1));
        return Export(*dataSet);
    }

    std::vector<std::string> Export(VDataSet& dataSet)
    {
        // Taking an open data set lets a test change it in memory first, for example its kilometre
        // list, and export the changed state. The overload for a path always starts from the file.
        const VKspdDocument document = MakeKspdDocument(dataSet, Now(), progress);
        EXPECT_EQ(document.error, L"");
        const std::wstring target = Path("out.xml");
        WriteBytes(target, document.bytes);
        // The script prints elements in document order, two spaces for each level. An element
        // without text ends in a bare "|".
        std::istringstream text(RunProgram({"/usr/bin/python3", READER, WStringToUtf8(target)}));
        std::vector<std::string> lines;
        // getline drops the line breaks and gives no empty line after the last one.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // The point line of a frame of the trip at the nesting.
    static std::string PointOf(const std::wstring& trip, std::size_t frame, std::size_t depth)
    {
        // A data set of its own is opened here, so the expected point comes from the trip file
        // even when the test has changed the exported data set. The frame must exist in the trip.
        VDataSet dataSet;
        EXPECT_TRUE(dataSet.Open(VFileName(trip), 1));
        for (const std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
            EXPECT_TRUE(dataSet.Load(code));
        // The trip holds latitude and longitude in radians and the document gives degrees; the
        // altitude is taken over unchanged.
        const double degrees = 180 / std::numbers::pi;
        // The depth is 7 for a point under Line and 6 for a point under StartCoord or EndCoord.
        return std::string(2 * depth, ' ') + "Point y=" +
               Fixed10(dataSet.GetDoubleParameter(GPS_LATITUDE).GetItem(frame) * degrees) +
               " x=" + Fixed10(dataSet.GetDoubleParameter(GPS_LONGITUDE).GetItem(frame) * degrees) +
               " z=" + Fixed10(dataSet.GetDoubleParameter(GPS_ALTITUDE).GetItem(frame)) + "|";
    }

    static std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                            const std::string& last)
    {
        // Both border lines are left out. Without the first one the result is empty; without the
        // last one it runs to the end. A last line that comes before the first also ends the
        // search, again with an empty result.
        std::vector<std::string> part;
        bool inside = false;
        for (const std::string& line : lines)
        {
            if (line == first)
                inside = true;
            else if (line == last)
                break;
            else if (inside)
                part.push_back(line);
        }
        return part;
    }

    static std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& start)
    {
        // The start includes the indentation, so only elements of that level are found, and the
        // order of the document is kept.
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                found.push_back(line);
        return found;
    }
};

TEST_F(KspdExportTest, TheHeaderFollowsTheElementTable)
{
    // 25 m are 100 frames. The latitude changes from frame 40 on, at most 60 times, so Line stays
    // empty, and without oversteps so does Incidents.
    const std::wstring trip = Trip("head.t6f", Spec(25));
    const std::vector<std::string> lines = Export(trip);
    // The whole document is compared, so an element added, dropped or moved fails the test. The
    // version is asked for at run time, which keeps the expectation valid when it changes.
    EXPECT_THAT(lines, ElementsAreArray(std::vector<std::string>{
                           "Root|",
                           "  Title creationDate=29.12.2026 15:04:05|",
                           "    FormatVersion|4.2",
                           "    Software|" + GetVersionWithBuildNarrow(),
                           "    Author|",
                           "      Organization|ЗАО ЛАД МИРАЛЕКС",
                           "  WagonSurvey|",
                           "    RegistrationData|",
                           "      WagonType|02",
                           "      WagonNum|ВИК-01",
                           "      DateStart|14.05.2024 10:00:00",
                           "      CoordSystem|ПМСК",
                           "      StartSurvey|",
                           "      EndSurvey|",
                           "    TracksInfrastructure|",
                           "      Track DirCode=12345 TrackNum=1|",
                           "        Geometry|",
                           "          Coordinates|",
                           "            Line|",
                           "    Incidents|",
                       }));
    // The version carries its build.
    EXPECT_NE(GetVersionWithBuildNarrow().find('.'), std::string::npos);
}

// The bytes, not only what a parser makes of them: the texts are characters of the declared UTF-8.
TEST_F(KspdExportTest, TheFileHoldsItsTextsAsUtf8Characters)
{
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(Trip("utf8.t6f", Spec(25))), 1));
    const VKspdDocument document = MakeKspdDocument(dataSet, Now(), progress);
    ASSERT_EQ(document.error, L"");
    // Position 0 means that the declaration opens the file, with no byte order mark before it.
    EXPECT_EQ(document.bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    for (const char* text : {"<CoordSystem>ПМСК</CoordSystem>", "<WagonNum>ВИК-01</WagonNum>"})
        EXPECT_NE(document.bytes.find(text), std::string::npos) << text;
    // A parser turns a numeric character reference into the same character, so the lines from the
    // reader could not show the difference.
    EXPECT_EQ(document.bytes.find("&#"), std::string::npos);
}

// A way code of the trip header holding a control character: the document still parses, the
// character replaced by U+FFFD.
TEST_F(KspdExportTest, AControlCharacterOfTheHeaderIsReplaced)
{
    VSyntheticTripSpec spec = Spec(25);
    // The literal is split because a hex escape takes all the hex digits that follow: "\x012"
    // would be the single character 0x12, not 0x01 and a 2.
    spec.header.wayCode = "1\x01"
                          "2";
    const std::vector<std::string> lines = Export(Trip("control.t6f", spec));
    // EF BF BD is U+FFFD in UTF-8. This literal is split for the same reason, since the 2 would
    // otherwise join the last escape.
    EXPECT_THAT(Matching(lines, "      Track "), ElementsAre("      Track DirCode=12345 TrackNum=1\xEF\xBF\xBD"
                                                            "2|"));
}

TEST_F(KspdExportTest, TheLineBeginsAfterTheHundredAndFirstChangeOfLatitude)
{
    // 140 frames: 100 changes (frames 40 to 139); 142 frames: the 101st at 140, a point at 141.
    const std::wstring hundred = Trip("hundred.t6f", Spec(35));
    EXPECT_THAT(Between(Export(hundred), "            Line|", "    Incidents|"), IsEmpty());
    const std::wstring more = Trip("more.t6f", Spec(35.5));
    // The 142 frames end at index 141. Frame 140, where the change itself falls, gives no point
    // yet.
    EXPECT_THAT(Between(Export(more), "            Line|", "    Incidents|"), ElementsAre(PointOf(more, 141, 7)));
    // Every frame after it, changed or not.
    const std::wstring longer = Trip("longer.t6f", Spec(50));
    const std::vector<std::string> points = Between(Export(longer), "            Line|", "    Incidents|");
    // Frames 141 to 199 of 200, both included.
    ASSERT_EQ(points.size(), 59u);
    EXPECT_EQ(points.front(), PointOf(longer, 141, 7));
    EXPECT_EQ(points.back(), PointOf(longer, 199, 7));
}

TEST_F(KspdExportTest, OnlyTheExchangedKindsBeyondTheSettlingAreIncidents)
{
    std::vector<VStoredOverstepSpec> oversteps;
    // Each overstep reaches 1 m to either side of its centre. A text for the exclusion makes it an
    // excluded one.
    const auto add = [&](std::uint32_t type, double centre, const std::wstring& exclusion = L"") {
        VStoredOverstepSpec spec;
        spec.type = type;
        spec.coordinate = centre;
        spec.start = centre - 1;
        spec.end = centre + 1;
        spec.exclusion = exclusion;
        oversteps.push_back(spec);
    };
    // At the last counted change (10535): out; one metre on: in; excluded: out.
    add(1, 10535);
    add(2, 10540);
    add(3, 10541, L"Исключено оператором");
    for (const std::uint32_t outside : {23u, 41u, 93u, 1000u, 1078u})
        add(outside, 10560);
    // One overstep for each row of the table, all at the same place well beyond the settling.
    for (const VKspdCode& code : KspdCodes())
        add(code.code, 10570);
    const std::wstring trip = Trip("incidents.t6f", Spec(100), oversteps);
    const std::vector<std::string> lines = Export(trip);
    const std::vector<std::string> incidents = Matching(lines, "      Incident|");
    // The 50 codes of the table and the overstep of type 2 at 10540. A row given twice in the
    // table would add one more.
    EXPECT_EQ(incidents.size(), 51u);

    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    ASSERT_TRUE(dataSet.Load(OVRS3));
    std::vector<std::string> expected;
    // Repeats the selection expected of the export. The comparison is strict, which leaves out the
    // overstep at exactly 10535.
    for (const auto& overstep : dataSet.GetOverstepAnalysis().GetVisible())
        if (!overstep->IsExcluded() && IsKspdCode(overstep->GetCode()) && overstep->GetAbsCoordExact() > 10535)
            expected.push_back("          Description|" + WStringToUtf8(overstep->GetFullTypeText()));
    // Guards the comparison that follows: if the stored oversteps did not load, two empty lists
    // would agree.
    ASSERT_EQ(expected.size(), 51u);
    EXPECT_THAT(Matching(lines, "          Description|"), ElementsAreArray(expected));

    // The first incident whole: the overstep of type 2 from 10539 to 10541.
    const std::vector<std::string> first = Between(lines, "    Incidents|", "      Incident|");
    // Nothing stands between the two lines, so the first incident follows its parent directly.
    EXPECT_THAT(first, IsEmpty());
    std::vector<std::string> incident;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "      Incident|")
        {
            // Takes 13 lines: the 11 of the first incident and the first two of the next, which
            // show that nothing more belongs to it. The 51 incidents counted above make sure there
            // are enough lines.
            incident.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            lines.begin() + static_cast<std::ptrdiff_t>(i) + 14);
            break;
        }
    // Type 2 occurs twice, at 10540 and at 10570; find_if takes the first in the visible list. The
    // result is used without a test for end(), which the count of 51 above allows.
    const auto& two = *std::find_if(dataSet.GetOverstepAnalysis().GetVisible().begin(),
                                    dataSet.GetOverstepAnalysis().GetVisible().end(),
                                    [](const auto& o) { return o->GetCode() == 2; });
    // The start at 10539 is 39 m into the trip, frame 39 * 4 = 156, and the end at 10541 is frame
    // 164. Kilometre 11 begins at 10000, which gives the metres 539 and 541.
    EXPECT_THAT(incident, ElementsAreArray(std::vector<std::string>{
                              "        Failure|",
                              "          Code|",
                              "          Description|" + WStringToUtf8(two->GetFullTypeText()),
                              "          Deviation|" + WStringToUtf8(two->GetValueText()),
                              "          Length|" + WStringToUtf8(two->GetLengthText()),
                              "          Degree|" + WStringToUtf8(two->GetDegreeText()),
                              "        Geometry|",
                              "          StartCoord km=11 metre=539|",
                              PointOf(trip, 156, 6),
                              "          EndCoord km=11 metre=541|",
                              PointOf(trip, 164, 6),
                              "      Incident|",
                              "        Failure|",
                          }));
}

TEST_F(KspdExportTest, TheEndsTakeTheWayCoordinatesAndTheNearestFrames)
{
    std::vector<VStoredOverstepSpec> oversteps(3);
    oversteps[0].type = 1;
    oversteps[0].coordinate = 10999;
    oversteps[0].start = 10998;
    oversteps[0].end = 11000;
    // Beyond the trip's end (10999.75) and before its start (10500).
    oversteps[1].type = 1;
    oversteps[1].coordinate = 11001;
    oversteps[1].start = 11001;
    oversteps[1].end = 11002;
    // Stored last but lying first on the way, so it also shows that incidents come in order of
    // their coordinate.
    oversteps[2].type = 4;
    oversteps[2].coordinate = 10600;
    oversteps[2].start = 10400;
    oversteps[2].end = 10601;
    const std::wstring trip = Trip("ends.t6f", Spec(500), oversteps);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    ASSERT_TRUE(dataSet.Load(APRINFO));
    // Kilometres 0.4 m off the whole metres: 11000 is metre 999.6 of km 11, which rounds to 1000
    // within the same km.
    dataSet.GetAprinfo().SetKmList({VAprinfoKmRecord(11, 10000.4, 11000.4), VAprinfoKmRecord(12, 11000.4, 12000.4)});
    // The new kilometres exist only in this loaded data set, so it has to be exported itself; an
    // export by path would read the stored ones.
    const std::vector<std::string> lines = Export(dataSet);
    std::vector<std::string> ends;
    // The text fits both StartCoord and EndCoord, and the line after each of them is its point.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("Coord km=") != std::string::npos)
        {
            ends.push_back(lines[i]);
            ends.push_back(lines[i + 1]);
        }
    // Metres count from the shifted kilometre starts: 10601 - 10000.4 = 600.6 gives 601, and 11001
    // - 11000.4 = 0.6 gives metre 1 of km 12. Positions off the trip take its nearest end, so
    // 10400 gives frame 0 and those from 11000 on give the last frame, 1999.
    EXPECT_THAT(ends, ElementsAreArray(std::vector<std::string>{
                          "          StartCoord km=11 metre=400|",   PointOf(trip, 0, 6),
                          "          EndCoord km=11 metre=601|",     PointOf(trip, 404, 6),
                          "          StartCoord km=11 metre=998|",   PointOf(trip, 1992, 6),
                          "          EndCoord km=11 metre=1000|",    PointOf(trip, 1999, 6),
                          "          StartCoord km=12 metre=1|",     PointOf(trip, 1999, 6),
                          "          EndCoord km=12 metre=2|",       PointOf(trip, 1999, 6),
                      }));
}

TEST_F(KspdExportTest, WithoutAprioriKilometresTheThousandsGiveTheKilometre)
{
    std::vector<VStoredOverstepSpec> oversteps(1);
    oversteps[0].type = 1;
    oversteps[0].coordinate = 10560;
    oversteps[0].start = 10559.5;
    oversteps[0].end = 10562;
    const std::wstring trip = Trip("plain.t6f", Spec(100), oversteps);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    ASSERT_TRUE(dataSet.Load(APRINFO));
    // The stored kilometres would make this km 11, as in the tests above. With the list emptied,
    // the thousands of the coordinate are used as they are: 10559.5 gives km 10 and 559.5 m,
    // written as 560.
    dataSet.GetAprinfo().SetKmList({});
    const std::vector<std::string> lines = Export(dataSet);
    EXPECT_THAT(Matching(lines, "          StartCoord"), ElementsAre("          StartCoord km=10 metre=560|"));
    EXPECT_THAT(Matching(lines, "          EndCoord"), ElementsAre("          EndCoord km=10 metre=562|"));
}

TEST_F(KspdExportTest, ATripWithoutGnssForEveryFrameGetsNoDocument)
{
    VSyntheticTripSpec spec = Spec(25);
    // Drops the altitude, the last code Spec adds.
    spec.codes.pop_back();
    const std::wstring noAltitude = Trip("noaltitude.t6f", spec);
    const std::wstring target = Path("none.xml");
    EXPECT_EQ(ExportKspd(VFileName(noAltitude), target, progress),
              L"В файле " + noAltitude + L" нет координат GNSS для каждого кадра");
    // Fewer receiver values than frames.
    const std::wstring shorter = Trip("short.t6f", Spec(25));
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(shorter), 1));
    ASSERT_TRUE(dataSet.Load(GPS_LONGITUDE));
    // One value fewer than the 100 frames of 25 m. The parameter is there but does not cover every
    // frame, and the error is the same as for a missing one.
    dataSet.GetDoubleParameter(GPS_LONGITUDE).Create(99, 0, 0.0);
    const VKspdDocument document = MakeKspdDocument(dataSet, Now(), progress);
    EXPECT_EQ(document.error, L"В файле " + shorter + L" нет координат GNSS для каждого кадра");
    // With an error there are no bytes, so a caller has no partial document to write.
    EXPECT_THAT(document.bytes, IsEmpty());
    const std::wstring broken = Path("broken.t6f");
    WriteBytes(broken, "not a trip");
    EXPECT_EQ(ExportKspd(VFileName(broken), target, progress), L"Не удалось открыть файл " + broken);
    // Covers both ExportKspd calls above: neither may create the target when it fails.
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(target)));
}

TEST_F(KspdExportTest, TheCommandWritesUnderAProgressWindowWithoutCancel)
{
    VMessageBoxRecorder boxes;
    VRecordingWindows windows;
    std::vector<VFileChoice> asked;
    std::optional<VChosenFile> answer;
    // The lambda refers to asked and answer, so setting answer before a run decides the reply, and
    // an empty one is a cancelled dialog. The former chooser is kept because the lambda is of no
    // use once these locals are gone.
    const VFileChooserFunction previous = SetFileChooserFunction([&](const VFileChoice& choice) {
        asked.push_back(choice);
        return answer;
    });
    const std::wstring trip = Trip("ride.t6f", Spec(50));
    RunKspdExport(nullptr, {}, windows.Factory());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    RunKspdExport(nullptr, {VFileName(trip)}, windows.Factory());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fileName, L"ride.xml");
    EXPECT_EQ(asked[0].fileTypes, L"Файлы xml|*.xml");
    // The progress window opens only once a target is chosen, so the cancelled run has made none.
    EXPECT_THAT(windows.GetWindows(), IsEmpty());
    answer = VChosenFile{Path("ride.xml"), 0};
    RunKspdExport(nullptr, {VFileName(trip)}, windows.Factory());
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Экспорт данных в КСПД ОРС");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    // Compared in full, repeated messages included.
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Ось пути", L"Ось пути", L"Ось пути", L"Сохранение"}));
    EXPECT_TRUE(std::filesystem::exists(ToFsPath(Path("ride.xml"))));
    // Still the one box from the run without a file: success shows none.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    answer = VChosenFile{Path("missing/ride.xml"), 0};
    RunKspdExport(nullptr, {VFileName(trip)}, windows.Factory());
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось записать файл " + Path("missing/ride.xml"));
    // Later tests must not call a lambda whose captured locals no longer exist.
    SetFileChooserFunction(previous);
}

TEST(KspdCodesTest, TheTableHoldsTheFiftyCodesOnce)
{
    // A set drops repeats, so its size is the number of different codes.
    std::set<std::uint32_t> codes;
    for (const VKspdCode& code : KspdCodes())
    {
        EXPECT_TRUE(IsKspdCode(code.code)) << code.code;
        codes.insert(code.code);
    }
    EXPECT_EQ(codes.size(), 50u);
    EXPECT_EQ(KspdCodes().front().code, 1u);
    EXPECT_EQ(std::wstring(KspdCodes()[22].shortName), L"3Р");
    EXPECT_EQ(KspdCodes().back().code, 1080u);
    // 0 and 1081 lie just outside the first and last code of the table; the others are gaps
    // between them, so a plain range check would not do.
    for (const std::uint32_t outside : {0u, 23u, 36u, 41u, 52u, 60u, 73u, 88u, 91u, 93u, 1078u, 1081u})
        EXPECT_FALSE(IsKspdCode(outside)) << outside;
}

} // namespace
