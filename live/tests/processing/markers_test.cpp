/*
 * Runs frames with satellite positions, RFID tags and km-post flags through VMarkerDetector and
 * checks the events it writes into their marks, along with its log lines. Stream builds frames 1 m
 * apart from 1000 m on, and Detect feeds them to a new detector, expecting each frame to leave at
 * once. The detector depends on the current situation and on detection options, so
 * MarkerDetectorTest installs both, and a test overrides an option with a scoped one of its own.
 * The tests outside that fixture set up what they need or go without.
 */
#include "live/processing/markers.h"

#include "baselib/math/angle.h"
#include "calclib/markers/waymarker.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/uninitialised.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VEvents = std::map<std::int32_t, std::int64_t>;

// For a position south or west, negate the result as a whole: negative degrees with positive
// minutes would add up wrongly, -55 and 30 giving -54.5.
double Dms(int degrees, int minutes, double seconds)
{
    return DegreesToRadians(degrees + minutes / 60.0 + seconds / 3600.0);
}

// One arc-second in radians.
const double SECOND = DegreesToRadians(1.0 / 3600);

// The km ways of the situation fixture with one GNSS label at LABEL_COORD.
constexpr double LABEL_COORD = 2100;
// The label is kept in degrees while the frames carry radians, so a test that places a frame near
// it has to convert first.
const double LABEL_LATITUDE = 55.5;
const double LABEL_LONGITUDE = 37.25;

// Without kms the label stays but the km list is emptied, which leaves a km post with no km to be
// matched to.
VSituation WithGnssLabel(bool withKms = true)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    if (!withKms)
        aprinfo.SetKmList({});
    VAprinfoGNSSLabel label;
    label.coord = LABEL_COORD;
    label.latitude = LABEL_LATITUDE;
    label.longitude = LABEL_LONGITUDE;
    aprinfo.gnssList.Add(label);
    return VSituation(aprinfo);
}

// The frames fed one at a time; each must leave at once.
std::vector<VFramePtr> Detect(const std::vector<VFramePtr>& frames)
{
    // The detector lives for one call, so no position is remembered between calls, and whatever it
    // logs on destruction falls within the caller's log capture.
    VMarkerDetector detector;
    std::vector<VFramePtr> out;
    for (const VFramePtr& frame : frames)
    {
        detector.Put(frame);
        const std::vector<VFramePtr> ready = TakeReady<VFramePtr>(detector);
        EXPECT_EQ(ready.size(), 1u);
        out.insert(out.end(), ready.begin(), ready.end());
    }
    EXPECT_TRUE(detector.Empty());
    return out;
}

// The start at 1000 m makes the index of a frame its coordinate minus 1000: a mark at 1005 m is
// found on frame 5.
std::vector<VFramePtr> Stream(double length, std::optional<VStreamGnss> gnss, std::vector<VStreamMark> marks = {},
                              std::vector<VStreamRfid> rfid = {})
{
    VFrameStreamSpec spec;
    spec.start = 1000;
    spec.length = length;
    spec.step = 1;
    spec.channels = {};
    spec.gnss = gnss;
    spec.marks = std::move(marks);
    spec.rfidTags = std::move(rfid);
    return MakeFrameStream(spec).frames;
}

class MarkerDetectorTest : public testing::Test
{
protected:
    VScopedCurrentSituation situation{WithGnssLabel()};
    VScopedDetectOption gpsCorrection{L"COORDINATES_CORRECTION_GPS", L"Да"};
    VScopedDetectOption rfidCorrection{L"COORDINATES_CORRECTION_RFID", L"Да"};
};

} // namespace

TEST(MarkerPositionIdTest, SecondsOfBothHalves)
{
    // The id holds whole arc-seconds, latitude in the upper 32 bits and longitude in the lower;
    // 30.5 counts as 30. The half seconds keep the inputs away from a boundary that rounding in
    // radians could cross. The widening to 64 bits must come before the shift by 32.
    const std::int64_t id = GnssMarkerId(Dms(55, 30, 30.5), Dms(37, 15, 10.5));
    EXPECT_EQ(id, (std::int64_t(55 * 3600 + 30 * 60 + 30) << 32) | (37 * 3600 + 15 * 60 + 10));
    EXPECT_NE(GnssMarkerId(Dms(55, 30, 31.5), Dms(37, 15, 10.5)), id);
    // The sign does not enter the id, so a position and its negated counterpart share one.
    EXPECT_EQ(GnssMarkerId(-Dms(55, 30, 30.5), -Dms(37, 15, 10.5)), id);
}

