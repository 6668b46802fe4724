/*
 * Checks the four providers that turn a trip's way markers and their correction into points to
 * draw: the markers themselves, their deviations from the passport, the straight correction line
 * and the filtered correction. The fixture writes a trip with chosen km posts, opens it and loads
 * the passport that deviations are measured against. Tests that need markers or a correction
 * function no trip would give put them straight into the open data set before they build the
 * provider.
 */
#include "grlib/providers/waymarkerdata.h"

#include "baselib/helpers/opmarkflags.h"
#include "baselib/math/piecewise.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/markers/waymarker.h"
#include "calclib/markers/waymarkercorrection.h"
#include "grlib/tests/providers/tripdataset.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Trips from 100 km over 2600 m (10400 frames, the last at 102599.75 m) with the kms of their
// a-priori information as the passport markers: a km post marked at 101002 m lies 2 m past its
// km start.
class WayMarkerDataTest : public VTripDataSetTest
{
protected:
    static constexpr double FIRST = 100000;
    // The last of 10400 frames of 0.25 m: 100000 + 10399 * 0.25.
    static constexpr double LAST = 102599.75;

    // The trip with km posts marked in its operator marks at the coordinates.
    void OpenWithPosts(const std::vector<double>& posts, bool descending = false)
    {
        // The posts and the direction go into the spec before Open, which writes the file from it;
        // the passport comes after, since it is built from the a-priori information that Open
        // loads. Calling this again in one test replaces the data set, so a provider has to be
        // built after the call whose trip it is to show.
        VSyntheticTripSpec spec = Spec(2600);
        spec.descending = descending;
        // A falling trip starts at the upper end, so that it covers the same FIRST to LAST as a
        // rising one and the expected bounds serve both.
        if (descending)
            spec.startCoordinate = LAST;
        VOpMarkFlags kmPost;
        kmPost.Set(6, true);
        for (const double post : posts)
            spec.listItems[21].push_back({post, kmPost.ToFileWord()});
        Open(spec);
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        aprinfo.markers_passport.LoadPassport(aprinfo);
    }

    // Replaces the trip's markers by these, as they are, whatever their kind.
    void SetMarkers(const std::vector<VWayMarker>& markers)
    {
        // The markers travel through a store, a record count and then one indexed key per marker,
        // and are loaded back from it. This lets in kinds and frames that no recorded trip would
        // yield.
        VMultiData store;
        store.SetInt(L"markers.recCount", static_cast<std::int64_t>(markers.size()));
        for (std::size_t i = 0; i < markers.size(); ++i)
            markers[i].Save(store, MakeMultiDataKey(L"markers", i, L""));
        dataSet->GetWayMarkers().Load(store, L"markers");
        // The markers did not come through the data set's own Load, so the parameter is marked as
        // loaded by hand.
        dataSet->SetLoaded(WAY_MARKERS);
    }

    static VWayMarker Marker(std::int32_t type, std::uint64_t frame)
    {
        VWayMarker marker;
        marker.type = type;
        marker.index = frame;
        return marker;
    }
};

// With keepEnds the function stops at its first and last point; without it the outer sections run
// on beyond them.
VPiecewiseLinear Function(const std::vector<VPlanePoint>& points, bool keepEnds)
{
    return VPiecewiseLinear(points, keepEnds);
}

// Passes only for a std::runtime_error whose text begins with the prefix. What follows the bracket
// is not compared, and an exception of another type leaves this function and fails the test.
void ExpectNullPointer(const std::function<void()>& build)
{
    try
    {
        build();
        ADD_FAILURE() << "built";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
    }
}

} // namespace

TEST(WayMarkerDataNullTest, EveryProviderRefusesAnEmptyDataSet)
{
    const boost::shared_ptr<VDataSet> none;
    // The variable needs its name: VWayMarkerData(none); would declare a new variable called none
    // instead of passing the null pointer.
    ExpectNullPointer([&] { VWayMarkerData data(none); });
    ExpectNullPointer([&] { VWayMarkerDeviationData data(none); });
    ExpectNullPointer([&] { VWayMarkerCorrectionLineData data(none); });
    ExpectNullPointer([&] { VWayMarkerCorrectionFilteredData data(none); });
}

