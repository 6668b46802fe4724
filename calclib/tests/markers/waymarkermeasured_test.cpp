#include "calclib/markers/waymarker.h"
#include "calclib/tests/dataset/tripwithkms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{

// Where the fixture's ride heading north crosses 56° N: it starts 0.01° south of it.
const double crossing = 100000 + 0.01 * std::numbers::pi / 180 * 6371000;

std::uint32_t OpMarkWord(std::size_t flag)
{
    VOpMark mark;
    mark.flags[flag] = true;
    return mark.GetFileWord();
}

// A 4 km trip with every channel the markers read: a left curve of 500 m turning by 0.5 rad at
// 500 m, a short right one of 300 m at 2000 m (20 m long, 0.05 rad), km posts, a picket and an
// RFID tag, and positions crossing 56° N.
VSyntheticTripSpec MarkerSpec()
{
    VSyntheticTripSpec spec;
    spec.codes = {ABS_COORD, SPEED, KURS, CURV, CORRUPT_BLOCK, GPS_LATITUDE, GPS_LONGITUDE, LATITUDE, LONGITUDE};
    spec.curves = {{100500, 50, 200, 50, -500, 0, 0}, {102000, 5, 10, 5, 300, 0, 0}};
    spec.startLatitude = (56 - 0.01) * std::numbers::pi / 180;
    const std::uint32_t kmPost = OpMarkWord(6);
    spec.listItems = {
        {21, {{101030, kmPost}, {101500, OpMarkWord(5)}, {102000, kmPost}, {102980, kmPost}, {103900, kmPost}}},
        {159, {{101234, 0xDEADBEEF}}}};
    return spec;
}

VDetectOptions Options(const std::wstring& source, const std::wstring& correction = L"Да")
{
    VDetectOptions options;
    options.GetOption(L"COORDINATES_CORRECTION_RFID").SetValue(correction);
    options.GetOption(L"COORDINATES_CORRECTION_GPS").SetValue(correction);
    options.GetOption(L"COORDINATES_CORRECTION_SOURCE").SetValue(source);
    return options;
}

// Kind, identifier and coordinate of a marker; identifiers of curves and coordinates are compared
// within the tolerances of the samples the runs start and end at.
struct VExpected
{
    std::int32_t type;
    std::int64_t id;
    double absCoord;
};

void ExpectMarkers(const VWayMarkerList& list, const std::vector<VExpected>& expected, const char* what)
{
    ASSERT_EQ(list.GetCount(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VWayMarker& marker = list.GetItem(i);
        const bool curve = marker.type == WAY_MARKER_CURVE_START || marker.type == WAY_MARKER_CURVE_END;
        EXPECT_EQ(marker.type, expected[i].type) << what << " #" << i;
        // The identifier of a GNSS point is checked with its position.
        if (marker.type != WAY_MARKER_GNSS)
        {
            EXPECT_NEAR(double(marker.id), double(expected[i].id), curve ? 10 : 0) << what << " #" << i;
        }
        EXPECT_NEAR(marker.absCoord, expected[i].absCoord, 1) << what << " #" << i;
    }
}

std::vector<std::int64_t> CurveIds(const VWayMarkerList& list)
{
    std::vector<std::int64_t> ids;
    for (const VWayMarker& marker : list.GetItems())
    {
        if (marker.type == WAY_MARKER_CURVE_START)
            ids.push_back(std::llround(marker.id / 100.0) * 100);
    }
    return ids;
}

class WayMarkerMeasuredTest : public VTripWithKmsTest
{
protected:
    // The trip opened with 1000 m kms 101 to 104 and the inputs of the markers loaded; the speed
    // is 70 km/h everywhere, at which the receiver's delay is 1.8 s.
    boost::shared_ptr<VDataSet> OpenMarkerTrip(const std::string& name, VSyntheticTripSpec spec = MarkerSpec())
    {
        trip = WriteTrip(name, 4000, spec);
        auto dataSet = Open(trip, 1, 4);
        for (std::int32_t code : {CURV, KURS, OP_MARKS, RFID, GPS_LATITUDE, GPS_LONGITUDE, LATITUDE, LONGITUDE})
            EXPECT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        Fill(*dataSet, SPEED, [](std::size_t) { return 70; });
        return dataSet;
    }

    VSyntheticTrip trip;
};

} // namespace

