#include "calclib/oversteps/jaggyplanoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// A straight trip of 800 m at a set speed of 180 km/h, where the jaggy plan is taken over 120 m.
// Its plan offset is computed from the course once, so that it loads, and then entered by hand.
class DerivedJaggyTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(KURS);
        spec.length = 800;
        spec.speedZones = {{spec.startCoordinate, spec.startCoordinate + spec.length, 180, 90}};
        OpenTrip(spec);
        ASSERT_TRUE(dataSet->Load(PLAN_OFFSET)) << dataSet->GetLastError();
    }

    // The plan offset entered by hand: 4 cm with a wave of the amplitude (cm) and length (m).
    void EnterOffset(double amplitude, double wave)
    {
        Enter(PLAN_OFFSET, [=](std::size_t i) {
            return 4 + amplitude * std::sin(2 * std::numbers::pi * syntheticFrameStep * double(i) / wave);
        });
    }
};

TEST_F(DerivedJaggyTest, PlantedShortWavesOfThePlanOffsetBecomeOversteps)
{
    // A 6 cm wave as long as the base: half-waves of 60 mm and 60 m, degree 2 at 180 km/h, one for
    // each half-wave closed where the whole base lies on the trip (60 m to 720 m).
    EnterOffset(6, 120);
    ASSERT_TRUE(dataSet->Load(JAGGY_PLAN_OVERSTEP)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->IsLoaded(JAGGY_PLAN));
    const VOverstepList& list = dataSet->GetOverstepList(JAGGY_PLAN_OVERSTEP);
    ASSERT_TRUE(list.IsLoaded());
    ASSERT_EQ(list.GetCount(), 11u);
    for (std::size_t k = 0; k < list.GetCount(); ++k)
    {
        const auto& overstep = dynamic_cast<const VJaggyPlanOverstep&>(*list.GetItem(k));
        const std::string label = "half-wave " + std::to_string(k);
        EXPECT_EQ(overstep.GetDegreeText(), L"П") << label;
        EXPECT_NEAR(overstep.GetValue(), k % 2 == 0 ? -60 : 60, 0.5) << label;
        EXPECT_NEAR(overstep.GetLength(), 60, 0.5) << label;
        EXPECT_NEAR(overstep.GetStart(), trip.startCoordinate + 60 * double(k + 1), 0.5) << label;
    }

    // Both are kept as computed, whatever the offset becomes.
    const float kept = dataSet->GetParameter(JAGGY_PLAN).GetItem(1000);
    EnterOffset(1, 120);
    ASSERT_TRUE(dataSet->Load(JAGGY_PLAN));
    ASSERT_TRUE(dataSet->Load(JAGGY_PLAN_OVERSTEP));
    EXPECT_EQ(dataSet->GetParameter(JAGGY_PLAN).GetItem(1000), kept);
    EXPECT_EQ(dataSet->GetOverstepList(JAGGY_PLAN_OVERSTEP).GetCount(), 11u);
}

TEST_F(DerivedJaggyTest, CurvesAreLeftOutUnlessTheOptionAsksForThemSideTracksAlways)
{
    // A curve over [200, 300] m and a side track over [500, 550] m of the trip; the half base is 60 m.
    const std::size_t last = trip.frameCount - 1;
    dataSet->GetPlanElemList(PLAN_ELEM_LIST)
        .Assign({Element(VPlanElement::STRAIGHT, 0, 800), Element(VPlanElement::CURVE, 800, 1200),
                 Element(VPlanElement::STRAIGHT, 1200, 2000), Element(VPlanElement::SIDEWAY, 2000, 2200),
                 Element(VPlanElement::STRAIGHT, 2200, last)},
                trip.frameCount);
    dataSet->SetLoaded(PLAN_ELEM_LIST);
    EnterOffset(3, 50);
    const std::size_t nearCurve = trip.FrameAt(trip.startCoordinate + 155);
    const std::size_t nearSideway = trip.FrameAt(trip.startCoordinate + 600);
    for (const wchar_t* option : {L"Нет", L"Да"})
    {
        VScopedDetectOption onCurves(L"JAGGY_PLAN_ON_CURVES", option);
        dataSet->Unload(JAGGY_PLAN);
        ASSERT_TRUE(dataSet->Load(JAGGY_PLAN)) << dataSet->GetLastError();
        const VParameter& jaggy = dataSet->GetParameter(JAGGY_PLAN);
        const bool computed = std::wstring(option) == L"Да";
        EXPECT_EQ(jaggy.IsCorrupt(nearCurve), !computed);
        EXPECT_EQ(jaggy.GetItem(nearCurve) != 0, computed);
        EXPECT_TRUE(jaggy.IsCorrupt(nearSideway));
        EXPECT_EQ(jaggy.GetItem(nearSideway), 0);
    }
}

} // namespace
