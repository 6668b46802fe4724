#include "calclib/profile/uklon.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{

// (base, threshold) of a record.
using VUklonKey = std::tuple<int, int>;

class UklonListTest : public VProcessingTest
{
protected:
    // The 300 m trip with its gradient, under the set speed over the whole trip (none for 0).
    void Open(std::int32_t speed = 0)
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(GRADIENT);
        if (speed > 0)
            spec.speedZones.push_back({spec.startCoordinate - 100, spec.startCoordinate + spec.length + 100, speed,
                                       speed, 0});
        dataSet.reset();
        OpenTrip(spec);
    }

    std::vector<VUklonKey> Keys()
    {
        VUklonList& list = dataSet->GetUklonList();
        EXPECT_TRUE(list.Load(*dataSet)) << list.GetStatus();
        std::vector<VUklonKey> keys;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const VUklon& r = list.GetItem(i);
            keys.emplace_back(r.base, r.threshold);
        }
        return keys;
    }

    // A ramp of 0.6 per mille per metre: wherever the window lies inside the trip, the swing is
    // 0.6 times the 9.75 m (24.75 m) from its first frame to the one before its end.
    void Ramp()
    {
        Fill(GRADIENT, [this](std::size_t i) { return 0.6 * (Coordinate().GetItem(i) - Coordinate().GetItem(0)); });
    }
};

TEST_F(UklonListTest, ConstantGradientGivesNoRecords)
{
    Open(160);
    Fill(GRADIENT, [](std::size_t) { return 3.0; });
    EXPECT_TRUE(Keys().empty());
    EXPECT_TRUE(dataSet->GetUklonList().IsLoaded());
}

// A step of the gradient at frame 600: every 10 m window across it swings by the step.
struct VStepCase
{
    std::int32_t speed;
    float step;
    std::vector<VUklonKey> expected;
};
constexpr double SHORT_RAMP_SWING = 0.6 * 9.75;
constexpr double LONG_RAMP_SWING = 0.6 * 24.75;

TEST_F(UklonListTest, ThresholdsAreInclusiveAndFollowTheSetSpeed)
{
    const VStepCase cases[] = {
        {0, 5.0f, {{10, 5}}},
        {0, 4.999f, {}},
        {121, 9.0f, {{10, 5}, {25, 8}}},
        {120, 9.0f, {{10, 5}}},
        {0, 9.0f, {{10, 5}}},
        {120, 10.0f, {{10, 5}, {25, 10}}},
        {0, 10.0f, {{10, 5}, {25, 10}}},
    };
    for (const VStepCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " km/h, step " << c.step);
        Open(c.speed);
        Fill(GRADIENT, [&](std::size_t i) { return i >= 600 ? c.step : 0.0f; });
        EXPECT_EQ(Keys(), c.expected);
        // The stretch is the run of frames whose window holds the step, centred on it.
        const VUklonList& list = dataSet->GetUklonList();
        for (std::size_t k = 0; k < list.GetCount(); ++k)
        {
            EXPECT_FLOAT_EQ(list.GetItem(k).value, c.step);
            EXPECT_NEAR(list.GetItem(k).coordinate, Coordinate().GetItem(600), 0.25);
        }
    }
}

TEST_F(UklonListTest, OneStretchGivesARecordPerBase)
{
    Open();
    Ramp();
    EXPECT_EQ(Keys(), (std::vector<VUklonKey>{{10, 5}, {25, 10}}));
    const VUklonList& list = dataSet->GetUklonList();
    EXPECT_NEAR(list.GetItem(0).value, SHORT_RAMP_SWING, 1e-3);
    EXPECT_NEAR(list.GetItem(1).value, LONG_RAMP_SWING, 1e-3);
    // The windows lie inside the trip from 5 (12.5) m after its start to as far before its end.
    const double span = Coordinate().GetItem(trip.frameCount - 1) - Coordinate().GetItem(0);
    EXPECT_NEAR(list.GetItem(0).length, span - 10, 0.5);
    EXPECT_NEAR(list.GetItem(1).length, span - 25, 0.5);
}

TEST_F(UklonListTest, CorruptGradientIsPassedOverWithoutSplittingTheStretch)
{
    Open();
    Ramp();
    const std::vector<VUklonKey> whole = Keys();
    const double length = dataSet->GetUklonList().GetItem(0).length;

    dataSet->GetUklonList().Unload();
    dataSet->GetParameter(GRADIENT).GetCorrupt()->Set(600, true);
    EXPECT_EQ(Keys(), whole);
    EXPECT_DOUBLE_EQ(dataSet->GetUklonList().GetItem(0).length, length);
}

TEST_F(UklonListTest, StretchReachingTheLastFrameIsKept)
{
    // The corrupt last frame keeps the frames near the end from being offered, so both stretches
    // are still open when the gradient ends.
    Open();
    Ramp();
    dataSet->GetParameter(GRADIENT).GetCorrupt()->Set(trip.frameCount - 1, true);
    EXPECT_EQ(Keys(), (std::vector<VUklonKey>{{10, 5}, {25, 10}}));
    EXPECT_NEAR(dataSet->GetUklonList().GetItem(1).value, LONG_RAMP_SWING, 1e-3);
}

TEST_F(UklonListTest, SecondSearchReturnsTheSameRecords)
{
    Open();
    Ramp();
    const std::vector<VUklonKey> first = Keys();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(Keys(), first);
}

TEST_F(UklonListTest, MissingGradientFailsAndIsTriedAgain)
{
    OpenTrip(DefaultSpec());
    VUklonList& list = dataSet->GetUklonList();
    EXPECT_FALSE(list.Load(*dataSet));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Необходимый параметр не загружен");
}

} // namespace
