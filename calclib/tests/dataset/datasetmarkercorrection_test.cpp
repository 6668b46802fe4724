#include "calclib/dataset/dataset.h"

#include "baselib/helpers/opmarkflags.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A ride from 100 km over the kms of the stored a-priori information, its odometer running long
// by 2 m/km: the km posts marked at 101004, 102006, 103008 and 104010 m lie 4, 6, 8 and 10 m
// past the km starts, on the line y = 4 + (x - 101004) / 501.
class DataSetMarkerCorrectionTest : public VTestFolder
{
protected:
    static constexpr double FIRST_POST = 101004;
    static constexpr double SLOPE = 1.0 / 501;

    static double Deviation(double x) { return 4 + (x - FIRST_POST) * SLOPE; }

    // The trip with km posts marked at the coordinates.
    std::unique_ptr<VDataSet> OpenTrip(const std::vector<double>& posts)
    {
        VSyntheticTripSpec spec;
        spec.length = 4600;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        VOpMarkFlags kmPost;
        kmPost.Set(6, true);
        for (const double post : posts)
            spec.listItems[21].push_back({post, kmPost.ToFileWord()});
        const VSyntheticTrip trip = WriteSyntheticTrip(Path("trip.t6f"), spec);

        auto dataSet = std::make_unique<VDataSet>();
        EXPECT_TRUE(dataSet->Open(VFileName(trip.fileName), 2)) << dataSet->GetLastError();
        // The passport markers come with the a-priori information of the database; here from its
        // km list.
        EXPECT_TRUE(dataSet->Load(APRINFO));
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        aprinfo.markers_passport.LoadPassport(aprinfo);
        return dataSet;
    }

    static std::vector<double> PostsOnTheLine() { return {FIRST_POST, 102006, 103008, 104010}; }

    static std::vector<double> Coordinates(VDataSet& dataSet)
    {
        const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
        std::vector<double> values(coordinates.GetCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = coordinates.GetItem(i);
        return values;
    }

    static std::wstring LastHistoryText(VDataSet& dataSet)
    {
        VHistory& history = dataSet.GetHistory();
        return history.GetCount() == 0 ? L"" : history.GetItem(history.GetCount() - 1).GetText();
    }
};

} // namespace

TEST_F(DataSetMarkerCorrectionTest, DeviationsAreBoundOnEveryRequest)
{
    const auto d = OpenTrip(PostsOnTheLine());
    EXPECT_FALSE(d->HasWayMarkerCorrection());
    // The error text is what the inputs leave (the trip has no RFID block), none of this code.
    ASSERT_TRUE(d->Load(WAY_MARKERS));
    const std::wstring inputsError = d->GetLastError();
    // A binding that worked is a success, but the code is never entered as loaded: the next
    // request binds again.
    EXPECT_TRUE(d->Load(WAY_MARKERS_DEVIATION));
    EXPECT_FALSE(d->IsLoaded(WAY_MARKERS_DEVIATION));
    EXPECT_EQ(d->GetLastError(), inputsError);
    const VWayMarkerCorrection& correction = d->GetWayMarkerCorrection();
    ASSERT_EQ(correction.GetPointCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(correction.GetPoint(i).y, Deviation(PostsOnTheLine()[i]));
    // Four points: a line through them, not a failure of the resistant fit.
    ASSERT_TRUE(d->HasWayMarkerCorrection());
    EXPECT_NEAR(correction.GetLastLine().GetSlope(), SLOPE, 1e-12);

    d->GetWayMarkerCorrection().Clear();
    EXPECT_TRUE(d->Load(WAY_MARKERS_DEVIATION));
    EXPECT_FALSE(d->IsLoaded(WAY_MARKERS_DEVIATION));
    EXPECT_TRUE(d->HasWayMarkerCorrection());
    EXPECT_EQ(correction.GetPointCount(), 4u);
}

TEST_F(DataSetMarkerCorrectionTest, LinearCorrectionPutsTheMarkersOnTheirReferences)
{
    const auto d = OpenTrip(PostsOnTheLine());
    ASSERT_TRUE(d->Load(ABS_COORD));
    const std::vector<double> before = Coordinates(*d);

    ASSERT_TRUE(d->AutoCorrectCoordinates(true));
    const std::vector<double> after = Coordinates(*d);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); i += 997)
        EXPECT_NEAR(after[i], before[i] - Deviation(before[i]), 1e-6) << "frame " << i;
    EXPECT_TRUE(d->IsChanged(ABS_COORD));
    EXPECT_EQ(LastHistoryText(*d), L"Автоматическая коррекция координаты по маркерам: a=2.0e-03, b=-197.6 м");

    // Bound again over the corrected coordinates, the markers lie on their references.
    const auto [low, high] = d->GetWayMarkerCorrection().GetDeviationRange();
    EXPECT_EQ(d->GetWayMarkerCorrection().GetPointCount(), 4u);
    EXPECT_NEAR(low, 0, 1e-6);
    EXPECT_NEAR(high, 0, 1e-6);
}

