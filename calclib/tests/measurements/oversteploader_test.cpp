/*
 * Writes overstep records with chosen fields into synthetic trips, loads them with the overstep
 * loader and checks the rows in msr_oversteps, in the kilometre rating msr_count_oversteps, in the
 * speed tables linked to both, and the otst counter of msr_trail. A test takes a record from At,
 * changes the fields it is about, opens the trip and then loads it. Opening sets tripId, which
 * Rows and the queries use, so a test with two trips must save the first id before opening the
 * second. Records that are skipped and inputs that fail do not end the load, so those tests read
 * the log as well as the rows.
 */
#include "calclib/measurements/oversteploader.h"

#include "baselib/core/version.h"
#include "baselib/tests/fixtures/scopedtimezone.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/measurements/overstepsloadtest.h"

#include <gtest/gtest.h>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

class OverstepLoaderTest : public VOverstepsLoadTest
{
};

} // namespace

// Checks nearly the whole row of one record, once per time zone. The Moscow time is 21:30 of 14
// June in UTC, so a row written in UTC would show the day before; the UTC case shows that the
// quarter of a second is dropped.
TEST_F(OverstepLoaderTest, KnownTypeWritesItsRow)
{
    // 2024-06-15 10:20:30.25 and 00:30:00 in Moscow (UTC+3).
    const struct
    {
        const char* zone;
        double time;
        const char* local;
    } cases[] = {{"UTC", 1718446830.25, "2024-06-15 10:20:30"}, {"Europe/Moscow", 1718400600, "2024-06-15 00:30:00"}};
    int trip = 0;
    for (const auto& c : cases)
    {
        VStoredOverstepSpec spec = At(2, 11500, 3);
        spec.restriction = VSpeeds(60, 50, 40);
        spec.restricts = true;
        spec.value = 7.5;
        spec.length = 12;
        spec.comments = {L"а", L"б"};
        spec.passportRadius = 800.9;
        spec.passportLevel = 50.7;
        spec.onSwitch = true;
        spec.closeToUpper = true;
        spec.time = c.time;
        // Each case has its own file name and so its own trip, and Rows finds just the one row.
        const auto dataSet = OpenTrip({spec}, MeasurementTripSpec(5000), "trip" + std::to_string(++trip) + ".t6f");
        {
            // The zone is needed only while loading, because the loader turns the time into local
            // text. The query afterwards reads what was stored.
            const VScopedTimeZone zone(c.zone);
            ASSERT_EQ(Load(dataSet), L"");
        }
        const VRows rows = Rows("msr_oversteps",
                                "enu_oversteps_type_id, abscoord, km, m, code_dpp, start_abs, end_abs, val, len, "
                                "degree, "
                                "speed1, speed2, speed3, speedlim1, speedlim2, speedlim3, amount, has_restriction, "
                                "close_to, close_limit, exclude, exclude_reason, manual_exclude, latitude, "
                                "start_longitude, end_altitude, norma, bpd_level, bpd_radius, is_switch, "
                                "enu_corr_kind_id, num_in_corr, comment, detect_time");
        // The centre 11500 is metre 500 of km 11, and the span 11498 to 11502 lies 2 m to either
        // side. Radius 800.9 and level 50.7 lose their fractions, the comments are joined by a
        // space, and only the upper limit is marked as close. The position columns are NULL as the
        // record has no distance counter value.
        const VRows expected = {{"2", "11500", "11", "500", "0", "11498", "11502", "7.5", "12", "3", "120", "80", "90",
                                 "60", "50", "40", "1", "1", "1", "0", "0", "", "0", "NULL", "NULL", "NULL", "1520",
                                 "50", "800", "1", "0", "0", "а б", c.local}};
        EXPECT_EQ(rows, expected) << c.zone;
    }
}

TEST_F(OverstepLoaderTest, UnknownTypesAreReportedOnceAndSkipped)
{
    VStoredOverstepSpec second = At(9999, 11300);
    // Another value makes the two records of type 9999 differ, so the single message comes from
    // the type being reported once and not from equal records.
    second.value = 11;
    const auto dataSet = OpenTrip({At(9999, 11200), second, At(0, 11400), At(1, 11600)});
    ASSERT_EQ(Load(dataSet), L"");
    // The text is matched up to the bracket, which leaves the details of the record open. Type 0
    // is unknown like 9999 and gets a message of its own.
    EXPECT_EQ(CountLogged(L"В справочнике типов отступлений отсутствует запись для отступления 9999 ("), 1u);
    EXPECT_EQ(CountLogged(L"В справочнике типов отступлений отсутствует запись для отступления 0 ("), 1u);
    EXPECT_EQ(Rows("msr_oversteps", "enu_oversteps_type_id, abscoord"), (VRows{{"1", "11600"}}));
}

