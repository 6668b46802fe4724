/*
 * Tests way markers from the comparison of two single ones up to whole lists read from passport
 * data, key-value storage and the database. Marker builds the input, the list under test filters
 * and orders it, and Rows reduces the result to plain values, so that one vector comparison covers
 * content and order together. The database tests take their connection, options and loading from a
 * shared fixture, and those that alter tables work on a copy.
 */
#include "calclib/markers/waymarker.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/math/angle.h"
#include "baselib/text/strlib.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace
{

// Angles are in radians. Index, source and timestamp keep the defaults of VWayMarker, so a test
// that depends on one of them has to set it itself.
VWayMarker Marker(std::int32_t type, std::int64_t id, double absCoord, double latitude = 0, double longitude = 0)
{
    VWayMarker marker;
    marker.type = type;
    marker.id = id;
    marker.absCoord = absCoord;
    marker.latitude = latitude;
    marker.longitude = longitude;
    return marker;
}

// Minutes and seconds are added to the degrees, so the parts must not be negative; a southern or
// western angle is made by negating the result. Example: 55, 45, 21.5 gives 55.755972°, about
// 0.9731 rad.
double Radians(double degrees, double minutes, double seconds)
{
    return (degrees + minutes / 60 + seconds / 3600) * std::numbers::pi / 180;
}

// The values are the words the options hold, Да for on and Нет for off. Tags and GNSS points have
// a switch each, so a test can enable one without the other.
VDetectOptions OptionsWith(const std::wstring& rfid, const std::wstring& gps)
{
    VDetectOptions options;
    options.GetOption(L"COORDINATES_CORRECTION_RFID").SetValue(rfid);
    options.GetOption(L"COORDINATES_CORRECTION_GPS").SetValue(gps);
    return options;
}

// Kind, identifier and coordinate of each marker, in list order.
struct VMarkerRow
{
    std::int32_t type;
    std::int64_t id;
    double absCoord;
    // The coordinate is compared exactly too, so expected rows need values that come through
    // without rounding, such as 11003.5.
    bool operator==(const VMarkerRow&) const = default;
};

// Keeps the order of the list; sorting here would hide a list that is out of order.
std::vector<VMarkerRow> Rows(const VWayMarkerList& list)
{
    std::vector<VMarkerRow> rows;
    for (const VWayMarker& marker : list.GetItems())
        rows.push_back({marker.type, marker.id, marker.absCoord});
    return rows;
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of VMarkerRow.
// Without it a failed comparison would show the rows as raw bytes.
void PrintTo(const VMarkerRow& row, std::ostream* out)
{
    *out << "{" << row.type << ", " << row.id << ", " << row.absCoord << "}";
}

} // namespace

TEST(WayMarker, IsSameByKind)
{
    // One unit of the turning angle is 0.1 mrad; 850 and 1000 differ by 16 % of their mean.
    const double lat = Radians(55, 45, 21.5);
    const double lon = Radians(37, 37, 4.5);
    // 31 m to the north.
    const double lat31 = lat + 31 / 6371000.0;
    // The distances lie on both sides of a limit: 90 m and 110 m for curves, 10 m and 31 m for
    // GNSS points. Km posts and tags match by number even 1999 m and 800 m apart, while a switch
    // does not match an equal one.
    const struct
    {
        const char* what;
        VWayMarker a;
        VWayMarker b;
        bool same;
    } cases[] = {
        {"km posts of one number far apart", Marker(1, 12, 12001), Marker(1, 12, 14000), true},
        {"km posts of two numbers", Marker(1, 12, 12001), Marker(1, 13, 12001), false},
        {"curve starts 90 m apart", Marker(2, 1000, 5000), Marker(2, 850, 5090), true},
        {"curve starts 110 m apart", Marker(2, 1000, 5000), Marker(2, 850, 5110), false},
        {"curve ends of opposite sides", Marker(3, 1000, 5000), Marker(3, -1000, 5000), false},
        {"curve start and curve end", Marker(2, 1000, 5000), Marker(3, 1000, 5000), false},
        {"RFID tags of one code", Marker(5, 0x80000001LL, 100), Marker(5, 0x80000001LL, 900), true},
        {"GNSS points 31 m apart", Marker(8, 7, 100, lat, lon), Marker(8, 7, 100, lat31, lon), false},
        {"GNSS points 10 m apart", Marker(8, 7, 100, lat, lon), Marker(8, 7, 100, lat + 10 / 6371000.0, lon), true},
        {"GNSS points of two identifiers", Marker(8, 7, 100, lat, lon), Marker(8, 8, 100, lat, lon), false},
        {"switches at one place", Marker(4, 1, 100), Marker(4, 1, 100), false},
    };
    for (const auto& c : cases)
    {
        // Asked both ways, since the answer must not depend on which marker came first. A
        // difference of 150 taken relative to one angle would be 15 % of 1000 but 17.6 % of 850;
        // relative to the mean it is the same from either side.
        EXPECT_EQ(c.same, c.a.IsSame(c.b)) << c.what;
        EXPECT_EQ(c.same, c.b.IsSame(c.a)) << c.what;
    }
}

TEST(WayMarker, AddFiltersByOptionsAndDuplicates)
{
    VWayMarkerList list;
    const VDetectOptions off = OptionsWith(L"Нет", L"Нет");
    EXPECT_TRUE(list.Add(Marker(1, 12, 12001), off));
    EXPECT_FALSE(list.Add(Marker(1, 12, 12050), off));
    // The tag and the GNSS point are refused because of the options, not as duplicates: the same
    // two markers are accepted further down, once the options are on.
    EXPECT_FALSE(list.Add(Marker(5, 0x10, 100), off));
    EXPECT_FALSE(list.Add(Marker(8, 7, 100), off));
    EXPECT_FALSE(list.Add(Marker(4, 1, 100), off));
    EXPECT_FALSE(list.Add(Marker(9, 1, 100), off));
    ASSERT_EQ(1u, list.GetCount());
    // Still the first coordinate: a duplicate is refused and does not replace the earlier marker
    // with its 12050.
    EXPECT_EQ(12001, list.GetItem(0).absCoord);

    const VDetectOptions on = OptionsWith(L"Да", L"Да");
    EXPECT_TRUE(list.Add(Marker(5, 0x10, 100), on));
    EXPECT_TRUE(list.Add(Marker(8, 7, 100), on));
    // A switch stays out even with both corrections on, so its refusal above did not come from the
    // options.
    EXPECT_FALSE(list.Add(Marker(4, 1, 100), on));
    EXPECT_EQ(3u, list.GetCount());

    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_FALSE(list.IsLoaded());
}

TEST(WayMarker, TextsCodesAndIdentifiers)
{
    const double lat = Radians(55, 45, 21.5);
    const double lon = Radians(37, 37, 4.5);
    // The upper 32 bits hold the latitude and the lower 32 the longitude, each in whole arc
    // seconds with the fraction cut off. 55°45'21.5" is 200721.5", stored as 0x31011, and
    // 37°37'4.5" is 135424.5", stored as 0x21100. The half seconds keep the rounding of the
    // radians from tipping either number.
    EXPECT_EQ(0x0003101100021100LL, GnssMarkerId(lat, lon));
    // The identifier is built from absolute values, so it does not tell the hemispheres apart.
    EXPECT_EQ(GnssMarkerId(lat, lon), GnssMarkerId(-lat, -lon));
    // 0.1 rad is 100 mrad, or 1000 units of 0.1 mrad. Unlike the GNSS identifier this one keeps
    // its sign, which tells left curves from right ones.
    EXPECT_EQ(1000, CurveAngleId(0.1));
    EXPECT_EQ(-1000, CurveAngleId(-0.1));

    // The texts show the identifier in hexadecimal, the coordinate rounded to whole metres (5000.4
    // as 5000, 5100.6 as 5101) and positions in degrees, π/4 as 45.000000. A switch has a text but
    // no code, so the way back from its empty code ends at 0 and not at 4.
    const struct
    {
        VWayMarker marker;
        std::wstring text;
        std::string code;
    } cases[] = {
        {Marker(1, 12, 12001), L"км столб 0xc с координатой 12001 м", "КМ"},
        {Marker(2, 1000, 5000.4), L"начало кривой 0x3e8 с координатой 5000 м", "НК"},
        {Marker(3, 255, 5100.6), L"конец кривой 0xff с координатой 5101 м", "КК"},
        {Marker(4, 1, 100), L"стрелка", ""},
        {Marker(5, 0x80000001LL, 100), L"Метка RFID 0x80000001 с координатой 100 м", "RFID"},
        {Marker(6, 16, 7, std::numbers::pi / 4, std::numbers::pi / 6),
         L"Широта 0x10 с координатой 7 м [45.000000 30.000000]", "LAT"},
        {Marker(7, 16, 7, std::numbers::pi / 4, std::numbers::pi / 6),
         L"Долгота 0x10 с координатой 7 м [45.000000 30.000000]", "LONG"},
        {Marker(8, 0x0003101100021100LL, 7, std::numbers::pi / 4, std::numbers::pi / 6),
         L"ГНСС 0x3101100021100 с координатой 7 м [45.000000 30.000000]", "GNSS"},
        {Marker(0, 1, 1), L"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, c.marker.GetText());
        EXPECT_EQ(c.code, c.marker.GetTypeCode());
        // Every stored code leads back to its kind.
        EXPECT_EQ(c.code.empty() ? 0 : c.marker.type, VWayMarker::TypeFromCode(c.code));
    }
}

TEST(WayMarker, PassportListOfTheAprinfoLists)
{
    VAprinfo aprinfo;
    // Km 2 is added before km 1, so the expected order can only come from sorting by coordinate.
    aprinfo.kmList.Add(VAprinfoKmRecord(2, 1000, 2000));
    aprinfo.kmList.Add(VAprinfoKmRecord(1, 0, 1000));

    // A left curve whose stored angle has no sign, a filler that is no curve, and a curve whose
    // angle came from its marks.
    VAprinfoPlanCurve left;
    left.isThere = 1;
    left.base = 1200;
    left.end = 1500;
    left.orientation = -1;
    // The passport holds degrees: 0.1 rad is about 5.73°. The magnitude gives 1000 and the
    // orientation of -1 the sign, hence the identifier -1000 below.
    left.angle = 0.1 * 180 / std::numbers::pi;
    VAprinfoPlanCurve filler;
    // The filler keeps the default of isThere. Its 3° would give an identifier of about 524, which
    // must not turn up at 1500 or 1700.
    filler.base = 1500;
    filler.end = 1700;
    filler.angle = 3;
    // Copied from the left curve so that isThere is set here too; the fields that differ follow.
    VAprinfoPlanCurve right = left;
    right.base = 1700;
    right.end = 1900;
    right.orientation = 1;
    right.angle = 0.05 * 180 / std::numbers::pi;
    for (const auto& curve : {left, filler, right})
        aprinfo.crvPassport.curvePlanList.Add(curve);

    // A tag code with its highest bit set, and one that is no hexadecimal number.
    VAprinfoRFID tag;
    tag.coord = 300;
    tag.name = L"80000001";
    aprinfo.rfidList.Add(tag);
    tag.coord = 400;
    // This name cannot be read as a hexadecimal code, so nothing is expected at coordinate 400,
    // and the list still loads.
    tag.name = L"RF-1";
    aprinfo.rfidList.Add(tag);

    VAprinfoGNSSLabel point;
    point.coord = 1600;
    point.latitude = 55.75;
    point.longitude = 37.5;
    aprinfo.gnssList.Add(point);
    point.coord = 50;
    // The longitude of the first point is kept. This point is added second but lies first along
    // the way, which separates its index from its place in the sorted list.
    point.latitude = 56.25;
    aprinfo.gnssList.Add(point);

    VWayMarkerList list;
    ASSERT_TRUE(list.LoadPassport(aprinfo, OptionsWith(L"Да", L"Да")));
    EXPECT_TRUE(list.IsLoaded());

    // The tag's identifier equals that of the measured tag value of the same bits.
    const std::int64_t measuredTag = static_cast<std::uint32_t>(0x80000001u);
    // The passport stores degrees while the identifier is computed from radians, so the expected
    // values convert first.
    const std::int64_t gnss1 = GnssMarkerId(55.75 * std::numbers::pi / 180, 37.5 * std::numbers::pi / 180);
    const std::int64_t gnss2 = GnssMarkerId(56.25 * std::numbers::pi / 180, 37.5 * std::numbers::pi / 180);
    // A curve gives two rows with one identifier, its start at base and its end at end. The rows
    // run by coordinate across the kinds.
    const std::vector<VMarkerRow> expected = {
        {1, 1, 0},       {8, gnss2, 50},  {5, measuredTag, 300}, {1, 2, 1000},  {2, -1000, 1200},
        {3, -1000, 1500}, {8, gnss1, 1600}, {2, 500, 1700},       {3, 500, 1900},
    };
    EXPECT_EQ(expected, Rows(list));
    for (const VWayMarker& marker : list.GetItems())
    {
        EXPECT_EQ(L"паспорт", marker.source);
        // A GNSS marker keeps its position in gnssList, not in this list: the point at 50 m was
        // added second and has index 1, the one at 1600 m has index 0.
        if (marker.type == 8)
            EXPECT_EQ(marker.absCoord == 50 ? 1u : 0u, marker.index);
        else
            EXPECT_EQ(WAY_MARKER_NO_INDEX, marker.index);
    }
    EXPECT_NEAR(56.25 * std::numbers::pi / 180, list.GetItem(1).latitude, 1e-12);

    // Without the correction options only the km posts and the curves stay.
    list.LoadPassport(aprinfo, OptionsWith(L"Нет", L"Нет"));
    // Two km posts and two ends for each of two curves make 6. The nine markers of the first load
    // are gone, so loading replaces the list instead of adding to it.
    EXPECT_EQ(6u, list.GetCount());
}

TEST(WayMarker, KeyValueFormRoundTripsWithTheAprinfo)
{
    VAprinfo aprinfo;
    VWayMarker fact = Marker(8, 0x0003101100021100LL, 12001.25, 0.97, 0.65);
    // The value for "no index" has to survive storage as well, next to the ordinary index 3 of the
    // passport marker.
    fact.index = WAY_MARKER_NO_INDEX;
    fact.source = L"факт";
    fact.timestamp = VTime::CurrentTime();
    // The GPS option must be on here, or the list would refuse the GNSS marker and there would be
    // nothing to store.
    aprinfo.markers.Add(fact, OptionsWith(L"Нет", L"Да"));
    VWayMarker passport = Marker(1, 12, 12001);
    passport.index = 3;
    passport.source = L"паспорт";
    aprinfo.markers_passport.Add(passport);
    aprinfo.markers_passport.Add(Marker(2, -1000, 12500));

    VMultiData store;
    aprinfo.Save(store);
    // Keys are made of the list's name, the record's number from 0 and the field. The default of
    // -1 differs from the expected count, so a missing key cannot pass.
    EXPECT_EQ(1, store.GetInt(L"markers.recCount", -1));
    EXPECT_EQ(12001.25, store.GetDouble(L"markers.0.abscoord", 0));
    EXPECT_EQ(-1000, store.GetInt(L"markers_passport.1.id", 0));

    VAprinfo loaded;
    loaded.Load(store);
    // The pairs hold pointers, so the loop works on the lists themselves and not on copies.
    for (const auto& [before, after] : {std::pair{&aprinfo.markers, &loaded.markers},
                                         std::pair{&aprinfo.markers_passport, &loaded.markers_passport}})
    {
        EXPECT_TRUE(after->IsLoaded());
        // Has to stop the test on a difference: the loop below indexes both lists by the count of
        // the first.
        ASSERT_EQ(before->GetCount(), after->GetCount());
        for (std::size_t i = 0; i < before->GetCount(); ++i)
        {
            const VWayMarker& a = before->GetItem(i);
            const VWayMarker& b = after->GetItem(i);
            EXPECT_EQ(a.index, b.index);
            EXPECT_EQ(a.absCoord, b.absCoord);
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.latitude, b.latitude);
            EXPECT_EQ(a.longitude, b.longitude);
            // Compared as text, so a difference finer than the text shows goes unnoticed.
            EXPECT_EQ(a.timestamp.ToString(), b.timestamp.ToString());
            EXPECT_EQ(a.source, b.source);
        }
    }

    // A stored list is taken as it is, even a marker the options would drop.
    VMultiData other;
    other.SetInt(L"m.recCount", 2);
    other.SetInt(L"m.0.type", 5);
    other.SetInt(L"m.1.type", 5);
    VWayMarkerList list;
    // The two records have the same kind and no identifier, so they are also taken without a check
    // for duplicates. The source was not stored and is read as empty.
    list.Load(other, L"m");
    EXPECT_EQ(2u, list.GetCount());
    EXPECT_EQ(L"", list.GetItem(1).source);
}

using WayMarkerDbTest = VAprinfoDbTest;

TEST_F(WayMarkerDbTest, ReferenceTripsGiveTheFactList)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    EXPECT_TRUE(aprinfo.markers.IsLoaded());

    // Only the reference trips of way '1'; the km post of the newer trip; the curve end stored
    // with its kind as a number; the two unreadable rows left out.
    const std::vector<VMarkerRow> expected = {{1, 11, 11003.5}, {2, 1000, 12500}, {3, 1000, 12800}};
    EXPECT_EQ(expected, Rows(aprinfo.markers));
    // The list joins markers of several trips: the km post carries the date of the April trip, the
    // curve start that of the March one.
    EXPECT_EQ(L"2024-04-01", aprinfo.markers.GetItem(0).timestamp.FormatDateISO());
    EXPECT_EQ(L"2024-03-01", aprinfo.markers.GetItem(1).timestamp.FormatDateISO());
    for (const VWayMarker& marker : aprinfo.markers.GetItems())
    {
        EXPECT_EQ(L"факт", marker.source);
        EXPECT_EQ(WAY_MARKER_NO_INDEX, marker.index);
    }

    // The passport list holds a km post at the start of every km of the way.
    EXPECT_TRUE(aprinfo.markers_passport.IsLoaded());
    std::vector<VMarkerRow> kms;
    for (const VWayMarker& marker : aprinfo.markers_passport.GetItems())
        if (marker.type == 1)
            kms.push_back({marker.type, marker.id, marker.absCoord});
    std::vector<VMarkerRow> expectedKms;
    // The expectation comes from the loaded km list, so it follows the fixture's data. The check
    // that it is not empty keeps two empty lists from passing as equal.
    for (const VAprinfoKmRecord& km : aprinfo.kmList.GetItems())
        expectedKms.push_back({1, km.km, km.base});
    EXPECT_EQ(expectedKms, kms);
    EXPECT_FALSE(expectedKms.empty());

    // The same list in a transaction of its own.
    VWayMarkerList list;
    ASSERT_TRUE(list.LoadFromDatabase(*database, L"90001", L"1", options));
    EXPECT_EQ(expected, Rows(list));
    // The load has to close the transaction it opened.
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
}

