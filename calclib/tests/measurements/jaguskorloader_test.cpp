/*
 * Checks the loader that writes accelerations caused by irregularities into msr_jag_uskor,
 * horizontal oversteps before vertical ones. A row combines an overstep with values taken from
 * elsewhere in the data set: the size and slope of the irregularity come from the plan or profile
 * channel, the speed from the trip's speed table. Tests therefore set the channels with Steps or
 * swap the overstep lists before running the loader. The later tests separate a trip that has no
 * course or gradient, which loads as empty, from one whose course is present but damaged, which is
 * an error.
 */
#include "calclib/measurements/jaguskorloader.h"

#include "baselib/core/version.h"
#include "calclib/tests/measurements/profilekindloadtest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

class JagUskorLoaderTest : public VProfileKindLoadTest
{
protected:
    // Steps of the irregularities at the oversteps' starts: the plan steps up by 3 mm at 12300 m,
    // the profile down by 6 mm at 12700 m. Over the 30 m base of no set speed the slopes across
    // them are 0.1 and 0.2 mm per metre.
    static void Steps(VDataSet& dataSet)
    {
        // The channel is filled by frame, with X giving the frame's coordinate. The frame at 12300
        // m itself already has the raised value.
        Fill(dataSet, JAGGY_PLAN, [](std::size_t i) { return X(i) >= 12300 ? 3.0 : 0.0; });
        Fill(dataSet, JAGGY_PROFILE, [](std::size_t i) { return X(i) >= 12700 ? -6.0 : 0.0; });
    }

    VRows Written() const
    {
        // The version column is among those compared, so the expected rows have to take it from
        // the same build.
        return Rows("msr_jag_uskor", "type_elem, abscoord, len, val, jag_max, jag_otvod_max, speed_max, description, "
                                     "penalty, prog_version");
    }
};

} // namespace

TEST_F(JagUskorLoaderTest, HorizontalRowsComeFirstWithTheirColumns)
{
    const auto dataSet = OpenJaggyAccelerationTrip("trip.t6f");
    Steps(*dataSet);
    // The expected speed_max of 120 rests on the speeds of the synthetic trip. Asserting it first
    // makes a change there fail here and not in the row comparison.
    ASSERT_EQ(dataSet->GetAprinfo().GetSpeeds(12300).GetMaxSpeed(), 120);
    ASSERT_EQ(RunLoader(AddJagUskor, dataSet), L"");
    const std::string version = GetVersionWithBuildNarrow();
    // The acceleration keeps its sign while the irregularity is stored as a magnitude: the profile
    // drops by 6 mm, giving val -0.6 with jag_max 6 and slope 6 / 30 = 0.2.
    const VRows expected = {{"гор.", "12300", "8", "0.4", "3", "0.1", "120", "", "0", version},
                            {"верт.", "12700", "8", "-0.6", "6", "0.2", "120", "", "0", version}};
    EXPECT_EQ(Written(), expected);
}