TEST_F(DataSetMarkerCorrectionTest, PiecewiseCorrection)
{
    const struct
    {
        const char* what;
        VPiecewiseLinear function;
        bool corrected;
    } cases[] = {
        {"over the whole trip", VPiecewiseLinear(std::vector<VPlanePoint>{{100000, 2}, {102000, 6}}, false), true},
        {"ending inside the trip", VPiecewiseLinear(std::vector<VPlanePoint>{{100000, 2}, {102000, 6}}, true), false},
        {"none", VPiecewiseLinear(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto d = OpenTrip(PostsOnTheLine());
        ASSERT_TRUE(d->Load(ABS_COORD));
        const std::vector<double> before = Coordinates(*d);
        d->GetWayMarkerCorrection().SetFunction(c.function);

        EXPECT_EQ(d->AutoCorrectCoordinates(false), c.corrected);
        const std::vector<double> after = Coordinates(*d);
        EXPECT_EQ(d->IsChanged(ABS_COORD), c.corrected);
        if (!c.corrected)
        {
            EXPECT_EQ(after, before);
            EXPECT_EQ(d->GetHistory().GetCount(), 0u);
            EXPECT_NE(d->GetLastError().find(L"Коррекция координаты по маркерам невозможна"), std::wstring::npos);
            continue;
        }
        for (std::size_t i = 0; i < before.size(); i += 997)
            EXPECT_NEAR(after[i], before[i] - (2 + (before[i] - 100000) / 500), 1e-6) << "frame " << i;
        EXPECT_EQ(LastHistoryText(*d), L"Автоматическая коррекция координаты по маркерам (нелинейная)");
    }
}

TEST_F(DataSetMarkerCorrectionTest, TripsWithFewMarkers)
{
    // No marker: nothing to correct with, and nothing changes. One: the constant line of its
    // deviation.
    const auto none = OpenTrip({});
    ASSERT_TRUE(none->Load(ABS_COORD));
    const std::vector<double> before = Coordinates(*none);
    EXPECT_FALSE(none->AutoCorrectCoordinates(true));
    EXPECT_EQ(none->GetLastError(), L"Коррекция координаты по маркерам невозможна: нет линии поправки");
    EXPECT_EQ(Coordinates(*none), before);
    EXPECT_FALSE(none->IsChanged(ABS_COORD));
    EXPECT_FALSE(none->HasWayMarkerCorrection());

    const auto one = OpenTrip({102006});
    ASSERT_TRUE(one->AutoCorrectCoordinates(true));
    EXPECT_NEAR(Coordinates(*one)[0], 100000 - 6, 1e-9);
    EXPECT_EQ(LastHistoryText(*one), L"Автоматическая коррекция координаты по маркерам: a=0.0e+00, b=6.0 м");
}