TEST_F(WayMarkerDbTest, MarkersBeyondTheFixtureTakeFreeIds)
{
    // More markers than the fixture's ids reach, written as the trip results writer writes them:
    // none meets an id of the fixture's rows.
    constexpr int ADDED = 4100;
    VAprinfoTestDatabaseCopy copy;
    // The statement names no id, so each row depends on the one the database supplies. The
    // variable i runs from 0 to 4099 and gives the coordinates 20000 to 24099.
    copy.Run({"execute block as declare i integer = 0; begin while (i < " + std::to_string(ADDED) +
              ") do begin insert into msr_way_marker (msr_trail_id, enu_marker_type_id, abscoord, latitude, "
              "longitude, ident_object) values (4003, (select id from enu_marker_type where s_name='КМ'), "
              "20000 + :i, 0, 0, '20'); i = i + 1; end end"});
    const auto connection = copy.Connect();
    VIBTransaction transaction;
    connection->StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    connection->ExecuteQueryWithParams(transaction,
                                       "select count(*), count(distinct id), sum(iif(msr_trail_id = 4003, 1, 0)) "
                                       "from msr_way_marker",
                                       {}, rows);
    connection->Rollback(transaction);
    ASSERT_EQ(rows.GetRowCount(), 1u);
    // The fixture has 8 rows, so 4108 are expected. The same number of distinct ids means that no
    // id occurs twice.
    EXPECT_EQ(rows.GetValue(0, 0).GetInt64(), 8 + ADDED);
    EXPECT_EQ(rows.GetValue(0, 1).GetInt64(), 8 + ADDED);
    EXPECT_EQ(rows.GetValue(0, 2).GetInt64(), 1 + ADDED);

    // The fact list of the reference trips stays as it was.
    VWayMarkerList list;
    ASSERT_TRUE(list.LoadFromDatabase(*connection, L"90001", L"1", options));
    const std::vector<VMarkerRow> expected = {{1, 11, 11003.5}, {2, 1000, 12500}, {3, 1000, 12800}};
    // None of the added posts shows up, as trip 4003 does not contribute to this list.
    EXPECT_EQ(expected, Rows(list));
}

