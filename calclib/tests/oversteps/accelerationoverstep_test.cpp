#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class AccelerationOverstepTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        OpenTrip(spec);
        dataSet->GetParameter(USK_LINEAR).Create(trip.frameCount, 1, 0.0f);
        dataSet->SetLoaded(USK_LINEAR);
    }

    // Loads the source, gives it the values and builds the list of the code.
    const VOverstepList& Oversteps(std::int32_t source, std::int32_t code, const std::function<double(std::size_t)>& value)
    {
        EXPECT_TRUE(dataSet->Load(source)) << dataSet->GetLastError();
        std::vector<float> values(trip.frameCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(value(i));
        dataSet->GetParameter(source).SetValues(values);
        EXPECT_TRUE(dataSet->Load(code));
        return dataSet->GetOverstepList(code);
    }

    // value inside frames [first, last], 0 elsewhere.
    static std::function<double(std::size_t)> Pulse(double value, std::size_t first, std::size_t last)
    {
        return [=](std::size_t i) { return i >= first && i <= last ? value : 0.0; };
    }
};

TEST_F(AccelerationOverstepTest, SummaryAccelerationBandsGiveTheirDegrees)
{
    struct Case
    {
        double value;
        std::size_t count;
        std::uint64_t degree;
        double rounded;
    };
    const Case cases[] = {{1.1, 0, 0, 0}, {1.104, 0, 0, 0}, {1.106, 1, 2, 1.11}, {2.3, 1, 2, 2.3},
                          {3.0, 1, 3, 3.0},  {3.01, 1, 4, 3.01}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        dataSet->Unload(SUMMARY_ACCELERATION_OVERSTEPS);
        const VOverstepList& list = Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, Pulse(c.value, 400, 440));
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        const VBasicOverstep& overstep = *list.GetItem(0);
        EXPECT_EQ(overstep.GetDegree(), c.degree);
        EXPECT_DOUBLE_EQ(overstep.GetValue(), c.rounded);
        EXPECT_EQ(overstep.GetType(), VSummaryAccelerationOverstep::TYPE);
        EXPECT_EQ(overstep.GetGroup(), 2);
        EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), (Coordinate().GetItem(400) + Coordinate().GetItem(440)) / 2);
        EXPECT_DOUBLE_EQ(overstep.GetLength(), 10);
    }
}

// 1.5 up to 3.5 and back: a run in each band it crosses, in the order the runs end.
TEST_F(AccelerationOverstepTest, ARisingAndFallingSignalGivesOneOverstepPerBandCrossing)
{
    auto hill = [](std::size_t i) -> double
    {
        if (i < 100 || i > 300)
            return 0;
        const double t = std::abs(static_cast<double>(i) - 200) / 100; // 1 at the feet, 0 at the top
        return 3.5 - 2.0 * t;
    };
    const VOverstepList& list = Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, hill);
    std::vector<std::uint64_t> degrees;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        degrees.push_back(list.GetItem(i)->GetDegree());
    EXPECT_EQ(degrees, (std::vector<std::uint64_t>{2, 3, 4, 3, 2}));
    EXPECT_DOUBLE_EQ(list.GetItem(2)->GetValue(), 3.5);
}

// The last defect of a trip is kept: a run open at the last frame is closed there.
TEST_F(AccelerationOverstepTest, RunsOpenAtTheTripEndAreReported)
{
    const std::size_t last = trip.frameCount - 1;
    EXPECT_EQ(Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, Pulse(2.0, last - 40, last)).GetCount(), 1u);
    EXPECT_EQ(Oversteps(COMFORT_INDICATOR_DISCRETE, COMFORT_INDICATOR_DISCRETE_OVERSTEPS, Pulse(50, last - 40, last))
                  .GetCount(),
              1u);
}

TEST_F(AccelerationOverstepTest, ComfortIndicatorAboveTenRoundedStartsARun)
{
    struct Case
    {
        double value;
        std::size_t count;
    };
    for (const Case c : {Case{10, 0}, Case{10.49, 0}, Case{10.5, 1}, Case{11, 1}})
    {
        SCOPED_TRACE(c.value);
        dataSet->Unload(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
        const VOverstepList& list =
            Oversteps(COMFORT_INDICATOR_DISCRETE, COMFORT_INDICATOR_DISCRETE_OVERSTEPS, Pulse(c.value, 400, 400));
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(list.GetItem(0)->GetType(), VComfortIndicatorDiscreteOverstep::TYPE);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), 11);
        EXPECT_EQ(list.GetItem(0)->GetDegree(), 0u);
        // A single frame still has the shortest length.
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetLength(), 1);
    }
}

TEST_F(AccelerationOverstepTest, ListsAreBuiltOnceAndEmptiedByUnload)
{
    const VOverstepList& list = Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, Pulse(2.0, 400, 440));
    ASSERT_EQ(list.GetCount(), 1u);
    ASSERT_TRUE(dataSet->Load(SUMMARY_ACCELERATION_OVERSTEPS));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(dataSet->Unload(SUMMARY_ACCELERATION_OVERSTEPS).count(SUMMARY_ACCELERATION_OVERSTEPS));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(dataSet->IsLoaded(SUMMARY_ACCELERATION_OVERSTEPS));
}

} // namespace