// The radius is cut to a whole number, and a result of 0 or above 50000 is written as 50000. So
// 0.5 becomes 0 and then 50000, 1 stays 1, 49999.7 becomes 49999 and 60000 becomes 50000.
TEST_F(OverstepLoaderTest, PassportRadiusAndMetresAreTruncated)
{
    const struct
    {
        double radius;
        const char* written;
    } cases[] = {{0, "50000"}, {0.5, "50000"}, {1, "1"}, {49999.7, "49999"}, {50000, "50000"}, {60000, "50000"}};
    std::vector<VStoredOverstepSpec> specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // The records lie 100 m apart, so sorting by abscoord returns them in the order of the
        // cases, and the loop below can compare by index.
        VStoredOverstepSpec spec = At(1, 11100 + 100.0 * double(i));
        spec.passportRadius = cases[i].radius;
        specs.push_back(spec);
    }
    VStoredOverstepSpec end = At(1, 13199);
    // The position is set apart from the coordinate: 13199 would be metre 1199 of km 12. The
    // expected 12 and 999 show that km and m come from this field, and that 999.6 is cut and not
    // rounded to 1000.
    end.way = VWayCoord(12, 999.6f);
    specs.push_back(end);
    const auto dataSet = OpenTrip(specs);
    ASSERT_EQ(Load(dataSet), L"");
    const VRows rows = Rows("msr_oversteps", "bpd_radius, km, m", "abscoord");
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[i][0], cases[i].written) << cases[i].radius;
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"50000", "12", "999"}));
}

// One overstep with a high speed gets a row for each of the train categories 4 to 10 and 13, eight
// in all. The freight kinds also count for HasHighSpeed but give no rows.
TEST_F(OverstepLoaderTest, HighSpeedKindsGetSpeedRowsInOrder)
{
    VStoredOverstepSpec fast = At(1, 11500);
    fast.speeds = VSpeeds(160, 90, 80, 200);
    fast.restriction = fast.speeds;
    // The restriction starts as a copy of the speeds, so one changed speed must show in one row
    // only: category 6 has 150, the others 200.
    fast.restriction.SetSpeed(SPEED_MIRENA, 150);
    fast.restricts = true;
    VStoredOverstepSpec freight = At(1, 11700);
    freight.speeds = VSpeeds(120, 80);
    freight.speeds.SetSpeed(SPEED_FREIGHT_120, 100);
    freight.speeds.SetSpeed(SPEED_FREIGHT_140, 110);
    // Without this the freight record could lack rows merely for having no high speed.
    ASSERT_TRUE(freight.speeds.HasHighSpeed());
    const auto dataSet = OpenTrip({fast, freight});
    ASSERT_EQ(Load(dataSet), L"");
    // Sorted by the speed rows' own id, so the order in which they were inserted is checked too.
    // The join takes in both oversteps, and a row for the one at 11700 would fail the comparison.
    const VRows rows = db.Select("select o.abscoord, s.enu_type_train_id, s.speed, s.speedlim, s.prog_version "
                                 "from msr_speedlim_ovrst s join msr_oversteps o on o.id = s.msr_oversteps_id "
                                 "where o.msr_trail_id = " + std::to_string(tripId) + " order by s.id");
    VRows expected;
    for (int category : {4, 5, 6, 7, 8, 9, 10, 13})
        expected.push_back({"11500", std::to_string(category), "200", category == 6 ? "150" : "200",
                            GetVersionWithBuildNarrow()});
    EXPECT_EQ(rows, expected);
}