TEST_F(MarkerDetectorTest, SatelliteMinuteChanges)
{
    struct Case
    {
        const char* name;
        double latitudePerMetre;
        double longitudePerMetre;
        // Event kinds 6 and 7 stand for a turn of the latitude and the longitude minute, and 8
        // comes with either. The zeros are overwritten with the id below.
        VEvents atChange; // at the frame of 1010 m, where the minutes turn
    };
    const Case cases[] = {
        {"latitude", 0.1 * SECOND, 0, {{6, 0}, {8, 0}}},
        {"longitude", 0, 0.1 * SECOND, {{7, 0}, {8, 0}}},
        {"both", 0.1 * SECOND, 0.1 * SECOND, {{6, 0}, {7, 0}, {8, 0}}},
    };
    for (const Case& c : cases)
    {
        // The minutes turn between 1009 m (59.95") and 1010 m (60.05").
        const VStreamGnss gnss{Dms(55, 0, 59.05), Dms(37, 0, 59.05), c.latitudePerMetre, c.longitudePerMetre};
        const std::vector<VFramePtr> frames = Detect(Stream(20, gnss));
        ASSERT_EQ(frames.size(), 20u);
        const VFramePtr& change = frames.at(10);
        ASSERT_EQ(change->coord, 1010);
        // Computed from the frame's own position, since the event has to carry the place where the
        // minute turned and not the frame before it.
        const std::int64_t id = GnssMarkerId(change->gpsLatitude.GetValue(), change->gpsLongitude.GetValue());
        VEvents expected = c.atChange;
        for (auto& [kind, value] : expected)
            value = id;
        EXPECT_EQ(change->marks.events, expected) << c.name;
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            if (k != 10)
            {
                EXPECT_TRUE(frames[k]->marks.events.empty()) << c.name << " " << k;
            }
        }
    }
}

TEST_F(MarkerDetectorTest, FirstFrameNeverGetsSatelliteMark)
{
    // The first frame of the section differs from nothing before it; a new detector starts afresh.
    const std::vector<VFramePtr> frames = Stream(2, VStreamGnss{Dms(55, 0, 59.9), 0, SECOND, 0});
    EXPECT_TRUE(Detect({frames[0]}).front()->marks.events.empty());
    EXPECT_TRUE(Detect({frames[1]}).front()->marks.events.empty());
}

TEST_F(MarkerDetectorTest, SatelliteMarksFollowTheCorrectionOption)
{
    const VScopedDetectOption off{L"COORDINATES_CORRECTION_GPS", L"Нет"};
    for (const VFramePtr& frame : Detect(Stream(20, VStreamGnss{Dms(55, 0, 59.05), 0, 0.1 * SECOND, 0})))
        EXPECT_TRUE(frame->marks.events.empty());
}

TEST_F(MarkerDetectorTest, RfidTags)
{
    struct Case
    {
        const wchar_t* correction;
        VEvents expected;
    };
    // A tag becomes event 5 with the tag's number as its value, on the frame where it was read and
    // not on the next.
    for (const Case& c : {Case{L"Да", {{5, 77}}}, Case{L"Нет", {}}})
    {
        const VScopedDetectOption option{L"COORDINATES_CORRECTION_RFID", c.correction};
        const std::vector<VFramePtr> frames = Detect(Stream(10, std::nullopt, {}, {{1004, 77}}));
        EXPECT_EQ(frames.at(4)->marks.events, c.expected) << c.correction;
        EXPECT_TRUE(frames.at(5)->marks.events.empty());
    }
}

