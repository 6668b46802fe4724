/*
 * Checks that the car and crew values given to SetCarInfo reach the trip properties, and that they
 * and the trip date survive a save. One test looks at the data set in memory, the other writes a
 * synthetic trip, edits it, and opens it again.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

namespace {

TEST(CarInfo, SetsTheSevenValuesAndMarksTheTripProperties)
{
    VDataSet dataSet;
    dataSet.SetRideIds({L"m1", L"r1", L"s1"});
    // The seven arguments are all strings, so a swapped pair would still compile; a different
    // value in each place lets the checks below catch it.
    dataSet.SetCarInfo(L"ВПС-3", L"17", L"V-9", L"", L"Модель", L"Иванов", L"Петров, Сидоров");
    EXPECT_EQ(dataSet.GetChangedCodes(), std::set<std::int32_t>{HEADER_ADDON});
    const VTrailProperties& properties = dataSet.GetTrailProperties();
    EXPECT_EQ(properties.Get(L"VPS"), L"ВПС-3");
    EXPECT_EQ(properties.Get(L"VPS_NUMBER"), L"17");
    EXPECT_EQ(properties.Get(L"VPS_VEKTON"), L"V-9");
    // An empty value is stored, and the option still shows through it.
    EXPECT_TRUE(properties.Has(L"VPS_VENDOR"));
    EXPECT_EQ(properties.Get(L"VPS_VENDOR"), L"");
    EXPECT_EQ(dataSet.GetVpsVendor(), L"ЛАД МИРАЛЕКС");
    EXPECT_EQ(properties.Get(L"VPS_MODEL"), L"Модель");
    EXPECT_EQ(properties.Get(L"CHIEF"), L"Иванов");
    EXPECT_EQ(properties.Get(L"ACCOMPANIED"), L"Петров, Сидоров");
    EXPECT_EQ(dataSet.GetRideId(), L"r1") << "the identities stay";
}

class CarInfoFileTest : public VTestFolder
{
};

TEST_F(CarInfoFileTest, TheValuesAndTheTripDateAreInTheSavedTrip)
{
    VSyntheticTripSpec spec;
    spec.length = 200;
    spec.aprinfoBlocks = {10};
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("car.t6f"), spec);
    VTime date = ParseTime("2025-03-04 05:06:07");
    {
        // The scope destroys the writing data set before the same file is opened again, so the
        // values below come from the file.
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 2)) << dataSet.GetLastError();
        dataSet.SetCarInfo(L"ВПС-3", L"17", L"V-9", L"Завод", L"Модель", L"Иванов", L"Петров");
        dataSet.SetTripDate(date);
        ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
    }
    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(VFileName(trip.fileName), 1)) << reopened.GetLastError();
    EXPECT_EQ(reopened.GetVps(), L"ВПС-3");
    EXPECT_EQ(reopened.GetVpsVendor(), L"Завод");
    EXPECT_EQ(reopened.GetAccompanied(), L"Петров");
    const VTime stored = reopened.GetHeader().GetTripDate();
    // Day 4 and month 3 differ, so exchanging them on the way through the file would show.
    EXPECT_EQ(stored.ToWStringRu(2), L"04.03.2025 05:06:07");
}

} // namespace
