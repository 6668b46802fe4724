/*
 * Checks the height marks and grades that VRepairHeightData and VRepairSlopeData build from a
 * repair project's rows in a test database. SetUp inserts the marks, then connects and starts the
 * transaction that the providers and the coordinate query share; TearDown commits it. Given a
 * project id alone, the providers show the design heights; given a data set too, they keep the
 * marks on the trip and take the heights from its profile. Expected places come from the
 * database's own coordinate function, so no absolute coordinate is written out here.
 */
#include "grlib/providers/repairslopedata.h"

#include "baselib/core/exception.h"
#include "baselib/math/numeric.h"
#include "calclib/profile/profile.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/transaction.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Repair project 5001 of the fixture database (way '3', id 5001, ending 2024-05-15) with design
// marks at km 12 m 100, 300, 500 and 700 of heights 1000, 1100, 1100 and 1050 cm: a rise of 5.0,
// a level stretch and a fall of 2.5 per mille, all inside km 12.
class RepairSlopeDataTest : public VTripDataSetTest
{
protected:
    void SetUp() override
    {
        // The marks go in out of order (500, 100, 700, 300), so the tests pass only if the
        // providers put them in order along the way.
        database.Run({"insert into repair_profmarks (repair_project_id, km, m, profile) values (5001, 12, 500, 1100)",
                      "insert into repair_profmarks (repair_project_id, km, m, profile) values (5001, 12, 100, 1000)",
                      "insert into repair_profmarks (repair_project_id, km, m, profile) values (5001, 12, 700, 1050)",
                      "insert into repair_profmarks (repair_project_id, km, m, profile) values (5001, 12, 300, 1100)"});
        connection = database.Connect();
        transaction = std::make_shared<VIBTransaction>();
        connection->StartTransaction(*transaction);
    }

    // The connection and transaction must still be alive here; both are members and are released
    // only after TearDown.
    void TearDown() override { connection->Commit(*transaction); }

    // The absolute coordinate of a metre of km 12 on the project's way at its end date.
    double AbsCoord(std::int32_t m)
    {
        // The query has to yield a row, as the first value is read without a check. The result is
        // not rounded; the tests round it where they compare places.
        VIBDataHandlerParameter rows;
        connection->ExecuteQueryWithParams(*transaction,
                                           "select abscoord from get_abscoord_fast(5001, 12, ?, '2024-05-15')",
                                           {VIBField::FromDouble(m)}, rows);
        return rows.GetValue(0, 0).GetDouble();
    }

    // A trip over km 12 m 200 to m 800 of the way.
    void OpenTripOverTheProject()
    {
        // Covers the marks at 300, 500 and 700 and leaves out the one at 100, which the trip tests
        // rely on.
        VSyntheticTripSpec spec = Spec(600);
        spec.startCoordinate = AbsCoord(200);
        Open(spec);
    }

    // Declared first and so destroyed last, after the fixture has let go of the transaction and
    // the connection to it.
    VAprinfoTestDatabaseCopy database;
    std::shared_ptr<VIBDatabase> connection;
    std::shared_ptr<VIBTransaction> transaction;
};

TEST_F(RepairSlopeDataTest, TheProjectsOwnMarksMakeItsGrades)
{
    VRepairHeightData heights(connection, transaction, L"5001");
    VRepairSlopeData slopes(connection, transaction, L"5001");
    // Each row holds a mark and the grade that starts there. From 100 to 300 the height grows by
    // 100 cm, 1 m over 200 m, hence 5.0 per mille; from 500 to 700 it drops by 50 cm, hence -2.5.
    // Flags 1, 0 and 2 go with rise, level and fall. Heights are in centimetres, their labels in
    // metres.
    const struct
    {
        std::int32_t m;
        double height;
        const wchar_t* heightLabel;
        std::uint64_t flags;
        const wchar_t* slopeLabel;
    } marks[] = {{100, 1000, L"10.00", 1, L"5.0"},
                 {300, 1100, L"11.00", 0, L"0.0"},
                 {500, 1100, L"11.00", 2, L"-2.5"},
                 {700, 1050, L"10.50", 0, L"0.0"}};
    ASSERT_EQ(heights.GetCount(), 4u);
    // A grade joins two neighbouring marks, so four marks make three grades.
    ASSERT_EQ(slopes.GetCount(), 3u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const double x = Round(AbsCoord(marks[i].m));
        EXPECT_EQ(heights.GetX(i), x) << i;
        EXPECT_EQ(heights.GetY(i), marks[i].height) << i;
        EXPECT_EQ(heights.GetLabel(i), marks[i].heightLabel) << i;
        // at and beyond the count the flags and label of no grade
        EXPECT_EQ(slopes.GetFlags(i), marks[i].flags) << i;
        EXPECT_EQ(slopes.GetLabel(i), marks[i].slopeLabel) << i;
        if (i < 3)
        {
            EXPECT_EQ(slopes.GetX(i), x) << i;
            EXPECT_EQ(slopes.GetY(i), marks[i].height) << i;
            // The length is the difference of the two rounded ends, not a rounded difference, so
            // each grade ends exactly where the next begins.
            EXPECT_EQ(slopes.GetSizeX(i), Round(AbsCoord(marks[i + 1].m)) - x) << i;
            EXPECT_EQ(slopes.GetSizeY(i), marks[i + 1].height - marks[i].height) << i;
        }
    }
    // Past the end the providers differ by method: a height's X stays at the last mark, a grade's
    // flags and label turn neutral, and a grade's X throws.
    EXPECT_EQ(heights.GetX(10), Round(AbsCoord(700)));
    EXPECT_EQ(slopes.GetFlags(10), 0u);
    EXPECT_EQ(slopes.GetLabel(10), L"0.0");
    EXPECT_THROW(slopes.GetX(3), std::out_of_range);
    // The grades report an empty Y range although their own Y values run from 1000 to 1100.
    EXPECT_EQ(slopes.GetMinY(), 0);
    EXPECT_EQ(slopes.GetMaxY(), 0);
    EXPECT_EQ(heights.GetMinX(), Round(AbsCoord(100)));
    EXPECT_EQ(heights.GetMaxX(), Round(AbsCoord(700)));
}