TEST_F(MarkerDetectorTest, KmPostIdentification)
{
    const std::wstring gpsNotFound = L"Идентификация километра по GPS: координаты не найдены в базе";
    const std::wstring byCoordinate = L"Идентификация километра по координате.";
    // 1 m of latitude in radians on the earth of the distance function, near enough.
    const double metre = 1.0 / 6371000.0;
    struct Case
    {
        const wchar_t* byGps;
        const wchar_t* useGps;
        double labelDistance; // metres north of the label the frame lies
        VEvents expected;
        std::vector<std::wstring> lines;
    };
    // "Да" relies on the satellite position alone, so a label 150 m away gives no event. "авто"
    // then falls back to the coordinate, and "Нет" goes there directly. With USE_GPS off all of
    // them use the coordinate.
    const Case cases[] = {
        // The label at 2100 m is nearest the start of km 14 (2000 m).
        {L"Да", L"Да", 50, {{1, 14}}, {L"Идентификация километра по GPS: 14"}},
        {L"авто", L"Да", 50, {{1, 14}}, {L"Идентификация километра по GPS: 14"}},
        {L"Да", L"Да", 150, {}, {gpsNotFound}},
        // The frame at 1505 m: km 13 starts nearest.
        {L"авто", L"Да", 150, {{1, 13}}, {gpsNotFound, byCoordinate}},
        {L"Нет", L"Да", 50, {{1, 13}}, {byCoordinate}},
        {L"Да", L"Нет", 50, {{1, 13}}, {byCoordinate}},
        {L"авто", L"Нет", 50, {{1, 13}}, {byCoordinate}},
    };
    for (const Case& c : cases)
    {
        const VScopedDetectOption byGps{L"IDENTIFY_KM_BY_GPS", c.byGps};
        const VScopedDetectOption useGps{L"USE_GPS", c.useGps};
        // The position does not change along the stream, so no minute turns and the km event is
        // the only one that can appear, although satellite marks are switched on.
        const VStreamGnss gnss{DegreesToRadians(LABEL_LATITUDE) + c.labelDistance * metre,
                               DegreesToRadians(LABEL_LONGITUDE), 0, 0};
        const std::vector<VFramePtr> frames = Stream(10, gnss, {{1005, {6}}});
        // Opened after the frames are built, so the exact comparison of lines covers the detector
        // alone.
        const VDebugLogCapture log;
        const std::vector<VFramePtr> out = Detect(frames);
        EXPECT_EQ(out.at(5)->marks.events, c.expected) << c.byGps << c.useGps << c.labelDistance;
        EXPECT_EQ(log.Lines(), c.lines) << c.byGps << c.useGps << c.labelDistance;
        EXPECT_TRUE(out.at(4)->marks.events.empty());
    }
}

TEST(MarkerDetectorKmTest, NoKmRecordGivesNoKmZero)
{
    // Outside the fixture, because this test needs a situation without kms. The post must then get
    // no event at all, not one for km 0.
    const VScopedCurrentSituation situation{WithGnssLabel(false)};
    const VScopedDetectOption byGps{L"IDENTIFY_KM_BY_GPS", L"Нет"};
    const VDebugLogCapture log;
    const std::vector<VFramePtr> out = Detect(Stream(10, std::nullopt, {{1005, {6}}}));
    EXPECT_TRUE(out.at(5)->marks.events.empty());
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Идентификация километра по координате: километр не найден, отметка не поставлена."));
}

TEST(MarkerDetectorKmTest, UninstalledSituationFailsTheKmPostFrame)
{
    // The very first frame carries the km-post flag, so handling it needs the situation, which
    // nothing has installed here.
    const std::vector<VFramePtr> frames = Stream(2, std::nullopt, {{1000, {6}}});
    ExpectNotInitialised("VSituation", [&] {
        VMarkerDetector detector;
        detector.Put(frames[0]);
        TakeReady<VFramePtr>(detector);
    });
}

TEST(MarkerDetectorKmTest, HeldFramesAreReported)
{
    const VDebugLogCapture log;
    {
        VMarkerDetector detector;
        // The frame is put but not taken, so the detector still holds it when the scope ends. The
        // log is declared outside to outlive it.
        detector.Put(Stream(1, std::nullopt).front());
    }
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"VMarkerDetector: Необработанные данные..."));
}
