/*
 * Runs the profile element loader on synthetic trips and checks what it leaves behind: the rows of
 * msr_profile_elem, the "prof" counters, the returned text and the progress calls. A test builds a
 * trip spec, opens it as a data set, hands that to RunLoader with AddProfileElements and then
 * queries the database; an empty result text means success. Expected rows are built from the data
 * set's own slope list and positions, so the row test checks how elements reach the table, not how
 * they are computed.
 */
#include "calclib/measurements/profileelementloader.h"

#include "baselib/core/version.h"
#include "calclib/profile/slope.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/measurements/measurementloadtest.h"

#include <gtest/gtest.h>


namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A position value as its column holds it: NULL where the trip has none.
std::string Position(double value, bool present)
{
    // Rows are compared as text, so a missing value has to be the word NULL; the flag alone
    // decides, whatever number the value holds.
    return present ? StoredReal(value) : "NULL";
}

// GoogleTest constructs the fixture anew for each test, so the option is set before the test body
// opens its trip.
class ProfileElementLoaderTest : public VDrivenLoadTest
{
protected:
    // The noise-free profile from the gradient alone, whatever the receiver's altitude.
    VScopedCalcOption gnss{L"USE_GNSS_ALTITUDE", L"Нет"};
};

} // namespace

TEST_F(ProfileElementLoaderTest, ElementsAreWrittenWithSlopeRadiusAndSlopeDifference)
{
    VSyntheticTripSpec spec = ProfileTripSpec();
    for (std::int32_t code : VSyntheticTripSpec::PositionCodes())
        spec.codes.push_back(code);
    // Altitude is requested separately from the position codes, so that the altitude columns have
    // a source too.
    spec.codes.push_back(GPS_ALTITUDE);
    const auto dataSet = OpenTrip(nullptr, spec);

    ASSERT_EQ(RunLoader(AddProfileElements, dataSet), L"");

    ASSERT_TRUE(dataSet->IsLoaded(PROFILE_SLOPE_ELEMENT));
    const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT);
    // Fatal on a mismatch, because the code below indexes elements 1, 2 and 3 directly.
    ASSERT_EQ(slopes.GetCount(), 4u);
    VRows expected;
    for (std::size_t i = 0; i < slopes.GetCount(); ++i)
    {
        const VSlope& s = slopes.GetItem(i);
        const VGpsPoint start = dataSet->GetGpsPoint(s.start.coordinate);
        const VGpsPoint end = dataSet->GetGpsPoint(s.end.coordinate);
        // Cells are matched by place, so their order must follow the column list of the query
        // below.
        expected.push_back({StoredReal(s.start.coordinate), StoredReal(s.end.coordinate), StoredReal(s.start.height),
                            StoredReal(s.end.height), i == 1 ? "кривая" : "прямая",
                            Position(start.latitude, start.hasLatitude), Position(start.longitude, start.hasLongitude),
                            Position(start.altitude, start.hasAltitude), Position(end.latitude, end.hasLatitude),
                            Position(end.longitude, end.hasLongitude), Position(end.altitude, end.hasAltitude),
                            StoredReal(s.GetSlope()),
                            i == 1 ? StoredReal(s.GetRadius()) : "NULL",
                            // The first element, the curve and the straight after it have none.
                            i == 3 ? StoredReal(s.GetSlope() - slopes.GetItem(2).GetSlope()) : "NULL",
                            WStringToUtf8(GetVersionWithDate())});
    }
    // Sorting by start_abs lines the rows up with the slope list, which the loop walks from its
    // first element.
    EXPECT_EQ(Rows("msr_profile_elem",
                   "start_abs, end_abs, start_height, end_height, type_elem, latitude_start, longitude_start, "
                   "altitude_start, latitude_end, longitude_end, altitude_end, uklon, radius, razn_ukl, prog_version",
                   "start_abs"),
              expected);
    // The expected rows hard-code index 1 as the curve; this ties that index to the computed list.
    EXPECT_TRUE(slopes.GetItem(1).IsCurve());
    // With no positions at all, both sides would hold NULL and the comparison would prove nothing
    // about them.
    EXPECT_TRUE(dataSet->GetGpsPoint(slopes.GetItem(3).end.coordinate).hasLatitude) << "positions at both ends";
    EXPECT_NE(slopes.GetItem(3).GetSlope(), slopes.GetItem(2).GetSlope()) << "a difference worth checking";
    // The texts are the database's own: a query in the connection's character set finds them.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_profile_elem where type_elem = 'кривая'"), "1");
    EXPECT_EQ(db.SelectOne("select count(*) from msr_profile_elem where type_elem = 'прямая'"), "3");
    ExpectCounters("prof", 4, "");
}