TEST_F(WayMarkerDbTest, FailedReadIsReportedNotThrown)
{
    VAprinfoTestDatabaseCopy copy;
    copy.Run({"drop table msr_way_marker"});
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    // Loading still returns true: the failed statement is reported through error and message, and
    // the other lists are kept.
    ASSERT_TRUE(Load(aprinfo, *connection));
    EXPECT_TRUE(aprinfo.error);
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());
    const std::size_t at = aprinfo.message.find(L"Ошибка БД: " + VWayMarkerList::GetDatabaseStatement() + L"\n\n");
    EXPECT_NE(std::wstring::npos, at) << WStringToUtf8(aprinfo.message);
    EXPECT_EQ(0u, aprinfo.markers.GetCount());
    EXPECT_FALSE(aprinfo.markers.IsLoaded());
    EXPECT_TRUE(aprinfo.markers_passport.IsLoaded());
    // The lists after the markers are still read.
    EXPECT_FALSE(aprinfo.subgradeList.GetItems().empty());

    // Alone, the failure reaches the caller and leaves the list as it was.
    VWayMarkerList list;
    // One marker is put in beforehand, so that a list emptied by the failed load would be noticed.
    list.Add(Marker(1, 12, 12001));
    EXPECT_THROW(list.LoadFromDatabase(*connection, L"90001", L"1"), VException);
    EXPECT_EQ(1u, list.GetCount());
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());
}