TEST_F(WayMarkerDataTest, MarkersAreLabelledByTheirKindInCyrillic)
{
    // Switches and the unknown kinds 0, 9 and -1 have an empty label, yet they still count as
    // points, so the provider's indices match those of this table.
    const std::pair<std::int32_t, std::wstring> cases[] = {
        {WAY_MARKER_KM, L"КМ"},          {WAY_MARKER_CURVE_START, L"НК"}, {WAY_MARKER_CURVE_END, L"КК"},
        {WAY_MARKER_SWITCH, L""},        {WAY_MARKER_RFID, L"RFID"},      {WAY_MARKER_LATITUDE, L"LAT"},
        {WAY_MARKER_LONGITUDE, L"LONG"}, {WAY_MARKER_GNSS, L"GNSS"},      {0, L""},
        {9, L""},                        {-1, L""}};
    OpenWithPosts({});
    std::vector<VWayMarker> markers;
    // Frame 400 lies inside the trip for each of them, so only the kind differs.
    for (const auto& [kind, label] : cases)
        markers.push_back(Marker(kind, 400));
    SetMarkers(markers);

    const VWayMarkerData data(dataSet);
    ASSERT_EQ(data.GetCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(data.GetLabel(i), cases[i].second) << "kind " << cases[i].first;
}

TEST_F(WayMarkerDataTest, AMarkerLiesAtTheFrameItWasSeenAtOrAtZeroOutsideTheTrip)
{
    // Frame 4008 lies at 100000 + 4008 * 0.25 = 101002 m. Frame 10399 is the last, so 10400 is the
    // first index without a coordinate and gives 0, as do the far larger ones.
    const std::pair<std::uint64_t, double> cases[] = {
        {0, FIRST}, {4008, 101002}, {10399, LAST}, {10400, 0}, {1u << 20, 0}, {WAY_MARKER_NO_INDEX, 0}};
    OpenWithPosts({});
    std::vector<VWayMarker> markers;
    for (const auto& [frame, x] : cases)
        markers.push_back(Marker(WAY_MARKER_KM, frame));
    SetMarkers(markers);

    const VWayMarkerData data(dataSet);
    ASSERT_EQ(data.GetCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_DOUBLE_EQ(data.GetX(i), cases[i].second) << "frame " << cases[i].first;
        EXPECT_EQ(data.GetY(i), 0);
    }
    // A marker index past the end throws, unlike an existing marker whose frame lies outside the
    // trip, which answers 0.
    EXPECT_THROW(data.GetX(std::size(cases)), std::out_of_range);
    EXPECT_THROW(data.GetY(std::size(cases)), std::out_of_range);
    EXPECT_THROW(data.GetLabel(std::size(cases)), std::out_of_range);
}

TEST_F(WayMarkerDataTest, TheMarkersAreTheOnesTheTripPasses)
{
    // SetMarkers is not used here: the marker has to come from the post among the trip's operator
    // marks.
    OpenWithPosts({101002});
    const VWayMarkerData data(dataSet);
    ASSERT_EQ(data.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(data.GetX(0), 101002);
    EXPECT_EQ(data.GetLabel(0), L"КМ");
}

TEST_F(WayMarkerDataTest, DeviationsTakeInZeroInTheirYBounds)
{
    struct Case
    {
        std::vector<double> posts;
        std::vector<double> deviations;
        double minY;
        double maxY;
    };
    // A deviation is the post's coordinate less the km start near it: 101002 - 101000 = 2, 100997
    // - 101000 = -3, 101995 - 102000 = -5. The Y bounds are widened to hold 0, so deviations of 2
    // and 4 give 0 to 4, and -3 and -5 give -5 to 0.
    const Case cases[] = {
        {{101002, 102004}, {2, 4}, 0, 4},
        {{100997, 102004}, {-3, 4}, -3, 4},
        {{100997, 101995}, {-3, -5}, -5, 0},
    };
    for (const Case& c : cases)
    {
        OpenWithPosts(c.posts);
        const VWayMarkerDeviationData data(dataSet);
        ASSERT_EQ(data.GetCount(), c.posts.size());
        for (std::size_t i = 0; i < c.posts.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(data.GetX(i), c.posts[i]);
            EXPECT_NEAR(data.GetY(i), c.deviations[i], 1e-9) << c.posts[i];
            EXPECT_EQ(data.GetLabel(i), L"КМ (паспорт)");
        }
        EXPECT_NEAR(data.GetMinY(), c.minY, 1e-9) << c.posts[0];
        EXPECT_NEAR(data.GetMaxY(), c.maxY, 1e-9) << c.posts[0];
        // The X bounds are those of the trip, not of the outermost posts.
        EXPECT_EQ(data.GetMinX(), FIRST);
        EXPECT_EQ(data.GetMaxX(), LAST);
        // Not ordered along X: every point is drawn, and there is no value between them.
        EXPECT_EQ(data.GetVisibleRanges(101500, 10, 101600, -10), (std::vector<std::size_t>{0, c.posts.size() - 1}));
        // DBL_MAX stands for no value at this X.
        EXPECT_EQ(data.GetYAt(101500), DBL_MAX);
        EXPECT_THROW(data.GetX(c.posts.size()), std::out_of_range);
        EXPECT_THROW(data.GetLabel(c.posts.size()), std::out_of_range);
    }
}

TEST_F(WayMarkerDataTest, WithoutDeviationsEveryBoundIsTheTrips)
{
    // No posts means no deviations, and so no line to fit through them. Both providers then have
    // no points and Y bounds of 0, while the line still answers the trip's X bounds.
    OpenWithPosts({});
    const VWayMarkerDeviationData deviations(dataSet);
    EXPECT_EQ(deviations.GetCount(), 0u);
    EXPECT_EQ(deviations.GetMinY(), 0);
    EXPECT_EQ(deviations.GetMaxY(), 0);
    EXPECT_TRUE(deviations.GetVisibleRanges(FIRST, 10, LAST, -10).empty());

    const VWayMarkerCorrectionLineData line(dataSet);
    EXPECT_EQ(line.GetCount(), 0u);
    EXPECT_EQ(line.GetMinY(), 0);
    EXPECT_EQ(line.GetMaxY(), 0);
    EXPECT_EQ(line.GetMinX(), FIRST);
    EXPECT_EQ(line.GetMaxX(), LAST);
}

TEST_F(WayMarkerDataTest, TheCorrectionLineRunsFromTheFirstFrameToTheLast)
{
    // Deviations -3 at 100997 and +4 at 102004: the line y = -3 + (x - 100997) * 7 / 1007.
    const auto deviation = [](double x) { return -3 + (x - 100997) * 7 / 1007; };
    const bool descending[] = {false, true};
    for (const bool falling : descending)
    {
        OpenWithPosts({100997, 102004}, falling);
        const VWayMarkerCorrectionLineData line(dataSet);
        ASSERT_EQ(line.GetCount(), 2u) << falling;
        // Point 0 belongs to the first frame, so in a falling trip the points run from the larger
        // X to the smaller.
        const double first = falling ? LAST : FIRST;
        const double last = falling ? FIRST : LAST;
        EXPECT_DOUBLE_EQ(line.GetX(0), first);
        EXPECT_DOUBLE_EQ(line.GetX(1), last);
        EXPECT_NEAR(line.GetY(0), deviation(first), 1e-9);
        EXPECT_NEAR(line.GetY(1), deviation(last), 1e-9);
        // The line rises with X whichever way the trip ran, so its lowest value is at FIRST in
        // both passes.
        EXPECT_NEAR(line.GetMinY(), deviation(FIRST), 1e-9);
        EXPECT_NEAR(line.GetMaxY(), deviation(LAST), 1e-9);
        // The smaller X bound first, whichever way the trip ran.
        EXPECT_EQ(line.GetMinX(), FIRST);
        EXPECT_EQ(line.GetMaxX(), LAST);
        EXPECT_EQ(line.GetLabel(0), L"");

        // The line follows the correction of the data set, not the one it saw first.
        dataSet->GetWayMarkerCorrection().Clear();
        EXPECT_EQ(line.GetCount(), 0u);
        EXPECT_EQ(line.GetMinY(), 0);
        EXPECT_EQ(line.GetMaxY(), 0);
    }
}

TEST_F(WayMarkerDataTest, TheFilteredCorrectionLiesWithinTheTrip)
{
    struct Case
    {
        const char* name;
        VPiecewiseLinear function;
        bool descending;
        std::vector<VPlanePoint> expected;
    };
    // The outer sections of an open function reach to -DBL_MAX and +DBL_MAX.
    const VPiecewiseLinear open = Function({{100500, 1}, {101500, 3}, {102000, 2}}, false);
    // Each section gives its own two points, so an inner knot such as 101500 appears twice. Open
    // sections are cut at the trip's ends: 1 - 500 * 0.002 = 0 at 100000 and 2 - 599.75 * 0.002 =
    // 0.8005 at 102599.75. The points run by rising X for a falling trip too.
    const Case cases[] = {
        {"open ends", open, false, {{FIRST, 0}, {101500, 3}, {101500, 3}, {LAST, 0.8005}}},
        {"open ends, falling trip", open, true,
         {{FIRST, 0}, {101500, 3}, {101500, 3}, {LAST, 0.8005}}},
        {"inside the trip", Function({{100500, 1}, {101500, 3}, {102000, 2}}, true), false,
         {{100500, 1}, {101500, 3}, {101500, 3}, {102000, 2}}},
        // Two sections before the trip, the second touching its start: neither is drawn.
        {"sections before the trip", Function({{99000, 0}, {99500, 1}, {FIRST, 2}, {101000, 4}}, false),
         false, {{FIRST, 2}, {LAST, 7.1995}}},
        {"one point", Function({{101000, 7}}, false), false, {{FIRST, 7}, {LAST, 7}}},
        {"no function", VPiecewiseLinear(), false, {}},
    };
    for (const Case& c : cases)
    {
        OpenWithPosts({}, c.descending);
        // The function has to be set before the provider is built, because the provider does not
        // look at the correction again.
        dataSet->GetWayMarkerCorrection().SetFunction(c.function);
        const VWayMarkerCorrectionFilteredData data(dataSet);
        ASSERT_EQ(data.GetCount(), c.expected.size()) << c.name;
        // The Y bounds are worked out from the expected points, so each table row needs only its
        // points.
        double minY = DBL_MAX;
        double maxY = -DBL_MAX;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(data.GetX(i), c.expected[i].x) << c.name << " " << i;
            EXPECT_NEAR(data.GetY(i), c.expected[i].y, 1e-9) << c.name << " " << i;
            EXPECT_EQ(data.GetFlags(i), 0u);
            minY = std::min(minY, c.expected[i].y);
            maxY = std::max(maxY, c.expected[i].y);
        }
        // Without points there are no bounds to compare, and front() and back() of an empty vector
        // are undefined.
        if (c.expected.empty())
            continue;
        EXPECT_DOUBLE_EQ(data.GetMinX(), c.expected.front().x) << c.name;
        EXPECT_DOUBLE_EQ(data.GetMaxX(), c.expected.back().x) << c.name;
        EXPECT_NEAR(data.GetMinY(), minY, 1e-9) << c.name;
        EXPECT_NEAR(data.GetMaxY(), maxY, 1e-9) << c.name;
    }
}

// Unlike the correction line, which follows the data set at each call, this provider keeps its
// points when the function is replaced by an empty one.
TEST_F(WayMarkerDataTest, TheFilteredCorrectionKeepsWhatItTookAtConstruction)
{
    OpenWithPosts({});
    // Kept ends leave one section from 100500 to 101500, hence two points, of which index 1 is the
    // upper end.
    dataSet->GetWayMarkerCorrection().SetFunction(Function({{100500, 1}, {101500, 3}}, true));
    const VWayMarkerCorrectionFilteredData data(dataSet);
    dataSet->GetWayMarkerCorrection().SetFunction(VPiecewiseLinear());
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.GetX(1), 101500);
    EXPECT_EQ(data.GetY(1), 3);
}
