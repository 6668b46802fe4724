/*
 * Checks how the design marks of a repair project are loaded from a database, with and without a
 * trip. The fixture connects to a test database, adds a project with four marks and builds a trip
 * with a very low profile. LoadRepairMarks must return the marks with their design heights, while
 * LoadRepairMarksOnTrip must keep those within the trip and take heights from its profile.
 * Expected coordinates come from the database's own conversion function.
 */
#include "calclib/parameters/parameter.h"
#include "calclib/profile/profilemark.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/statements/datahandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A repair project on way 1001 of the fixture database with design marks at km 11 m 500, km 12
// m 101 and m 601 and km 15 m 100, of heights 1000, 1200, 1260 and 1500 cm; a trip over [12000 m,
// 13000 m] with a profile of 0.01 cm per frame.
class RepairMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection = database.Connect();
        VIBTransaction transaction;
        connection->StartTransaction(transaction);
        project = connection->ExecuteReturningInt64(
            transaction, "insert into repair_project (adm_way_id, end_date) values (1001, '2024-06-15') returning id",
            {});
        const struct
        {
            std::int32_t km;
            std::int32_t m;
            // The marks are inserted out of way order, so the ascending order expected by the
            // tests cannot come from the order of insertion.
            double height;
        } marks[] = {{12, 601, 1260}, {11, 500, 1000}, {15, 100, 1500}, {12, 101, 1200}};
        for (const auto& mark : marks)
            connection->ExecuteWithParams(
                transaction, "insert into repair_profmarks (repair_project_id, km, m, profile) values (?, ?, ?, ?)",
                {VIBField::FromInt64(project), VIBField::FromLong(mark.km), VIBField::FromLong(mark.m),
                 VIBField::FromDouble(mark.height)});
        // Committed here because each test reads the rows in a transaction of its own.
        connection->Commit(transaction);

        coordinates.Create(4001, 0, 0.0);
        profile.Create(4001, 0, 0.0f);
        for (std::size_t i = 0; i < 4001; ++i)
        {
            coordinates.GetItem(i) = 12000 + 0.25 * static_cast<double>(i);
            // The profile rises to 0.01 · 4000 = 40 cm at most, far below the lowest design height
            // of 1000 cm, so the two sources of height cannot be confused.
            profile.GetItem(i) = 0.01f * static_cast<float>(i);
        }
    }

    // The way's absolute coordinate of a way coordinate on the project's date.
    double AbsCoord(std::int32_t km, std::int32_t m)
    {
        VIBTransaction transaction;
        connection->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        // The way and the date must match those of the project inserted in SetUp, as the tests
        // compare the results for equality with the loaded coordinates.
        connection->ExecuteQueryWithParams(
            transaction, "select abscoord from get_abscoord_fast(1001, ?, ?, '2024-06-15')",
            {VIBField::FromLong(km), VIBField::FromDouble(m)}, rows);
        connection->Commit(transaction);
        return rows.GetValue(0, 0).GetDouble();
    }

    // Declared before the connection, so that on destruction the fixture lets go of its connection
    // first.
    VAprinfoTestDatabaseCopy database;
    std::shared_ptr<VIBDatabase> connection;
    std::int64_t project = 0;
    VTemplateParameter<double> coordinates;
    VParameter profile;
};

TEST_F(RepairMarksTest, DesignMarksKeepTheirHeights)
{
    VIBTransaction transaction;
    connection->StartTransaction(transaction);
    VProfileMarkList marks;
    marks.LoadRepairMarks(*connection, transaction, project);
    connection->Commit(transaction);
    ASSERT_TRUE(marks.IsLoaded());
    ASSERT_EQ(marks.GetCount(), 4u);
    // Heights by ascending way coordinate: km 11 m 500, km 12 m 101, km 12 m 601, km 15 m 100.
    const double heights[] = {1000, 1200, 1260, 1500};
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Without a trip there are no frames to point to, so the index stays 0 for each mark.
        EXPECT_EQ(marks.GetItem(i).frameIndex, 0u);
        EXPECT_EQ(marks.GetItem(i).height, heights[i]) << i;
        EXPECT_FALSE(marks.GetItem(i).curve);
    }
    EXPECT_EQ(marks.GetItem(1).coordinate, AbsCoord(12, 101));
    EXPECT_LT(marks.GetItem(0).coordinate, marks.GetItem(1).coordinate);

    // a project without marks leaves a list not loaded
    connection->StartTransaction(transaction);
    VProfileMarkList none;
    none.LoadRepairMarks(*connection, transaction, project + 1000);
    // The same list goes through both loaders, so neither may mark it as loaded when the project
    // has no rows.
    none.LoadRepairMarksOnTrip(*connection, transaction, coordinates, profile, project + 1000);
    connection->Commit(transaction);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(RepairMarksTest, MarksOnTheTripTakeItsHeights)
{
    VIBTransaction transaction;
    connection->StartTransaction(transaction);
    VProfileMarkList marks;
    marks.LoadRepairMarksOnTrip(*connection, transaction, coordinates, profile, project);
    connection->Commit(transaction);
    ASSERT_TRUE(marks.IsLoaded());
    // km 11 and km 15 lie outside the trip
    ASSERT_EQ(marks.GetCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const VProfileMark& mark = marks.GetItem(i);
        const double x = AbsCoord(12, i == 0 ? 101 : 601);
        EXPECT_EQ(mark.coordinate, x);
        EXPECT_EQ(mark.frameIndex, coordinates.FindIndex(x, false));
        // The design height of 1200 or 1260 cm is replaced by that of the trip's profile at the
        // mark's frame.
        EXPECT_EQ(mark.height, profile.GetItem(mark.frameIndex));
        EXPECT_LT(mark.height, 100);
    }
}

} // namespace
