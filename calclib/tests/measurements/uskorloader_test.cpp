/*
 * Checks how AddUskor finds stretches of vertical and horizontal body acceleration and writes them
 * to msr_uskor. Tests start from a trip whose two channels are zero, or from a ready-made one, put
 * short pulses on chosen frames and compare the rows with the expected direction, threshold,
 * value, length and coordinate. Value, length and place are varied separately, so a missing row
 * can be traced to one rule. The remaining tests cover absent and unreadable channels, the default
 * speed message and the progress calls.
 */
#include "calclib/measurements/uskorloader.h"

#include "calclib/lists/uskor.h"
#include "calclib/tests/measurements/profilekindloadtest.h"

#include <gtest/gtest.h>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// Supplies a trip with silent acceleration channels and a pulse generator, so a test controls
// where a threshold can be reached.
class UskorLoaderTest : public VProfileKindLoadTest
{
protected:
    // A trip with the body accelerations, both zero until the test fills them.
    boost::shared_ptr<VDataSet> OpenQuietTrip(const std::string& name = "trip.t6f")
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(5000);
        // Appending keeps the codes that the spec already has, among them the SPEED channel read
        // back in the first test.
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        auto dataSet = OpenTrip(nullptr, spec, name);
        Fill(*dataSet, USK_VERT, [](std::size_t) { return 0.0; });
        Fill(*dataSet, USK_HOR, [](std::size_t) { return 0.0; });
        return dataSet;
    }

    // The value over the frames [first, first + frames), 0 elsewhere.
    static std::function<double(std::size_t)> Pulse(double value, std::size_t first, std::size_t frames)
    {
        // Captures by value because the returned function outlives the arguments. The range is
        // half-open: 12 frames of 0.25 m make a stretch of 3 m.
        return [=](std::size_t i) { return i >= first && i < first + frames ? value : 0.0; };
    }
};

} // namespace

TEST_F(UskorLoaderTest, OneStretchGivesARowPerThresholdPairAndDirection)
{
    const auto dataSet = OpenQuietTrip();
    // The two stretches lie a kilometre apart and have opposite signs. The rows store magnitudes,
    // so -1.2 is expected as 1.2.
    Fill(*dataSet, USK_HOR, Pulse(1.6, FrameOf(12000), 12));
    Fill(*dataSet, USK_VERT, Pulse(-1.2, FrameOf(13000), 12));
    ASSERT_EQ(RunLoader(AddUskor, dataSet), L"");
    const VRows rows = Rows("msr_uskor", "enu_uskor_type_id, porog, val, len, abscoord");
    // The expected text comes from the coordinate of the frame itself, so it matches the row even
    // if that frame does not lie at exactly 12000.
    const std::string x12 = testing::PrintToString(X(FrameOf(12000)));
    const std::string x13 = testing::PrintToString(X(FrameOf(13000)));
    // Horizontal (1) over its four thresholds, vertical (0) over the two that 1.2 reaches; the
    // thresholds are the single-precision values written with six decimals.
    const VRows expected = {{"1", "0.2", "1.6", "3", x12}, {"0", "0.5", "1.2", "3", x13},
                            {"1", "0.7", "1.6", "3", x12}, {"0", "1", "1.2", "3", x13},
                            {"1", "1", "1.6", "3", x12},   {"1", "1.5", "1.6", "3", x12}};
    // The order matters as well: thresholds rise from 0.2 to 1.5, and at the shared threshold 1
    // the vertical row precedes the horizontal one.
    EXPECT_EQ(rows, expected);
    // The ids name the direction in the schema's enumeration.
    EXPECT_EQ(Query("select distinct u.enu_uskor_type_id, e.name from msr_uskor u join enu_uskor_type e on e.id = "
                    "u.enu_uskor_type_id order by 1"),
              (VRows{{"0", "Вертикальное"}, {"1", "Горизонтальное"}}));
    const VUskorList& list = dataSet->GetUskorList();
    // Equal counts are required before the list is compared with the table record by record.
    ASSERT_EQ(list.GetCount(), rows.size());
    VRows speeds;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        speeds.push_back({std::to_string(list.GetItem(i).speed)});
    EXPECT_EQ(Rows("msr_uskor", "speed_fact"), speeds);
    // A record carries the trip speed at the first frame of its stretch, cut to a whole number.
    EXPECT_EQ(list.GetItem(0).speed, static_cast<std::int32_t>(dataSet->GetParameter(SPEED).GetItem(FrameOf(12000))));
}

TEST_F(UskorLoaderTest, AccelerationsBelowTheFirstThresholdsGiveNoRows)
{
    // 10.29 is 0.49 once gravity is taken off.
    for (const double vertical : {0.49, 10.29, -0.49})
    {
        SCOPED_TRACE(vertical);
        // The value goes into the file name so that each pass works on a trip file of its own.
        const auto dataSet = OpenQuietTrip("trip" + std::to_string(vertical) + ".t6f");
        // 40 frames are 10 m, far beyond the 1 m a stretch needs, so the size of the value alone
        // keeps the rows out.
        Fill(*dataSet, USK_VERT, Pulse(vertical, FrameOf(12000), 40));
        // 0.19 stays just under the lowest horizontal threshold of 0.2, as 0.49 does under the
        // vertical one of 0.5.
        Fill(*dataSet, USK_HOR, Pulse(0.19, FrameOf(13000), 40));
        ASSERT_EQ(RunLoader(AddUskor, dataSet), L"");
        // Finding nothing still counts as a completed load, unlike a channel that cannot be read.
        EXPECT_TRUE(dataSet->GetUskorList().IsLoaded());
        EXPECT_TRUE(Rows("msr_uskor", "id").empty());
    }
}

