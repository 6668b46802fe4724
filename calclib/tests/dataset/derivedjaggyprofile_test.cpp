#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/jaggyprofileoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/plan/planelement.h"
#include "calclib/profile/profile.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double WAVE = 120; // m, the irregularity base at 180 km/h
constexpr double HEIGHT = 6.5; // cm

// A straight trip of 800 m at a set speed of 180 km/h whose gradient is that of a profile wave of
// 6.5 cm as long as the base: the wave is all irregularity, 65 mm, in half-waves of 60 m.
class DerivedJaggyProfileTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(GRADIENT);
        spec.length = 800;
        spec.speedZones = {{spec.startCoordinate, spec.startCoordinate + spec.length, 180, 90}};
        OpenTrip(spec);
        // The slope of the wave in per mille: cm per m times 10.
        Fill(GRADIENT, [](std::size_t i) {
            const double x = syntheticFrameStep * double(i);
            return 10 * HEIGHT * 2 * std::numbers::pi / WAVE * std::cos(2 * std::numbers::pi * x / WAVE);
        });
    }
};

TEST_F(DerivedJaggyProfileTest, TheUntiedProfileLosesItsMeanOverTheBase)
{
    // A side track over [500, 550] m of the model elements; the half base is 60 m.
    const std::size_t last = trip.frameCount - 1;
    dataSet->GetPlanElemList(MODEL_PLAN_ELEM_LIST)
        .Assign({Element(VPlanElement::STRAIGHT, 0, 2000), Element(VPlanElement::SIDEWAY, 2000, 2200),
                 Element(VPlanElement::STRAIGHT, 2200, last)},
                trip.frameCount);
    dataSet->SetLoaded(MODEL_PLAN_ELEM_LIST);
    ASSERT_TRUE(dataSet->Load(JAGGY_PROFILE)) << dataSet->GetLastError();
    const VParameter& jaggy = dataSet->GetParameter(JAGGY_PROFILE);
    ASSERT_EQ(jaggy.GetCount(), trip.frameCount);
    for (double x : {100.0, 215.0, 400.0})
    {
        const std::size_t i = trip.FrameAt(trip.startCoordinate + x);
        EXPECT_NEAR(jaggy.GetItem(i), 10 * HEIGHT * std::sin(2 * std::numbers::pi * x / WAVE), 0.5) << x;
        EXPECT_FALSE(jaggy.IsCorrupt(i)) << x;
    }
    for (double x : {441.0, 525.0, 609.0})
    {
        const std::size_t i = trip.FrameAt(trip.startCoordinate + x);
        EXPECT_EQ(jaggy.GetItem(i), 0) << x;
        EXPECT_TRUE(jaggy.IsCorrupt(i)) << x;
    }
}

TEST_F(DerivedJaggyProfileTest, HalfWavesAndAccelerationsBeyondTheNormBecomeOversteps)
{
    ASSERT_TRUE(dataSet->Load(JAGGY_PROFILE_OVERSTEP)) << dataSet->GetLastError();
    const VOverstepList& jaggy = dataSet->GetOverstepList(JAGGY_PROFILE_OVERSTEP);
    ASSERT_TRUE(jaggy.IsLoaded());
    // Every half-wave where the whole base lies on the trip: 65 mm over 60 m, degree 2.
    ASSERT_GE(jaggy.GetCount(), 9u);
    for (std::size_t k = 0; k < jaggy.GetCount(); ++k)
    {
        const auto& overstep = dynamic_cast<const VJaggyProfileOverstep&>(*jaggy.GetItem(k));
        if (overstep.GetStart() < trip.startCoordinate + 60 || overstep.GetEnd() > trip.startCoordinate + 740)
            continue;
        EXPECT_EQ(overstep.GetDegreeText(), L"П") << k;
        EXPECT_NEAR(std::fabs(overstep.GetValue()), 65, 1) << k;
        EXPECT_NEAR(overstep.GetLength(), 60, 0.5) << k;
    }

    // The second difference over 20 m of a 120 m wave is -J / 400 mm/m², at 50 m/s an acceleration
    // of 0.41 m/s² at the crests, beyond the norm of 0.2 over about 40 m of each half-wave.
    ASSERT_TRUE(dataSet->Load(ACCELERATION_VERTICAL_OVERSTEP)) << dataSet->GetLastError();
    const VParameter& acceleration = dataSet->GetParameter(JAGGY_ACCELERATION_VERTICAL);
    const std::size_t crest = trip.FrameAt(trip.startCoordinate + 390);
    EXPECT_NEAR(acceleration.GetItem(crest), -65.0 / 400 * 2500 / 1000, 0.01);
    const VOverstepList& runs = dataSet->GetOverstepList(ACCELERATION_VERTICAL_OVERSTEP);
    ASSERT_TRUE(runs.IsLoaded());
    ASSERT_GE(runs.GetCount(), 9u);
    for (std::size_t k = 0; k < runs.GetCount(); ++k)
    {
        EXPECT_EQ(runs.GetItem(k)->GetType(), VAccelerationVerticalOverstep::TYPE) << k;
        EXPECT_GT(runs.GetItem(k)->GetLength(), 10) << k;
    }
}

class DerivedJaggyProfileSourceTest : public VProcessingTest
{
};

TEST_F(DerivedJaggyProfileSourceTest, WithoutGradientAndPitchNothingIsComputed)
{
    OpenTrip(DefaultSpec());
    EXPECT_FALSE(dataSet->Load(JAGGY_PROFILE));
    EXPECT_EQ(dataSet->GetLastError(),
              L"Не загружен параметр: " + GetParameterTitle(JAGGY_PROFILE) + L" (Необходимый параметр не загружен)");
    EXPECT_FALSE(dataSet->Load(JAGGY_ACCELERATION_VERTICAL));
    EXPECT_FALSE(dataSet->Load(JAGGY_PROFILE_OVERSTEP));
    EXPECT_FALSE(dataSet->IsLoaded(JAGGY_PROFILE));
}

} // namespace