TEST_F(WayMarkerMeasuredTest, FindsCurvesKmPostsTagsAndDegreeCrossings)
{
    auto dataSet = OpenMarkerTrip("trip.t6f");
    VWayMarkerList list;
    ASSERT_TRUE(list.LoadFromDataSet(*dataSet, Options(L"GPS")));
    EXPECT_TRUE(list.IsLoaded());
    // The left curve's angle is signed negative; the short curve is too short; the picket, the km
    // post 1000 m from both km starts and the one 900 m past the start of the last km are left
    // out; the km post 20 m before km 104 takes its number. The GNSS point lies 1.8 s x 70 back.
    ExpectMarkers(list,
                  {{WAY_MARKER_CURVE_START, -5000, 100500.5},
                   {WAY_MARKER_CURVE_END, -5000, 100799.5},
                   {WAY_MARKER_GNSS, 0, crossing - 126},
                   {WAY_MARKER_KM, 102, 101030},
                   {WAY_MARKER_RFID, 0xDEADBEEF, 101234},
                   {WAY_MARKER_KM, 103, 102000},
                   {WAY_MARKER_KM, 104, 102980}},
                  "GPS");
    for (const VWayMarker& marker : list.GetItems())
    {
        EXPECT_EQ(marker.source, L"измерения");
        EXPECT_EQ(marker.timestamp.ToTimeT(), trip.startTime.ToTimeT());
        const std::size_t frame = static_cast<std::size_t>(marker.index);
        ASSERT_LT(frame, trip.frameCount);
        if (marker.type != WAY_MARKER_GNSS)
        {
            EXPECT_EQ(frame, trip.FrameAt(marker.absCoord)) << marker.type;
        }
        // The position is the receiver's at the frame.
        EXPECT_EQ(marker.latitude, dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(frame));
        EXPECT_EQ(marker.longitude, dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(frame));
    }
    const VWayMarker& gnss = list.GetItem(2);
    EXPECT_NEAR(trip.CoordinateOf(gnss.index), crossing, 0.5);
    EXPECT_EQ(gnss.id, GnssMarkerId(gnss.latitude, gnss.longitude));
    EXPECT_EQ(gnss.id >> 32, 56 * 3600);

    // Without the corrections RFID tags and GNSS points stay out.
    VWayMarkerList plain;
    plain.LoadFromDataSet(*dataSet, Options(L"GPS", L"Нет"));
    EXPECT_EQ(plain.GetCount(), 5u);
}

TEST_F(WayMarkerMeasuredTest, CurvesNeedTheirAngleAndLengthAndAnEnd)
{
    auto dataSet = OpenMarkerTrip("trip.t6f");
    const struct
    {
        const wchar_t* option;
        const wchar_t* value;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {L"MIN_CURVE_LENGTH", L"25", {-5000}},
        {L"MIN_CURVE_LENGTH", L"15", {-5000, 500}},
        // 0.5 rad is 1719', under 1710 + 10.
        {L"MIN_CURVE_ANGLE", L"1700", {-5000}},
        {L"MIN_CURVE_ANGLE", L"1710", {}},
    };
    for (const auto& c : cases)
    {
        VCalcOptions calcOptions;
        calcOptions.GetOption(c.option).SetValue(c.value);
        VWayMarkerList list;
        list.LoadFromDataSet(*dataSet, Options(L"GPS"), calcOptions);
        EXPECT_EQ(CurveIds(list), c.ids) << c.option << "=" << c.value;
    }

    // A curve still under way at the last frame gives no markers.
    VParameter& curvature = dataSet->GetParameter(CURV);
    VParameter& course = dataSet->GetParameter(KURS);
    for (std::size_t i = trip.frameCount - 1000; i < trip.frameCount; ++i)
    {
        curvature.GetItem(i) = 100;
        course.GetItem(i) = static_cast<float>(double(i) / 1000);
    }
    VWayMarkerList list;
    list.LoadFromDataSet(*dataSet, Options(L"GPS"));
    EXPECT_EQ(CurveIds(list), std::vector<std::int64_t>{-5000});
}

TEST_F(WayMarkerMeasuredTest, KmPostSearchEndsWithTheKmList)
{
    auto dataSet = OpenMarkerTrip("trip.t6f");
    // Km 102 is 2000 m long, km 103 has no length, km 104 is the last one.
    dataSet->GetAprinfo().SetKmList({{101, 100000, 101000},
                                     {102, 101000, 103000},
                                     {103, 103000, 103000},
                                     {104, 103000, 104000}});
    VWayMarkerList list;
    list.LoadFromDataSet(*dataSet, Options(L"GPS", L"Нет"));
    // 102000 is 1000 m from both starts; 102980 is nearest to km 104, the next km with a length;
    // 103900 lies in the last km, 900 m past its start, with no km after it in the list.
    ExpectMarkers(list, {{WAY_MARKER_CURVE_START, -5000, 100500.5},
                         {WAY_MARKER_CURVE_END, -5000, 100799.5},
                         {WAY_MARKER_KM, 102, 101030},
                         {WAY_MARKER_KM, 104, 102980}},
                  "km list with a long and an empty km");
}

