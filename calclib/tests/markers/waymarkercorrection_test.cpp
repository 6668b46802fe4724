/*
 * Tests how measured markers are bound to reference markers and how the resulting points, measured
 * coordinate against deviation, become lines that correct the odometer. A test builds references
 * with References, calls Init with the two limits and the options, binds the measured markers in
 * order of travel and, where the final fit matters, calls Finish. Binding is stateful: a marker is
 * looked up with the correction its predecessors left, and a used reference is not available
 * again. Log records are part of the expected behaviour, as a refused marker leaves no other
 * trace.
 */
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/aprinfo/aprinfo.h"
#include "baselib/core/exception.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// The limits of a trip's data set: the window is never trimmed, no line is fitted while binding.
constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

// 55°30' N, 37°30' E.
const double LATITUDE = 55.5 * std::numbers::pi / 180;
const double LONGITUDE = 37.5 * std::numbers::pi / 180;

// For a GNSS point the given id is ignored and computed from the one fixed position, so a measured
// point and a reference match by identity and callers can pass 0.
VWayMarker Marker(std::int32_t type, std::int64_t id, double absCoord)
{
    VWayMarker marker;
    marker.type = type;
    marker.id = id;
    marker.absCoord = absCoord;
    if (type == WAY_MARKER_GNSS)
    {
        marker.latitude = LATITUDE;
        marker.longitude = LONGITUDE;
        marker.id = GnssMarkerId(LATITUDE, LONGITUDE);
    }
    return marker;
}

VWayMarker Km(std::int64_t km, double absCoord)
{
    return Marker(WAY_MARKER_KM, km, absCoord);
}

// Every kind enabled; the two binding options as given.
VDetectOptions Options(const std::wstring& noDelay, const std::wstring& sliding = L"Да")
{
    VDetectOptions options;
    options.GetOption(L"COORDINATES_CORRECTION_RFID").SetValue(L"Да");
    options.GetOption(L"COORDINATES_CORRECTION_GPS").SetValue(L"Да");
    options.GetOption(L"NO_CORRECTION_DELAY").SetValue(noDelay);
    options.GetOption(L"NO_ALL_MARKERS").SetValue(sliding);
    return options;
}

// Goes through Add with both corrections enabled, so tags and points get in, but two markers that
// count as the same leave just the first. The loop copies each marker because the source is
// written into it.
VWayMarkerList List(const std::vector<VWayMarker>& markers, const std::wstring& source)
{
    const VDetectOptions options = Options(L"Да");
    VWayMarkerList list;
    for (VWayMarker marker : markers)
    {
        marker.source = source;
        list.Add(marker, options);
    }
    return list;
}

// The two lists stay separate and differ in their source text, which the tests later read back
// through GetSource.
VAprinfo References(const std::vector<VWayMarker>& passport, const std::vector<VWayMarker>& fact = {})
{
    VAprinfo aprinfo;
    aprinfo.markers_passport = List(passport, L"паспорт");
    aprinfo.markers = List(fact, L"факт");
    return aprinfo;
}

// The order of the markers matters, as each one is searched for with the correction that those
// before it have produced.
void BindAll(VWayMarkerCorrection& correction, const std::vector<VWayMarker>& measured)
{
    for (const VWayMarker& marker : measured)
        BindWayMarkers(correction, marker);
}

// In a point x is the measured coordinate and y the measured minus the reference one: a post
// measured at 3150 and due at 3000 gives (3150, 150).
std::vector<VPlanePoint> Points(const VWayMarkerCorrection& correction)
{
    std::vector<VPlanePoint> points;
    for (std::size_t i = 0; i < correction.GetPointCount(); ++i)
        points.push_back(correction.GetPoint(i));
    return points;
}

// The binding logs to a temporary folder's log capture.
class WayMarkerCorrection : public VTestFolder
{
protected:
    // A record since the test began has exactly this text and the debug level.
    bool LoggedAtDebug(const std::wstring& text) const
    {
        const VLog& log = VLog::Instance();
        // Starts at the first record of this test. Records of earlier cases in the same test are
        // still found, so a case that expects no record has to run before the one that writes it.
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
        {
            if (log.GetRecord(i).GetText() == text && log.GetRecord(i).GetLevel() == LOG_LEVEL_DEBUG)
                return true;
        }
        return false;
    }
};

} // namespace