TEST_F(RepairSlopeDataTest, MarksLaidOnATripTakeItsProfile)
{
    OpenTripOverTheProject();
    VRepairHeightData heights(connection, transaction, dataSet, L"5001");
    VRepairSlopeData slopes(connection, transaction, dataSet, L"5001");
    // m 100 lies before the trip.
    ASSERT_EQ(heights.GetCount(), 3u);
    // One fewer than the marks again: 300 to 500 and 500 to 700.
    ASSERT_EQ(slopes.GetCount(), 2u);
    const VProfile& profile = dataSet->GetProfile();
    ASSERT_TRUE(profile.IsLoaded());
    const std::int32_t metres[] = {300, 500, 700};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const double x = AbsCoord(metres[i]);
        // The frame is looked up with the unrounded coordinate; rounding applies only to the
        // values the provider returns.
        const std::size_t frame = dataSet->GetAbsCoord().FindIndex(x, false);
        EXPECT_EQ(heights.GetX(i), Round(x)) << i;
        EXPECT_EQ(heights.GetY(i), Round(profile.GetItem(frame))) << i;
    }
    // The design heights are gone: the trip's profile is far from 11 m.
    EXPECT_NE(heights.GetY(0), 1100);
    // The grade's rise follows the heights taken from the trip, so both providers must read the
    // profile the same way.
    EXPECT_EQ(slopes.GetSizeY(0), heights.GetY(1) - heights.GetY(0));
}

TEST_F(RepairSlopeDataTest, AProjectWithoutMarksShowsNothing)
{
    OpenTripOverTheProject();
    // No marks must give zero grades: the rule of one grade fewer than marks may not run below
    // zero and wrap round. This holds with and without a trip.
    for (const std::wstring id : {L"5002", L"999999"})
    {
        EXPECT_EQ(VRepairHeightData(connection, transaction, id).GetCount(), 0u);
        EXPECT_EQ(VRepairSlopeData(connection, transaction, id).GetCount(), 0u);
        EXPECT_EQ(VRepairHeightData(connection, transaction, dataSet, id).GetCount(), 0u);
        EXPECT_EQ(VRepairSlopeData(connection, transaction, dataSet, id).GetCount(), 0u);
    }
}

TEST_F(RepairSlopeDataTest, AProjectIdThatIsNoNumberIsRefused)
{
    // Two of these begin with digits, so a parse that stopped at the first other character would
    // take them for 5001 and 50. The whole text has to be a number.
    for (const std::wstring id : {L"", L"5001; drop table repair_project", L"50 01", L"x"})
    {
        try
        {
            VRepairSlopeData data(connection, transaction, id);
            ADD_FAILURE() << "no error";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректный номер проекта ремонта");
            // The details carry the id exactly as it was passed in.
            EXPECT_EQ(e.GetDetails(), id);
        }
    }
}

TEST_F(RepairSlopeDataTest, AnEmptyConnectionOrDataSetIsRefused)
{
    // Runs a constructor that must throw. Searching backwards from position 0 can match only at
    // the start, so the message has to begin with the prefix; an exception of another kind escapes
    // and fails the test.
    const auto refused = [](const auto& make) {
        try
        {
            make();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
        }
    };
    refused([&] { VRepairHeightData data(nullptr, transaction, L"5001"); });
    refused([&] { VRepairSlopeData data(connection, nullptr, L"5001"); });
    refused([&] { VRepairHeightData data(connection, transaction, boost::shared_ptr<VDataSet>(), L"5001"); });
    refused([&] { VRepairSlopeData data(connection, transaction, boost::shared_ptr<VDataSet>(), L"5001"); });
}

} // namespace