TEST_F(OverstepLoaderTest, GapPictureIsTakenAtItsFrameAndSide)
{
    // The left gap (21) is seen by the camera of side 1, the right one (22) by that of side 2, and
    // the other way round on a reversed run. Frames: 11000 m is frame 2000, 11100 m frame 2400,
    // 11200 m frame 2800; the picture at 2801 is a frame off.
    for (const std::int8_t direction : {std::int8_t(1), std::int8_t(-1)})
    {
        VSyntheticTripSpec trip = MeasurementTripSpec(5000);
        trip.header.moveDirection = direction;
        const auto picture = [](std::int32_t frame, std::int32_t side, std::uint8_t byte) {
            // The ten equal bytes stand in for an image: the length shows that a picture was
            // stored, and the byte which one.
            VPicture p;
            const std::vector<std::uint8_t> bytes(10, byte);
            p.Set(bytes.data(), bytes.size(), L"image/png", frame, 0, VTime(), side);
            return p;
        };
        // Frame 2000 has a picture from both sides, frame 2400 only from side 2. The one at 2801
        // is from the side wanted for the left gap on a reversed run, so there only the frame
        // keeps it from being taken.
        trip.pictureBlocks[228] = {picture(2000, 1, 1), picture(2000, 2, 2), picture(2400, 2, 3), picture(2801, 2, 4)};
        const auto dataSet =
            OpenTrip({At(21, 11000), At(22, 11100), At(21, 11200)}, trip, direction > 0 ? "forward.t6f" : "back.t6f");
        ASSERT_EQ(Load(dataSet), L"");
        const VRows rows = Rows("msr_oversteps", "abscoord, octet_length(picture), picture_mime_type", "abscoord");
        // The right gap at 11100 finds its picture on the forward run. On the reversed run it
        // needs side 1, which has none at frame 2400, and both columns stay NULL.
        const VRows expected = {{"11000", "10", "image/png"},
                                {"11100", direction > 0 ? "10" : "NULL", direction > 0 ? "image/png" : "NULL"},
                                {"11200", "NULL", "NULL"}};
        EXPECT_EQ(rows, expected);
        // The byte of the picture tells which camera it came from.
        EXPECT_EQ(db.SelectOne("select ascii_val(substring(picture from 1 for 1)) from msr_oversteps where "
                               "abscoord = 11000 and msr_trail_id = " + std::to_string(tripId)),
                  direction > 0 ? "1" : "2");
    }
    // Two pictures on the forward run, at 11000 and 11100, and one on the reversed run, at 11000.
    EXPECT_EQ(CountLogged(L"Загружено изображение к отступлению "), 3u);
}

TEST_F(OverstepLoaderTest, DuplicateRowIsLoggedAndSkipped)
{
    // Equal type, centre, value and degree: the second row breaks UNQ_OVRSTPS.
    VStoredOverstepSpec first = At(1, 11500);
    first.comments = {L"первое"};
    VStoredOverstepSpec second = first;
    // The comment is not part of the key, so a different one does not save the second record.
    second.comments = {L"второе"};
    const auto dataSet = OpenTrip({first, second, At(2, 11800)});
    // The refused insert does not end the load: the result is empty, and the record after the
    // duplicate is still written.
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(CountLogged(L"Не удалось добавить отступление "), 1u);
    EXPECT_EQ(Rows("msr_oversteps", "enu_oversteps_type_id, abscoord", "abscoord").size(), 2u);
    // The counter gives the rows stored, 2, and not the 3 records of the file.
    EXPECT_EQ(db.SelectOne("select otst_count from msr_trail where id = " + std::to_string(tripId)), "2");
}

TEST_F(OverstepLoaderTest, FileWithoutOverstepsStillGetsItsKilometres)
{
    const auto dataSet = OpenTrip(nullptr);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_TRUE(Logged(L"В файле отсутствуют отступления"));
    EXPECT_TRUE(Rows("msr_oversteps", "id").empty());
    // The kilometre rating does not depend on there being oversteps, so its rows are written even
    // here.
    EXPECT_FALSE(Rows("msr_count_oversteps", "km").empty());
    EXPECT_EQ(db.SelectOne("select otst_count from msr_trail where id = " + std::to_string(tripId)), "0");
}