TEST_F(WayMarkerMeasuredTest, GnssPointsMoveBackByTheReceiverDelayAlongTheRide)
{
    const struct
    {
        const wchar_t* source;
        std::int8_t moveDirection;
        double shift;
    } cases[] = {{L"GPS", 1, -126}, {L"GPS", -1, 126}, {L"БИНС", 1, 0}, {L"БИНС", -1, 0}};
    for (const auto& c : cases)
    {
        VSyntheticTripSpec spec = MarkerSpec();
        spec.header.moveDirection = c.moveDirection;
        auto dataSet = OpenMarkerTrip("direction" + std::to_string(c.moveDirection) + ".t6f", spec);
        VWayMarkerList list;
        list.LoadFromDataSet(*dataSet, Options(c.source));
        std::vector<const VWayMarker*> points;
        for (const VWayMarker& marker : list.GetItems())
        {
            if (marker.type == WAY_MARKER_GNSS)
                points.push_back(&marker);
        }
        ASSERT_EQ(points.size(), 1u) << c.source;
        EXPECT_NEAR(points[0]->absCoord, crossing + c.shift, 1) << c.source << " " << int(c.moveDirection);
        EXPECT_EQ(points[0]->id >> 32, 56 * 3600) << c.source;
    }
}

TEST_F(WayMarkerMeasuredTest, FramesWithoutAFixMakeNoGnssPoint)
{
    auto dataSet = OpenMarkerTrip("trip.t6f");
    VTemplateParameter<double>& latitude = dataSet->GetDoubleParameter(GPS_LATITUDE);
    VTemplateParameter<double>& longitude = dataSet->GetDoubleParameter(GPS_LONGITUDE);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 1000; i < 2000; ++i)
        latitude.GetItem(i) = nan;
    latitude.GetItem(2500) = 1e300;
    longitude.GetItem(3000) = -std::numeric_limits<double>::infinity();
    longitude.GetItem(3500) = nan;
    VWayMarkerList list;
    list.LoadFromDataSet(*dataSet, Options(L"GPS"));
    std::vector<std::uint64_t> frames;
    for (const VWayMarker& marker : list.GetItems())
    {
        if (marker.type == WAY_MARKER_GNSS)
            frames.push_back(marker.index);
    }
    EXPECT_EQ(frames, std::vector<std::uint64_t>{trip.FrameAt(crossing)});
}

TEST_F(WayMarkerMeasuredTest, DataSetFindsTheMarkersOnceUntilUnloaded)
{
    trip = WriteTrip("trip.t6f", 4000, MarkerSpec());
    auto dataSet = Open(trip, 1, 4);
    VDataSet& d = *dataSet;
    ASSERT_TRUE(d.Load(WAY_MARKERS)) << d.GetLastError();
    for (std::int32_t code : {CURV, KURS, OP_MARKS, SPEED, GPS_LATITUDE, GPS_LONGITUDE, RFID})
        EXPECT_TRUE(d.IsLoaded(code)) << code;
    const VWayMarkerList& markers = d.GetWayMarkers();
    EXPECT_TRUE(markers.IsLoaded());
    EXPECT_EQ(CurveIds(markers), std::vector<std::int64_t>{-5000});
    const std::size_t count = markers.GetCount();

    // A second request keeps what the first one found.
    VParameter& curvature = d.GetParameter(CURV);
    for (std::size_t i = 0; i < curvature.GetCount(); ++i)
        curvature.GetItem(i) = 0;
    ASSERT_TRUE(d.Load(WAY_MARKERS));
    EXPECT_EQ(markers.GetCount(), count);

    EXPECT_EQ(d.Unload(WAY_MARKERS), std::set<std::int32_t>{WAY_MARKERS});
    EXPECT_FALSE(markers.IsLoaded());
    EXPECT_EQ(markers.GetCount(), 0u);
    ASSERT_TRUE(d.Load(WAY_MARKERS));
    EXPECT_EQ(CurveIds(markers), std::vector<std::int64_t>{});
    EXPECT_EQ(markers.GetCount(), count - 2);

    d.Unload(VDataSet::ALL_CODES);
    EXPECT_FALSE(d.IsLoaded(WAY_MARKERS));
    EXPECT_EQ(markers.GetCount(), 0u);
}