TEST_F(UskorLoaderTest, ARunOfOneMetreGivesARowAShorterOneNone)
{
    // 0.6 passes the vertical threshold 0.5 but not 1, so a stretch that is long enough gives a
    // single row.
    const auto dataSet = OpenQuietTrip();
    // 4 frames from 12000 m end at the frame 1 m on; 3 frames from 13000 m are 0.75 m long.
    Fill(*dataSet, USK_VERT, [](std::size_t i) {
        return (i >= FrameOf(12000) && i < FrameOf(12000) + 4) || (i >= FrameOf(13000) && i < FrameOf(13000) + 3)
                   ? 0.6
                   : 0.0;
    });
    ASSERT_EQ(RunLoader(AddUskor, dataSet), L"");
    EXPECT_EQ(Rows("msr_uskor", "abscoord, len"),
              (VRows{{testing::PrintToString(X(FrameOf(12000))), "1"}}));
}

TEST_F(UskorLoaderTest, RunOnACrossoverIsSkipped)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    spec.codes.push_back(USK_VERT);
    spec.codes.push_back(USK_HOR);
    // The crossover holds the whole vertical pulse, which runs from 11500 to 11503, and is far
    // from the horizontal one at 12500.
    AddCrossover(spec, 11450, 11550);
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    Fill(*dataSet, USK_VERT, Pulse(0.8, FrameOf(11500), 12));
    // 0.3 lies between the thresholds 0.2 and 0.7, so this pulse gives one row.
    Fill(*dataSet, USK_HOR, Pulse(0.3, FrameOf(12500), 12));
    ASSERT_EQ(RunLoader(AddUskor, dataSet), L"");
    EXPECT_EQ(Rows("msr_uskor", "enu_uskor_type_id"), (VRows{{"1"}}));
}

TEST_F(UskorLoaderTest, TripWithoutAccelerationsClearsTheRows)
{
    auto first = OpenBodyAccelerationTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddUskor, first), L"");
    // Makes sure there is something to clear before the same trip is opened without the channels.
    ASSERT_EQ(Rows("msr_uskor", "id").size(), 2u);
    first.reset();
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(5000), "trip.t6f");
    EXPECT_EQ(RunLoader(AddUskor, dataSet), L"");
    EXPECT_TRUE(Rows("msr_uskor", "id").empty());
}

TEST_F(UskorLoaderTest, AccelerationsThatCannotBeReadKeepTheRowsForTheDriver)
{
    // The vertical acceleration's block (type 129) is damaged: the trip has the accelerations,
    // so the kind did not load and the driver must keep the rows it had.
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    // Only the horizontal code is added here; the vertical channel enters the file through the
    // damaged block alone.
    spec.codes.push_back(USK_HOR);
    spec.recordBlocks[129] = {4, 1, std::string(6, '\0')};
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    ASSERT_TRUE(dataSet->FileHasParameter(USK_VERT));
    const std::wstring result = RunLoader(AddUskor, dataSet);
    EXPECT_FALSE(result.empty());
    // The caller gets the status of the list unchanged, and the same text goes to the log.
    EXPECT_EQ(result, dataSet->GetUskorList().GetStatus());
    EXPECT_TRUE(Logged(result));
}

TEST_F(UskorLoaderTest, DefaultSpeedsAreReported)
{
    const auto dataSet = OpenBodyAccelerationTrip("trip.t6f");
    dataSet->GetAprinfo().speedList.isDefault = true;
    ASSERT_EQ(RunLoader(AddUskor, dataSet), L"");
    EXPECT_TRUE(
        Logged(L"Скорость по приказу отсутствует; расчет ускорений будет произведен под скорость по умолчанию"));
}

TEST_F(UskorLoaderTest, ProgressFollowsTheLoad)
{
    const auto dataSet = OpenBodyAccelerationTrip("trip.t6f");
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddUskor, dataSet, box.GetBox()), L"");
    const std::vector<VProgressCall> expected = {
        {"SetPosition", 0, 0, L""},
        {"SetMessage", 0, 0, L"Очистка таблицы макс. ускорений"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка максимальных ускорений кузова"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка максимальных ускорений кузова"},
        {"SetRange", 0, 2, L""},
        {"SetMessage", 0, 0, L"Загрузка максимальных ускорений кузова :: запись 0 из 2"},
        {"SetPosition", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetPosition", 0, 2, L""}};
    // Only run 0 shows a message and a position while loading, and the closing SetPosition brings
    // the bar to 2. Stop queries are left out here and counted on the next line.
    EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag"), expected);
    EXPECT_EQ(box.GetProgress().GetCalls().size() - expected.size(), 2u) << "a stop is asked per run";
}