// A character the database cannot hold becomes one question mark, also where a wide string needs
// two units for it, as on Windows. The text is then cut to 255 characters: one mark and 254 of the
// 300 letters. The prefix of 256 letters is just one over the limit.
TEST_F(OverstepLoaderTest, LongAndForeignTextsAreCutAndReplaced)
{
    VStoredOverstepSpec spec = At(1, 11500);
    spec.comments = {L"\U0001F600" + std::wstring(300, L'ж')};
    spec.prefix = std::wstring(256, L'п');
    spec.exclusion = L"漢" + std::wstring(400, L'р');
    const auto dataSet = OpenTrip({spec});
    ASSERT_EQ(Load(dataSet), L"");
    const VRows rows = Rows("msr_oversteps", "comment, prefix, exclude_reason, exclude");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Utf8ToWString(rows[0][0]), L"?" + std::wstring(254, L'ж'));
    EXPECT_EQ(Utf8ToWString(rows[0][1]), std::wstring(255, L'п'));
    EXPECT_EQ(Utf8ToWString(rows[0][2]), L"?" + std::wstring(254, L'р'));
    // No flag was set in the record: having an exclusion text is what marks the row as excluded.
    EXPECT_EQ(rows[0][3], "1");
    // One message for each of the three texts that were cut.
    EXPECT_EQ(CountLogged(L"длиннее 255 символов и сокращен"), 3u);
}

TEST_F(OverstepLoaderTest, IdsAbove32BitsLinkTheirRows)
{
    // Both starting ids exceed 4294967295, the largest 32-bit value. Cut to 32 bits, 5000000000
    // would become 705032704, and the speed rows would no longer join to their overstep.
    db.Run({"alter table msr_oversteps alter column id restart with 5000000000",
            "alter table msr_count_oversteps alter column id restart with 6000000000"});
    VStoredOverstepSpec fast = At(1, 11500);
    fast.speeds = VSpeeds(160, 90, 80, 200);
    // Km 14 has a set speed of the experimental kind, 200 km/h.
    const auto dataSet = OpenTrip({fast});
    ASSERT_EQ(Load(dataSet), L"");
    // Eight rows, for the train categories 4 to 10 and 13.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_speedlim_ovrst s join msr_oversteps o on o.id = "
                           "s.msr_oversteps_id where o.id > 5000000000 and o.msr_trail_id = " +
                           std::to_string(tripId)),
              "8");
    // The kilometre rating has its own ids and its own speed table, so its link is checked
    // separately.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_speedlim_count_ovrst s join msr_count_oversteps k on k.id = "
                           "s.msr_count_oversteps_id where k.id > 6000000000 and k.km = 14 and s.speed = 200 and "
                           "s.enu_type_train_id = 13 and k.msr_trail_id = " + std::to_string(tripId)),
              "1");
}

TEST_F(OverstepLoaderTest, ProgressFollowsTheLoad)
{
    const auto dataSet = OpenTrip({At(1, 11200), At(1, 11400), At(1, 11600)});
    VRecordedProgressBox box;
    ASSERT_EQ(Load(dataSet, box.GetBox()), L"");
    // The stop flag queries are taken out here, so the order of the visible calls can be compared,
    // and are counted at the end.
    const std::vector<VProgressCall> calls = box.GetProgress().CallsWithout("GetStopFlag");
    const std::vector<VProgressCall> start = {{"SetPosition", 0, 0, L""},
                                              {"SetMessage", 0, 0, L"Очистка таблицы отступлений"},
                                              {"Update", 0, 0, L""},
                                              {"SetMessage", 0, 0, L"Подготовка запроса"},
                                              {"SetMessage", 0, 0, L"Загрузка отступлений"},
                                              {"SetRange", 0, 3, L""},
                                              {"SetMessage", 0, 0, L"Загрузка отступлений :: запись 0 из 3"},
                                              {"SetPosition", 0, 0, L""},
                                              {"Update", 0, 0, L""}};
    // The size is asserted first because begin() + start.size() must not run past the end of the
    // calls; the same holds for the tail below.
    ASSERT_GE(calls.size(), start.size());
    EXPECT_EQ(std::vector<VProgressCall>(calls.begin(), calls.begin() + start.size()), start);
    // A later item refreshes only in a later second; the kilometres follow at position 3.
    const std::vector<VProgressCall> end = {{"SetMessage", 0, 0, L"Загрузка покилометровой оценки"},
                                            {"SetPosition", 0, 3, L""},
                                            {"Update", 0, 0, L""},
                                            {"SetPosition", 0, 3, L""},
                                            {"Update", 0, 0, L""}};
    ASSERT_GE(calls.size(), start.size() + end.size());
    EXPECT_EQ(std::vector<VProgressCall>(calls.end() - end.size(), calls.end()), end);
    // Each of the two later items may add a message, a position and an update if a new second has
    // begun: 2 * 3 = 6 calls at most.
    EXPECT_LE(calls.size(), start.size() + end.size() + 6);
    // One query per overstep; the kilometre rating asks for none.
    EXPECT_EQ(box.GetProgress().GetCalls().size() - calls.size(), 3u);

    // Without a box nothing is asked, and the load is the same.
    EXPECT_EQ(Load(dataSet), L"");
    EXPECT_EQ(Rows("msr_oversteps", "abscoord").size(), 3u);
}

