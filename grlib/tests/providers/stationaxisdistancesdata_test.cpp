/*
 * Checks VStationAxisDistancesData, which lists the station objects of a trip and labels each with
 * its signed distance from the axis mark. Labels are worked out when the provider is built and
 * again on Refresh, and the PRECISE_DISTANCES option in force at that moment sets their precision.
 * The tests read fixture trips over the shared database connection.
 */
#include "grlib/providers/stationaxisdistancesdata.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class StationAxisDistancesDataTest : public VStationTripTest
{
protected:
    void SetUp() override { ConnectShared(); }

    static std::vector<std::wstring> Labels(const VStationAxisDistancesData& distances)
    {
        std::vector<std::wstring> labels;
        for (std::size_t i = 0; i < distances.GetCount(); ++i)
            labels.push_back(distances.GetLabel(i));
        return labels;
    }
};

TEST_F(StationAxisDistancesDataTest, EveryObjectsDistanceFromTheAxisInThePrecisionOfTheOption)
{
    OpenStationTrip("so_objects.r6f");
    // The axis mark lies at 1000.25.
    const struct
    {
        const wchar_t* option;
        std::vector<std::wstring> labels;
    } cases[] = {
        {L"Нет", {L"-900", L"-800", L"-600", L"-400", L"-300", L"-200", L"0", L"334", L"1000"}},
        {L"Да",
         {L"-900.25", L"-800.25", L"-600.25", L"-400.25", L"-300.25", L"-200.25", L"0.00", L"334.25", L"999.75"}},
        {L"что угодно",
         {L"-900.25", L"-800.25", L"-600.25", L"-400.25", L"-300.25", L"-200.25", L"0.00", L"334.25", L"999.75"}},
    };
    for (const auto& c : cases)
    {
        // Has to stand before the provider, whose constructor already uses the option.
        const VScopedCalcOption precision(L"PRECISE_DISTANCES", c.option);
        const VStationAxisDistancesData distances(database, transaction, dataSet);
        EXPECT_EQ(Labels(distances), c.labels) << WStringToUtf8(c.option);
        const double xs[] = {100, 200, 400, 600, 700, 800, 1000.25, 1334.5, 2000};
        ASSERT_EQ(distances.GetCount(), std::size(xs));
        for (std::size_t i = 0; i < distances.GetCount(); ++i)
        {
            EXPECT_EQ(distances.GetX(i), xs[i]) << i;
            EXPECT_EQ(distances.GetY(i), 0) << i;
            EXPECT_EQ(distances.GetLabelX(i), c.labels[i]) << i;
            EXPECT_EQ(distances.GetFlags(i), 0u) << i;
        }
    }
}

TEST_F(StationAxisDistancesDataTest, ARefreshTakesTheOptionAsItIsThen)
{
    OpenStationTrip("so_objects.r6f");
    VScopedCalcOption whole(L"PRECISE_DISTANCES", L"Нет");
    VStationAxisDistancesData distances(database, transaction, dataSet);
    ASSERT_EQ(distances.GetCount(), 9u);
    EXPECT_EQ(distances.GetLabel(7), L"334");
    // Changing the option alone does not touch the labels; the Refresh below brings them up to
    // date.
    const VScopedCalcOption precise(L"PRECISE_DISTANCES", L"Да");
    distances.Refresh();
    EXPECT_EQ(distances.GetLabel(7), L"334.25");
}

TEST_F(StationAxisDistancesDataTest, ATripWithoutAnAxisPointHasEmptyDistances)
{
    OpenStationTrip("so_nopickets.r6f");
    const VStationAxisDistancesData distances(database, transaction, dataSet);
    // The object is still listed at its x; its labels are empty because there is no axis to
    // measure from.
    ASSERT_EQ(distances.GetCount(), 1u);
    EXPECT_EQ(distances.GetX(0), 300);
    EXPECT_EQ(distances.GetLabel(0), L"");
    EXPECT_EQ(distances.GetLabelX(0), L"");
}

TEST_F(StationAxisDistancesDataTest, BoundsAreTheTripsFramesAndZero)
{
    OpenStationTrip("so_objects.r6f");
    const VStationAxisDistancesData distances(database, transaction, dataSet);
    EXPECT_EQ(distances.GetMinX(), 0);
    // The x of the last frame, not that of the last object at 2000.
    EXPECT_EQ(distances.GetMaxX(), 2099.75);
    EXPECT_EQ(distances.GetMinY(), 0);
    EXPECT_EQ(distances.GetMaxY(), 0);
    EXPECT_FALSE(distances.CanSaveCSV());
    EXPECT_THROW(distances.GetY(9), std::out_of_range);
    EXPECT_THROW(distances.GetLabel(9), std::out_of_range);
}

TEST_F(StationAxisDistancesDataTest, AnObjectIsDrawnWhenItsXLiesInTheWindow)
{
    OpenStationTrip("so_objects.r6f");
    const VStationAxisDistancesData distances(database, transaction, dataSet);
    // A range is the first and last index, both included, or empty when no object lies inside. The
    // window's own ends count, as 100 to 100 shows, while 1001 to 1334 just misses the objects at
    // 1000.25 and 1334.5.
    const struct
    {
        double xMin;
        double xMax;
        std::vector<std::size_t> range;
    } cases[] = {
        {150, 650, {1, 3}}, {100, 100, {0, 0}}, {0, 99, {}},
        {2000, 3000, {8, 8}}, {1001, 1334, {}}, {-1e9, 1e9, {0, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(distances.GetVisibleRanges(c.xMin, 1e9, c.xMax, -1e9), c.range) << c.xMin << ".." << c.xMax;
}

TEST_F(StationAxisDistancesDataTest, AMissingDataSetIsRefused)
{
    // The check is made in the constructor, so no provider exists without a data set.
    EXPECT_THROW(VStationAxisDistancesData(database, transaction, nullptr), std::runtime_error);
}

} // namespace