TEST_F(ProfileElementLoaderTest, PositionValuesTheTripLacksAreLeftOut)
{
    VSyntheticTripSpec spec = ProfileTripSpec();
    spec.codes.push_back(GPS_LONGITUDE);
    spec.codes.push_back(GPS_ALTITUDE);
    const auto dataSet = OpenTrip(nullptr, spec);
    ASSERT_EQ(RunLoader(AddProfileElements, dataSet), L"");
    // The latitude pair comes first so that the loop can split the row at column 2.
    const VRows rows = Rows("msr_profile_elem",
                            "latitude_start, latitude_end, longitude_start, longitude_end, altitude_start, "
                            "altitude_end",
                            "start_abs");
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows)
    {
        // Latitude has no channel here, yet longitude and altitude must still be written: each
        // value is left out on its own.
        EXPECT_EQ(row[0], "NULL");
        EXPECT_EQ(row[1], "NULL");
        for (std::size_t column = 2; column < row.size(); ++column)
            EXPECT_NE(row[column], "NULL") << column;
    }
}

TEST_F(ProfileElementLoaderTest, TripWithoutProfileMarksClearsTheRowsAndCountsNone)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(2000));
    // Planted under the opened trip's id, so an empty table afterwards proves that the loader
    // cleared it.
    db.Run({"insert into msr_profile_elem (msr_trail_id, start_abs) values (" + std::to_string(tripId) + ", 1)"});
    // Missing marks are no error: the result is empty and the count is 0.
    EXPECT_EQ(RunLoader(AddProfileElements, dataSet), L"");
    EXPECT_EQ(CountRows("msr_profile_elem"), 0u);
    ExpectCounters("prof", 0, "");
}

TEST_F(ProfileElementLoaderTest, MarksWhoseElementsCannotBeComputedAreReported)
{
    // Without the gradient there is no profile to lay the elements on.
    VSyntheticTripSpec spec = ProfileTripSpec();
    // Removes every GRADIENT entry while the profile marks stay in the spec.
    std::erase(spec.codes, GRADIENT);
    const auto dataSet = OpenTrip(nullptr, spec);
    const std::wstring result = RunLoader(AddProfileElements, dataSet);
    EXPECT_FALSE(result.empty());
    // The loader passes on the data set's own error text unchanged.
    EXPECT_EQ(result, dataSet->GetLastError());
    EXPECT_EQ(Counters("prof"), (std::vector<std::string>{"0", "NULL"})) << "the driver rolls the kind back";
}

TEST_F(ProfileElementLoaderTest, ProgressCountsTheElementsFromOne)
{
    const auto dataSet = OpenTrip(nullptr, ProfileTripSpec());
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddProfileElements, dataSet, box.GetBox()), L"");
    std::vector<VProgressCall> expected = {{"SetPosition", 0, 0, L""},
                                           {"SetMessage", 0, 0, L"Очистка таблицы разметки профиля"},
                                           {"Update", 0, 0, L""},
                                           {"SetMessage", 0, 0, L"Загрузка разметки профиля"},
                                           {"SetPosition", 0, 0, L""},
                                           {"Update", 0, 0, L""},
                                           {"SetRange", 0, 4, L""}};
    for (int i = 0; i < 4; ++i)
    {
        // The text counts from one but the position from zero: the first element shows record 1 at
        // position 0, the last shows record 4 at position 3.
        expected.push_back({"SetMessage", 0, 0, L"Загрузка разметки профиля :: запись " + std::to_wstring(i + 1) + L" из 4"});
        expected.push_back({"SetPosition", 0, i, L""});
        expected.push_back({"Update", 0, 0, L""});
    }
    // Only this closing call brings the position to the end of the range, 4.
    expected.push_back({"SetPosition", 0, 4, L""});
    expected.push_back({"Update", 0, 0, L""});
    // Stop-flag polls are filtered out, so their number may change freely; the remaining calls
    // must match in order and content.
    EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag"), expected);
}