TEST_F(OverstepLoaderTest, StopRequestCancelsBeforeTheRating)
{
    const auto dataSet = OpenTrip({At(1, 11200), At(1, 11400), At(1, 11600)});
    VRecordedProgressBox box;
    // The first query lets the load go on and the second ends it, so just the overstep at 11200 is
    // written.
    box.GetProgress().StopAfter(1);
    EXPECT_EQ(Load(dataSet, box.GetBox()), OPERATION_CANCELED_TEXT);
    // What was written stays for the driver to roll back; the rating and the counter are not written.
    EXPECT_EQ(Rows("msr_oversteps", "abscoord"), (VRows{{"11200"}}));
    EXPECT_TRUE(Rows("msr_count_oversteps", "km").empty());
    // The date stays empty as the counter is refreshed only at the end of a full load.
    EXPECT_EQ(db.SelectOne("select otst_date from msr_trail where id = " + std::to_string(tripId)), "NULL");
}

TEST_F(OverstepLoaderTest, LoadingAgainReplacesTheRows)
{
    VStoredOverstepSpec fast = At(1, 11500);
    fast.speeds = VSpeeds(160, 90, 80, 200);
    const auto other = OpenTrip({At(2, 12500)}, MeasurementTripSpec(3000), "other.t6f");
    ASSERT_EQ(Load(other), L"");
    // Saved now, because opening the next trip changes tripId.
    const std::int64_t otherId = tripId;
    const VMeasurementSnapshot otherRows = TakeMeasurementSnapshot(*db.GetDatabase(), otherId);

    // The fast overstep is there to fill the speed table: at() below throws if the snapshot has no
    // entry for a table.
    const auto dataSet = OpenTrip({fast, At(2, 11600), At(1, 14500)});
    ASSERT_EQ(Load(dataSet), L"");
    const VMeasurementSnapshot first = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(Load(dataSet), L"");
    const VMeasurementSnapshot second = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    EXPECT_EQ(first.at("msr_oversteps"), second.at("msr_oversteps"));
    EXPECT_EQ(first.at("msr_speedlim_ovrst"), second.at("msr_speedlim_ovrst"));
    EXPECT_EQ(first.at("msr_count_oversteps"), second.at("msr_count_oversteps"));
    EXPECT_EQ(first.at("msr_speedlim_count_ovrst"), second.at("msr_speedlim_count_ovrst"));
    // Three and not six: the second load removed the rows of the first.
    EXPECT_EQ(second.at("msr_oversteps").size(), 3u);
    EXPECT_EQ(db.SelectOne("select otst_count from msr_trail where id = " + std::to_string(tripId)), "3");
    // Clearing is limited to the trip being loaded, so the other trip's rows are as before.
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), otherId), otherRows);
}