TEST_F(JagUskorLoaderTest, OverstepWithinOneFrameAndWithoutSpeedsHasItsOwnColumns)
{
    // A single frame in km 13 m 101, where no speed is set.
    const auto dataSet = OpenJaggyAccelerationTrip("trip.t6f");
    Steps(*dataSet);
    ASSERT_EQ(dataSet->GetAprinfo().GetSpeeds(13300).GetMaxSpeed(), -1);
    // The stretch starts and ends at 13300, so the plan cannot change within it and jag_max is 0.
    // Where no speed is set, the -1 of GetMaxSpeed is stored as it is.
    ReplaceOversteps(*dataSet, ACCELERATION_HORIZONTAL_OVERSTEP,
                     {boost::make_shared<VAccelerationHorizontalOverstep>(Stretch(13300, 13300, 0.5),
                                                                           dataSet->GetAprinfo())});
    ASSERT_EQ(RunLoader(AddJagUskor, dataSet), L"");
    // Ordering by id gives the order of insertion. By coordinate the horizontal row at 13300 would
    // come after the vertical one at 12700.
    const VRows rows = Rows("msr_jag_uskor", "type_elem, jag_max, speed_max", "id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"гор.", "0", "-1"}));
}

TEST_F(JagUskorLoaderTest, OverstepOnACrossoverIsSkipped)
{
    VSyntheticTripSpec spec = IrregularitySpec();
    // The crossover from 12250 to 12350 m holds the whole horizontal overstep, 12296 to 12304. The
    // vertical one at 12696 lies outside and must survive, which shows that the skip is decided
    // for each overstep.
    AddCrossover(spec, 12250, 12350);
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    ReplaceOversteps(*dataSet, ACCELERATION_HORIZONTAL_OVERSTEP,
                     {boost::make_shared<VAccelerationHorizontalOverstep>(Stretch(12296, 12304, 0.4),
                                                                           dataSet->GetAprinfo())});
    ReplaceOversteps(*dataSet, ACCELERATION_VERTICAL_OVERSTEP,
                     {boost::make_shared<VAccelerationVerticalOverstep>(Stretch(12696, 12704, -0.6),
                                                                         dataSet->GetAprinfo())});
    ASSERT_EQ(RunLoader(AddJagUskor, dataSet), L"");
    EXPECT_EQ(Rows("msr_jag_uskor", "type_elem"), (VRows{{"верт."}}));
}

TEST_F(JagUskorLoaderTest, TripWithoutCourseAndGradientClearsTheRows)
{
    auto first = OpenJaggyAccelerationTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddJagUskor, first), L"");
    ASSERT_EQ(Written().size(), 2u);
    // The first data set is let go before a different trip is opened under the same file name.
    first.reset();
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    // The codes leave out the course, so there is nothing to derive the accelerations from. The
    // load still returns no error: it removes the two earlier rows and leaves the reason in the
    // log.
    spec.codes = {ABS_COORD, SPEED, LEVEL, CORRUPT_BLOCK};
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    EXPECT_EQ(RunLoader(AddJagUskor, dataSet), L"");
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Logged(dataSet->GetLastError()));
}

TEST_F(JagUskorLoaderTest, IrregularitiesThatCannotBeComputedKeepTheRowsForTheDriver)
{
    // The course block (type 101) is damaged: the trip has a course, so the kind did not load.
    VSyntheticTripSpec spec = IrregularitySpec();
    // KURS has to be among the codes of the specification, because erase may not be given the end
    // iterator. Removing it leaves the damaged block as the one source of the course.
    spec.codes.erase(std::find(spec.codes.begin(), spec.codes.end(), KURS));
    // Six bytes hold one record of four and half of another, so the block cannot be read. The file
    // still lists the parameter, which the assertion below confirms and which sets this case apart
    // from a trip without a course.
    spec.recordBlocks[101] = {4, 1, std::string(6, '\0')};
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    ASSERT_TRUE(dataSet->FileHasParameter(KURS));
    const std::wstring result = RunLoader(AddJagUskor, dataSet);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet->GetLastError());
    EXPECT_TRUE(Logged(result));
}

TEST_F(JagUskorLoaderTest, ProgressRunsOnOverBothLists)
{
    const auto dataSet = OpenJaggyAccelerationTrip("trip.t6f");
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddJagUskor, dataSet, box.GetBox()), L"");
    // One text serves both lists, and the record number runs on across them: the horizontal
    // overstep is record 0 of 2 and the vertical one record 1 of 2. The last position is therefore
    // 1, the index of the last record and not the count.
    const std::wstring text = L"Загрузка ускорений вызванных неровностями";
    const std::vector<VProgressCall> expected = {{"SetPosition", 0, 0, L""},
                                                 {"SetMessage", 0, 0, L"Очистка таблицы макс. ускорений"},
                                                 {"Update", 0, 0, L""},
                                                 {"SetMessage", 0, 0, text},
                                                 {"Update", 0, 0, L""},
                                                 {"SetMessage", 0, 0, text},
                                                 {"SetRange", 0, 2, L""},
                                                 {"SetMessage", 0, 0, text + L" :: запись 0 из 2"},
                                                 {"SetPosition", 0, 0, L""},
                                                 {"Update", 0, 0, L""},
                                                 {"SetMessage", 0, 0, text + L" :: запись 1 из 2"},
                                                 {"SetPosition", 0, 1, L""},
                                                 {"Update", 0, 0, L""}};
    EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag"), expected);
}
