/*
 * Runs AddSideRailwayExits on a synthetic trip and compares the rows left in msr_exit_side_railway
 * with the sections planted in the trip. The fixture builds the trip and passes it to the loader,
 * whose returned text is empty on success. Most tests call the loader directly through Load; the
 * last goes through the driver, where a failure must leave the stored rows as they were. The two
 * sections of kind 1 are the ones that become rows.
 */
#include "calclib/measurements/sidewayexitloader.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/measurements/kindloadtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// Start and end alternate for each channel, so channel c occupies columns 2 * c and 2 * c + 1; the
// position test indexes the row by this rule.
const char* const GPS_COLUMNS = "latitude_start, latitude_end, longitude_start, longitude_end, altitude_start, "
                                "altitude_end";

// Sections of kinds 1, 2, 3, 4 and 1 on a trip of 2 km from 10500.
class SideExitsLoadTest : public VKindLoadTest
{
protected:
    static VSyntheticTripSpec Spec(bool gps)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(2000);
        if (gps)
        {
            for (std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
                spec.codes.push_back(code);
        }
        // The coordinates lie on the quarter-metre grid of the trip, so each one falls exactly on
        // a frame.
        AddSideway(spec, 10600.25, 10650.5, 1);
        AddSideway(spec, 10700, 10750, 2);
        AddSideway(spec, 10800, 10850, 3);
        AddSideway(spec, 10900, 10950, 4);
        AddSideway(spec, 11200.75, 11300, 1);
        return spec;
    }

    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddSideRailwayExits, dataSet, progress);
    }
};

TEST_F(SideExitsLoadTest, CrossoversOnlyAtTheirExactCoordinates)
{
    const auto dataSet = OpenTrip(nullptr, Spec(false));
    ASSERT_EQ(Load(dataSet), L"");
    // The iif turns the program version into a flag, so the expected row does not depend on the
    // version's text.
    EXPECT_EQ(Rows("msr_exit_side_railway", "start_abs, end_abs, iif(prog_version is null, 0, 1)"),
              (VRows{{"10600.25", "10650.5", "1"}, {"11200.75", "11300", "1"}}));
    // Without GPS channels only the first four columns.
    for (const auto& row : Rows("msr_exit_side_railway", GPS_COLUMNS))
        EXPECT_EQ(row, std::vector<std::string>(6, "NULL"));
}

TEST_F(SideExitsLoadTest, PositionsAreTheSatelliteValuesAtBothFrames)
{
    const auto dataSet = OpenTrip(nullptr, Spec(true));
    ASSERT_EQ(Load(dataSet), L"");
    const VRows rows = Rows("msr_exit_side_railway", GPS_COLUMNS);
    ASSERT_EQ(rows.size(), 2u);
    // A frame is the distance from 10500 divided by the 0.25 m step: (10600.25 - 10500) / 0.25 =
    // 401, and 11300 gives 3200.
    const std::size_t frames[2][2] = {{401, 602}, {2803, 3200}};
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 3; ++c)
        {
            const VTemplateParameter<double>& channel =
                dataSet->GetDoubleParameter(std::vector<std::int32_t>{GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE}[c]);
            // For c = 1 and end = 1 this reads column 3, longitude_end.
            for (std::size_t end = 0; end < 2; ++end)
                EXPECT_NEAR(std::stod(rows[r][2 * c + end]), channel.GetItem(frames[r][end]), 1e-6)
                    << "row " << r << " column " << 2 * c + end;
        }
}

TEST_F(SideExitsLoadTest, EverySectionStepsTheProgress)
{
    const auto dataSet = OpenTrip(nullptr, Spec(false));
    VRecordedProgressBox progress;
    ASSERT_EQ(Load(dataSet, progress.GetBox()), L"");
    std::vector<VProgressCall> expected = {
        {"SetMessage", 0, 0, L"Очистка таблицы съездов на боковые пути"},
        {"SetPosition", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка съездов на боковые пути"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Занесение съездов на боковые пути"},
        {"SetRange", 0, 5, L""},
        {"Update", 0, 0, L""},
    };
    // Five steps for two written rows: sections of the other kinds advance the bar too.
    expected.insert(expected.end(), 5, VProgressCall{"Step", 0, 0, L""});
    EXPECT_EQ(progress.GetProgress().GetCalls(), expected);
}

TEST_F(SideExitsLoadTest, TripWithoutSideTracksClearsItsRows)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(2000));
    // The planted row belongs to this trip, so an empty table afterwards proves that the loader
    // clears even when it has nothing to insert.
    db.Run({"insert into msr_exit_side_railway (msr_trail_id, start_abs) values (" + std::to_string(tripId) + ", 1)"});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_TRUE(Rows("msr_exit_side_railway", "id").empty());
}

TEST_F(SideExitsLoadTest, LoadingTwiceGivesTheSameRowsOnce)
{
    const auto dataSet = OpenTrip(nullptr, Spec(true));
    ASSERT_EQ(Load(dataSet), L"");
    const VMeasurementSnapshot once = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), tripId), once);
}

// The side exits are written with every load, whatever kinds were chosen; a refused insert and
// a side-track block that cannot be read keep the rows of the load before.
TEST_F(SideExitsLoadTest, FailuresKeepThePreviousRowsThroughTheDriver)
{
    OpenTrip(nullptr, Spec(false));
    ASSERT_EQ(LoadThroughDriver("trip.t6f", {}), L"");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    // Without stored rows, the comparisons below could pass on empty tables.
    ASSERT_EQ(before.at("msr_exit_side_railway").size(), 2u);

    RefuseInserts("msr_exit_side_railway");
    const std::wstring report = LoadThroughDriver("trip.t6f", {});
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    // Inserts must work again here, or the next load could fail for this reason instead of the
    // damaged block.
    AllowInserts("msr_exit_side_railway");

    // The same trip with a damaged side-track block: 13 bytes of 12-byte records.
    VSyntheticTripSpec damaged = MeasurementTripSpec(2000);
    // 13 bytes hold one whole record and one byte over, so the block's size is no multiple of the
    // record size.
    damaged.recordBlocks[131] = {12, 1, std::string(13, '\0')};
    WriteSyntheticTrip(Path("trip.t6f"), damaged);
    EXPECT_FALSE(LoadThroughDriver("trip.t6f", {}).empty());
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

} // namespace