TEST_F(OverstepLoaderTest, GnssColumnsAreThoseOfTheDistanceCounterFrames)
{
    // 11000 m is frame 2000 and 10998 m frame 1992 of the trip.
    VSyntheticTripSpec trip = MeasurementTripSpec(5000);
    // The altitude code is left out on purpose, so one column of a located overstep must be NULL
    // while its neighbours have values.
    trip.codes.insert(trip.codes.end(), {DPP, GPS_LATITUDE, GPS_LONGITUDE});
    VStoredOverstepSpec located = At(1, 11000);
    // The position is looked up by the distance counter and not by the coordinate, so the record
    // gets the counter values of the frames whose points are expected. Its end is given none.
    located.dpp = VSyntheticTripSpec::DppAt(2000);
    located.startDpp = VSyntheticTripSpec::DppAt(1992);
    // A counter value below every frame's: no position.
    VStoredOverstepSpec unplaced = At(2, 11500);
    unplaced.dpp = 5;
    const auto dataSet = OpenTrip({located, unplaced}, trip);
    ASSERT_EQ(Load(dataSet), L"");

    const VRows rows = Rows("msr_oversteps", "latitude, longitude, altitude, start_latitude, start_longitude, "
                                             "end_latitude", "abscoord");
    ASSERT_EQ(rows.size(), 2u);
    const VGpsPoint centre = dataSet->GetGpsPointAt(2000);
    const VGpsPoint start = dataSet->GetGpsPointAt(1992);
    // Checks the trip itself first: the comparisons below mean something only if the point has
    // both coordinates and no altitude.
    ASSERT_TRUE(centre.hasLatitude && centre.hasLongitude && !centre.hasAltitude);
    // If both points were the same, a centre written into the start columns would go unnoticed.
    ASSERT_NE(centre.latitude, start.latitude);
    // Compared without tolerance: the column must give back the very same number.
    EXPECT_EQ(std::stod(rows[0][0]), centre.latitude);
    EXPECT_EQ(std::stod(rows[0][1]), centre.longitude);
    EXPECT_EQ(rows[0][2], "NULL") << "the trip has no altitude";
    EXPECT_EQ(std::stod(rows[0][3]), start.latitude);
    EXPECT_EQ(std::stod(rows[0][4]), start.longitude);
    EXPECT_EQ(rows[0][5], "NULL") << "an end without a counter value";
    EXPECT_EQ(rows[1], (std::vector<std::string>(6, "NULL")));
}

TEST_F(OverstepLoaderTest, AprioriCorrectedAfterTheDecodingIsWarnedOf)
{
    const auto dataSet = OpenTrip({At(1, 11000)});
    // The time of decoding is that of the overstep parameter in the trip, and it must be set for
    // there to be something to compare with.
    const VTime decoded = dataSet->GetParameterTime(OVRS3);
    ASSERT_FALSE(decoded.IsEmpty());
    // Builds the full text with both times, so the test also notices if they are swapped or
    // formatted differently.
    const auto warning = [](const VTime& corrected, const VTime& decodedAt) {
        return L"Время коррекции базы данных (" + corrected.ToWStringRu(2) + L") позже чем время расшифровки (" +
               decodedAt.ToWStringRu(2) + L"). Рекомендуется перешифровать файл";
    };
    // Corrected in the second of the decoding: no warning; a second later: the warning.
    dataSet->GetAprinfo().dateComp = VTime(static_cast<std::int64_t>(decoded.ToTimeT()));
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_FALSE(Logged(L"Время коррекции базы данных ("));
    const VTime later(static_cast<std::int64_t>(decoded.ToTimeT()) + 1);
    dataSet->GetAprinfo().dateComp = later;
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(CountLogged(warning(later, decoded)), 1u);
}

// Of the inputs loaded before the rows, only the pictures, the distance counter, the speed and the
// tape pictures warn when they fail; the side tracks fail silently here (the driver warned of them).
TEST_F(OverstepLoaderTest, OnlyTheOptionalInputsWarnWhenTheyFail)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    // Replaces the side track block with one that cannot be loaded, although its 16 bytes make two
    // whole records of the stated 8.
    spec.recordBlocks[131].recordSize = 8;
    spec.recordBlocks[131].bytes = std::string(16, '\1');
    const auto dataSet = OpenTrip({At(1, 11000)}, spec);
    ASSERT_EQ(Load(dataSet), L"");
    // Confirms that the side tracks did fail; otherwise the missing warning would say nothing.
    ASSERT_FALSE(dataSet->IsLoaded(SIDEWAYS));
    EXPECT_FALSE(Logged(L"Не загружен параметр: Боковые пути"));
    // The under-car camera pictures and the tape are not loaded for this trip either, but these
    // two are warned of, once each.
    EXPECT_EQ(CountLogged(L"Не загружен параметр: Изображения подвагонных камер"), 1u);
    EXPECT_EQ(CountLogged(L"Не загружен параметр: Путеизмерительная лента"), 1u);
    // None of the failed inputs keeps the overstep itself from being written.
    EXPECT_EQ(Rows("msr_oversteps", "abscoord"), (VRows{{"11000"}}));
}