// Internal linkage: found by argument lookup without clashing with another program file.
static void PrintTo(const VPlanePoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

TEST_F(WayMarkerCorrection, FirstKmPostStartsTheCorrectionUnlessDelayed)
{
    // The curve start lies 140 m from its reference: found only with the km post's 150 m applied.
    const VAprinfo aprinfo = References({Km(3, 3000), Marker(WAY_MARKER_CURVE_START, 1000, 3500)});
    // The post is 150 m off. With that applied the curve start at 3640 becomes 3490, 10 m from its
    // reference at 3500; without it the 140 m are too far for a match.
    const VWayMarker km = Km(3, 3150);
    const VWayMarker curve = Marker(WAY_MARKER_CURVE_START, 1000, 3640);
    const struct
    {
        const wchar_t* noDelay;
        bool lineAtOnce;
        std::vector<VPlanePoint> points;
    } cases[] = {
        {L"Да", true, {{3150, 150}, {3640, 140}}},
        {L"Нет", false, {{3150, 150}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "NO_CORRECTION_DELAY " << (c.lineAtOnce ? "yes" : "no"));
        VWayMarkerCorrection correction;
        correction.Init(NO_LIMIT, NO_LIMIT, aprinfo, Options(c.noDelay));
        BindWayMarkers(correction, km);
        EXPECT_EQ(correction.IsValid(), c.lineAtOnce);
        // The line of a single post is constant, so its 150 m also hold far ahead at 10000. While
        // the correction is delayed the result is 0.
        EXPECT_DOUBLE_EQ(correction.GetCorrection(10000), c.lineAtOnce ? 150 : 0);
        BindWayMarkers(correction, curve);
        EXPECT_EQ(Points(correction), c.points);
        // The log is searched from the beginning of the test, so the case without this record has
        // to come first in the table.
        EXPECT_EQ(LoggedAtDebug(L"Маркер: [начало кривой 0x3e8 с координатой 3640 м]. Не найдено соответствие в базе."),
                  !c.lineAtOnce);
        // The data set's limits fit no line while binding.
        EXPECT_EQ(correction.GetLines().size(), c.lineAtOnce ? 1u : 0u);

        // The final fit gives a line in both cases, even where none existed during binding and one
        // point is all there is.
        correction.Finish();
        ASSERT_TRUE(correction.IsValid());
        for (const VPlanePoint& point : c.points)
            EXPECT_NEAR(correction.GetCorrection(point.x), point.y, 1e-9);
    }
}

TEST_F(WayMarkerCorrection, ReferenceIsBoundOnce)
{
    // A km post and an RFID tag at one reference coordinate count as one reference.
    const VAprinfo aprinfo = References({Km(3, 3000), Marker(WAY_MARKER_RFID, 0xabc, 3000)});
    const struct
    {
        VWayMarker second;
        std::wstring logged;
    } cases[] = {
        {Km(3, 3010), L"Привязка: [км столб 0x3 с координатой 3010 м] к [км столб 0x3 с координатой 3000 м]. "
                      L"Маркер уже использован"},
        {Marker(WAY_MARKER_RFID, 0xabc, 3010), L"Привязка: [Метка RFID 0xabc с координатой 3010 м] к [Метка RFID 0xabc "
                                               L"с координатой 3000 м]. Маркер уже использован"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.second.GetTypeCode());
        VWayMarkerCorrection correction;
        correction.Init(NO_LIMIT, NO_LIMIT, aprinfo, Options(L"Нет"));
        // The first post takes the reference at 3000 with a deviation of 5 m. The second marker
        // has the same reference coordinate and is refused, also when it is a tag and not a post.
        BindAll(correction, {Km(3, 3005), c.second});
        EXPECT_EQ(Points(correction), (std::vector<VPlanePoint>{{3005, 5}}));
        EXPECT_EQ(correction.GetBindingTextCount(), 1u);
        EXPECT_TRUE(LoggedAtDebug(c.logged));
    }
}

TEST_F(WayMarkerCorrection, PassportReferenceHidesTheFactOne)
{
    const VAprinfo aprinfo = References({Km(3, 3000)}, {Km(3, 3020), Km(4, 4000)});
    VWayMarkerCorrection correction;
    correction.Init(NO_LIMIT, NO_LIMIT, aprinfo, Options(L"Нет"));
    BindAll(correction, {Km(3, 3010), Km(4, 4030)});
    // The passport reference gives 3010 - 3000 = 10; the fact one at 3020 would give -10. Km 4 is
    // missing from the passport, so the fact list supplies it.
    EXPECT_EQ(Points(correction), (std::vector<VPlanePoint>{{3010, 10}, {4030, 30}}));
    EXPECT_EQ(correction.GetSource(0), L"паспорт");
    EXPECT_EQ(correction.GetSource(1), L"факт");
    EXPECT_EQ(correction.GetTypeName(1), L"КМ");
    EXPECT_THROW(correction.GetSource(2), std::out_of_range);
}

TEST_F(WayMarkerCorrection, OnBoardLimitsJoinTheFirstFittedLineWithoutAJump)
{
    // The odometer runs 4 m/km long, with a little scatter.
    std::vector<VWayMarker> references, measured;
    for (int k = 1; k <= 20; ++k)
    {
        references.push_back(Km(k, 1000.0 * k));
        // The deviation is 5 + 4k m, 0.3 m less for odd and more for even k: 8.7 m at km 1, 77.3 m
        // at km 18. The scatter keeps the points off an exact line.
        measured.push_back(Km(k, 1000.0 * k + 5 + 4 * k + (k % 2 == 0 ? 0.3 : -0.3)));
    }
    VWayMarkerCorrection correction;
    // A line is fitted from the 18th point on. The second limit of 30 is more than the 20 markers
    // here, so it does not come into play.
    correction.Init(18, 30, References(references), Options(L"Да"));
    BindAll(correction, std::vector<VWayMarker>(measured.begin(), measured.begin() + 17));
    // After 17 markers the constant line of the first post is still the only one.
    ASSERT_EQ(correction.GetLines().size(), 1u);

    const double x = measured[17].absCoord;
    // Has to be read before the next marker is bound, since that changes the correction in force.
    const double before = correction.GetCorrection(x);
    BindWayMarkers(correction, measured[17]);
    ASSERT_EQ(correction.GetLines().size(), 2u);
    const VLineEquation& line = correction.GetLastLine();
    const double jump = line.GetY(x) - before;
    // Makes sure that the new line really differs from the old correction at this place, by some
    // 68 m; with a small jump the checks below would prove little.
    ASSERT_GT(std::abs(jump), 10);
    EXPECT_NEAR(correction.GetCorrection(x), before, 1e-9);
    // The new line is joined by an offset that fades with distance: the full jump at x and e^-1 of
    // it, about 37 %, 1000 m further on. Of 68 m some 25 m are left there.
    EXPECT_NEAR(correction.GetCorrection(x + 1000) - line.GetY(x + 1000), -jump * std::exp(-1.0), 1e-9);

    // Every further marker fits a line of its own.
    BindWayMarkers(correction, measured[18]);
    EXPECT_EQ(correction.GetLines().size(), 3u);
}

TEST_F(WayMarkerCorrection, InitStartsTheSamePassAgain)
{
    const VAprinfo aprinfo = References({Km(1, 1000), Marker(WAY_MARKER_CURVE_START, -700, 1400),
                                         Marker(WAY_MARKER_RFID, 0x51, 1800), Marker(WAY_MARKER_GNSS, 0, 2500)},
                                        {Km(2, 2000)});
    const std::vector<VWayMarker> measured = {Km(1, 1012), Marker(WAY_MARKER_CURVE_START, -690, 1420),
                                              Marker(WAY_MARKER_RFID, 0x51, 1815), Km(2, 2018),
                                              Marker(WAY_MARKER_GNSS, 0, 2521)};
    VWayMarkerCorrection correction;
    // Each pass uses the same object again. If Init left used references behind, the second pass
    // would bind nothing; leftover points or lines would change the counts.
    const auto pass = [&] {
        // With a first limit of 2 lines are already fitted during this short pass, so the number
        // of lines shows whether the state was reset.
        correction.Init(2, 30, aprinfo, Options(L"Да"));
        BindAll(correction, measured);
        std::vector<std::wstring> names, sources;
        for (std::size_t i = 0; i < correction.GetPointCount(); ++i)
        {
            names.push_back(correction.GetTypeName(i));
            sources.push_back(correction.GetSource(i));
        }
        return std::make_tuple(Points(correction), names, sources, correction.GetLines().size());
    };
    const auto first = pass();
    // Names and sources follow the order of binding, not the order of the reference lists: km 2
    // from the fact list stands between the tag and the GNSS point.
    EXPECT_EQ(std::get<1>(first), (std::vector<std::wstring>{L"КМ", L"НК", L"RFID", L"КМ", L"GNSS"}));
    EXPECT_EQ(std::get<2>(first), (std::vector<std::wstring>{L"паспорт", L"паспорт", L"паспорт", L"факт", L"паспорт"}));
    // Compared exactly, without a tolerance, as the same input has to go through the same
    // arithmetic.
    EXPECT_EQ(pass(), first);
}

TEST_F(WayMarkerCorrection, BindingTextsGiveTheResidualInWholeMetres)
{
    const VAprinfo aprinfo =
        References({Km(3, 3000), Marker(WAY_MARKER_RFID, 0x51, 5000), Marker(WAY_MARKER_GNSS, 0, 8000)});
    VWayMarkerCorrection correction;
    correction.Init(NO_LIMIT, NO_LIMIT, aprinfo, Options(L"Нет"));
    BindAll(correction, {Km(3, 3002.5), Marker(WAY_MARKER_RFID, 0x51, 5001), Marker(WAY_MARKER_GNSS, 0, 7998.5)});
    // Three markers are bound but there are two texts: the tag leaves a log record and no binding
    // text.
    ASSERT_EQ(correction.GetBindingTextCount(), 2u);
    // 3002.5 - 3000 = 2.5 becomes 3, and 7998.5 - 8000 = -1.5 becomes -2 below, so halves are
    // rounded away from zero on both sides. The text is kept with the measured coordinate, not the
    // reference one.
    EXPECT_EQ(correction.GetBindingText(0), std::make_pair(3002.5, std::wstring(L"Привязка Км: 3 м")));
    EXPECT_EQ(correction.GetBindingText(1), std::make_pair(7998.5, std::wstring(L"Привязка ГНСС: -2 м")));
    EXPECT_TRUE(LoggedAtDebug(L"Привязка: [Метка RFID 0x51 с координатой 5001 м] к [Метка RFID 0x51 с координатой "
                              L"5000 м]. Поправка: 1.00 м [1.00]"));
}

TEST_F(WayMarkerCorrection, FinishFitsAnyNumberOfPoints)
{
    // The resistant fit takes 3 or at least 5 points; the others must still give a line.
    const auto onLine = [](int count) {
        // The points lie exactly on 2 m plus 1 m per km: (1000, 3), (2000, 4) and so on. A fit
        // therefore has to return them unchanged, whatever method a count leads to.
        std::vector<VPlanePoint> points;
        for (int k = 1; k <= count; ++k)
            points.push_back({1000.0 * k, 2 + 0.001 * 1000 * k});
        return points;
    };
    const struct
    {
        std::vector<VPlanePoint> points;
        std::vector<VPlanePoint> expected; // (coordinate, correction)
    } cases[] = {
        {onLine(1), {{0, 3}, {9000, 3}}},
        {onLine(2), onLine(2)},
        {onLine(3), onLine(3)},
        {onLine(4), onLine(4)},
        {onLine(5), onLine(5)},
        {onLine(6), onLine(6)},
        // Two markers at one coordinate: their mean.
        {{{5000, 4}, {5000, 8}}, {{0, 6}, {5000, 6}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points.size() << " points");
        std::vector<VWayMarker> references, measured;
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            // The reference is the measured coordinate less the wanted deviation, 4996 and 4992
            // for the two markers at 5000. Numbering the posts by i keeps them distinct, so
            // neither is dropped as a duplicate.
            references.push_back(Km(static_cast<std::int64_t>(i), c.points[i].x - c.points[i].y));
            measured.push_back(Km(static_cast<std::int64_t>(i), c.points[i].x));
        }
        VWayMarkerCorrection correction;
        correction.Init(NO_LIMIT, NO_LIMIT, References(references), Options(L"Нет"));
        BindAll(correction, measured);
        ASSERT_NO_THROW(correction.Finish());
        // The delayed start leaves no constant line of the first post behind, so the single line
        // is the one Finish has fitted.
        ASSERT_EQ(correction.GetLines().size(), 1u);
        for (const VPlanePoint& point : c.expected)
            EXPECT_NEAR(correction.GetCorrection(point.x), point.y, 1e-6) << "at " << point.x;
    }
}

TEST_F(WayMarkerCorrection, SlopeAndDeviationRange)
{
    VWayMarkerCorrection correction;
    // Without a line or a point the slope, the range and the correction are 0, but asking for the
    // last line throws: callers have to check IsValid first.
    EXPECT_EQ(correction.GetMeanSlope(), 0);
    EXPECT_EQ(correction.GetDeviationRange(), std::make_pair(0.0, 0.0));
    EXPECT_THROW(correction.GetLastLine(), VException);
    EXPECT_DOUBLE_EQ(correction.GetCorrection(1000), 0);

    // The constant line of the first km post (slope 0), then the fitted one of 2 m/km.
    correction.Init(NO_LIMIT, NO_LIMIT, References({Km(1, 998), Km(2, 1996), Km(3, 2994)}), Options(L"Да"));
    BindAll(correction, {Km(1, 1000), Km(2, 2000), Km(3, 3000)});
    correction.Finish();
    ASSERT_EQ(correction.GetLines().size(), 2u);
    // The mean is taken over the lines and given in metres per km: (0 + 2) / 2 = 1. The constant
    // line counts as much as the fitted one.
    EXPECT_NEAR(correction.GetMeanSlope(), 1, 1e-9);
    // Smallest and largest deviation of the points, 1000 - 998 = 2 and 3000 - 2994 = 6.
    EXPECT_EQ(correction.GetDeviationRange(), std::make_pair(2.0, 6.0));

    correction.Clear();
    EXPECT_FALSE(correction.IsValid());
    EXPECT_EQ(correction.GetPointCount(), 0u);
}

TEST_F(WayMarkerCorrection, CorrectedCoordinateAndWheelDiameterFactor)
{
    VWayMarkerCorrection correction;
    // With no line the coordinate comes back unchanged and the factor is neutral, so both
    // functions can be called before anything is bound.
    EXPECT_DOUBLE_EQ(GetCorrectedCoordinate(correction, 1234.5), 1234.5);
    EXPECT_DOUBLE_EQ(GetWheelDiameterFactor(correction), 1);

    // The constant line of the first km post (slope 0), then the fitted one through the
    // deviations 4, 8 and 12 m (slope 0.004): a mean slope of 0.002, 2 m per km too much.
    correction.Init(NO_LIMIT, NO_LIMIT, References({Km(1, 996), Km(2, 1992), Km(3, 2988)}), Options(L"Да"));
    BindAll(correction, {Km(1, 1000), Km(2, 2000), Km(3, 3000)});
    correction.Finish();
    ASSERT_EQ(correction.GetLines().size(), 2u);
    // The factor is 1 - 0.002. The tolerance is tight enough to tell it from 1 / 1.002, which is
    // about 0.998004.
    EXPECT_NEAR(GetWheelDiameterFactor(correction), 0.998, 1e-12);
    // The fitted line, the last one, without a fading offset: 0.004 x.
    EXPECT_NEAR(GetCorrectedCoordinate(correction, 3000), 2988, 1e-9);
    // 500 lies before the first post, yet the fitted line applies there too: 500 - 0.004 * 500 =
    // 498. The constant line of 4 m would give 496.
    EXPECT_NEAR(GetCorrectedCoordinate(correction, 500), 498, 1e-9);
}
