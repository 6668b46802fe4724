/*
 * Checks how AddUklon turns the gradient channel of a synthetic trip into msr_uklon rows, a
 * counter, log text and progress calls. A test opens a trip, often overwrites GRADIENT frame by
 * frame, runs the loader, and compares the table with the list that the load leaves in the data
 * set. An empty string from the loader means success, so a trip without a gradient succeeds with
 * no rows while an unreadable gradient returns an error text.
 */
#include "calclib/measurements/uklonloader.h"

#include "calclib/profile/uklon.h"
#include "calclib/tests/measurements/profilekindloadtest.h"

#include <gtest/gtest.h>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class UklonLoaderTest : public VProfileKindLoadTest
{
};

} // namespace

TEST_F(UklonLoaderTest, RowsHoldTheRecordsOfTheSearch)
{
    const auto dataSet = OpenSlopeTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddUklon, dataSet), L"");
    const VUklonList& list = dataSet->GetUklonList();
    ASSERT_EQ(list.GetCount(), 2u);
    // Sorting by abscoord lets row i be matched with list item i, so the list has to come in
    // rising coordinate order too.
    const VRows rows = Rows("msr_uklon", "abscoord, name_len, len, val, porog", "abscoord");
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const VUklon& uklon = list.GetItem(i);
        EXPECT_NEAR(std::stod(rows[i][0]), uklon.coordinate, 1e-6);
        EXPECT_EQ(rows[i][1], "10");
        EXPECT_NEAR(std::stod(rows[i][2]), uklon.length, 1e-6);
        EXPECT_NEAR(std::stod(rows[i][3]), 6.0, 1e-6);
        EXPECT_EQ(rows[i][4], "5");
        // The slope trip changes its gradient at 11500 and 12500, and each record may lie up to
        // 0.25 from the coordinate of the frame there.
        EXPECT_NEAR(uklon.coordinate, X(FrameOf(i == 0 ? 11500 : 12500)), 0.25);
    }
}

TEST_F(UklonLoaderTest, ConstantGradientClearsTheRowsAndCountsZero)
{
    const auto dataSet = OpenSlopeTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddUklon, dataSet), L"");
    // Rows must exist at this point, otherwise the empty table at the end would not show that the
    // second load cleared it.
    ASSERT_EQ(Rows("msr_uklon", "id").size(), 2u);

    // One value over the whole trip leaves no change to find. Unload then drops the list found on
    // the old gradient, so the next load has to search the new values.
    Fill(*dataSet, GRADIENT, [](std::size_t) { return 2.0; });
    dataSet->GetUklonList().Unload();
    const std::string from = Now();
    ASSERT_EQ(RunLoader(AddUklon, dataSet), L"");
    EXPECT_TRUE(Rows("msr_uklon", "id").empty());
    ExpectCounters("uklon", 0, from);
}

TEST_F(UklonLoaderTest, TripWithoutGradientClearsTheRows)
{
    auto first = OpenSlopeTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddUklon, first), L"");
    // The first data set is let go before another trip is opened under the same file name.
    first.reset();
    // The same trip measured again without the gradient.
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    // Assigning the whole list, rather than appending to it, is what leaves GRADIENT out.
    spec.codes = {ABS_COORD, SPEED, LEVEL, CORRUPT_BLOCK};
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    const std::string from = Now();
    EXPECT_EQ(RunLoader(AddUklon, dataSet), L"");
    EXPECT_TRUE(Rows("msr_uklon", "id").empty());
    ExpectCounters("uklon", 0, from);
}

TEST_F(UklonLoaderTest, ChangeOnACrossoverIsSkipped)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    // The crossover spans the change at 11500 and stays clear of the one at 12500.
    AddCrossover(spec, 11450, 11550);
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    // A plateau of 6.0 between two zero stretches gives exactly two changes, one at each end.
    Fill(*dataSet, GRADIENT, [](std::size_t i) { return i >= FrameOf(11500) && i < FrameOf(12500) ? 6.0 : 0.0; });
    ASSERT_EQ(RunLoader(AddUklon, dataSet), L"");
    // The search still finds both changes; the one on the crossover is dropped when rows are
    // written, so list and table differ in size here.
    EXPECT_EQ(dataSet->GetUklonList().GetCount(), 2u);
    const VRows rows = Rows("msr_uklon", "abscoord");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(std::stod(rows[0][0]), 12500, 1);
    // The counter follows the one row written, not the two records in the list.
    ExpectCounters("uklon", 1, "");
}

TEST_F(UklonLoaderTest, DefaultSpeedsAreReported)
{
    const auto dataSet = OpenSlopeTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddUklon, dataSet), L"");
    // Has to be checked before the flag is set, because the second load logs the very text that
    // must be absent here.
    EXPECT_FALSE(Logged(L"Скорость по приказу отсутствует"));
    dataSet->GetAprinfo().speedList.isDefault = true;
    ASSERT_EQ(RunLoader(AddUklon, dataSet), L"");
    EXPECT_TRUE(Logged(L"Скорость по приказу отсутствует; расчет изменений уклона будет произведен под скорость "
                       L"по умолчанию"));
}

TEST_F(UklonLoaderTest, ProgressFollowsTheLoad)
{
    const auto dataSet = OpenSlopeTrip("trip.t6f");
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddUklon, dataSet, box.GetBox()), L"");
    const std::vector<VProgressCall> expected = {
        {"SetPosition", 0, 0, L""},
        {"SetMessage", 0, 0, L"Очистка таблицы макс. изменений уклона"},
        {"Update", 0, 0, L""},
        {"SetPosition", 0, 0, L""},
        {"SetMessage", 0, 0, L"Поиск максимальных изменений уклона"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка макимальных изменений уклона"},
        {"SetRange", 0, 2, L""},
        {"SetMessage", 0, 0, L"Загрузка макимальных изменений уклона :: запись 0 из 2"},
        {"SetPosition", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetRange", 0, 2, L""},
        {"Update", 0, 0, L""}};
    // Stop queries are filtered out so the visible calls can be compared in order. The next check
    // counts them as the difference in size: two records, two queries.
    EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag"), expected);
    EXPECT_EQ(box.GetProgress().GetCalls().size() - expected.size(), 2u) << "a stop is asked per record";
}

TEST_F(UklonLoaderTest, GradientThatCannotBeReadKeepsTheRowsForTheDriver)
{
    auto first = OpenSlopeTrip("trip.t6f");
    ASSERT_EQ(RunLoader(AddUklon, first), L"");
    first.reset();
    // The same trip whose gradient block (type 102) is damaged: the trip has a gradient, so the
    // kind did not load and the driver must keep the rows it had.
    VSyntheticTripSpec spec = MeasurementTripSpec(5000);
    spec.codes = {ABS_COORD, SPEED, LEVEL, CORRUPT_BLOCK};
    spec.recordBlocks[102] = {4, 1, std::string(6, '\0')};
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    // Guards the premise: without a gradient listed in the file the load would succeed with no
    // rows, which is a different case.
    ASSERT_TRUE(dataSet->FileHasParameter(GRADIENT));
    const std::wstring result = RunLoader(AddUklon, dataSet);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet->GetLastError());
    EXPECT_TRUE(Logged(result));
    // A failed read must not leave the list marked as loaded, or it would look like a search that
    // found nothing.
    EXPECT_FALSE(dataSet->GetUklonList().IsLoaded());
}
