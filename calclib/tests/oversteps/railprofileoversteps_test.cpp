#include "calclib/dataset/derivedloaders.h"
#include "calclib/oversteps/conicityoverstep.h"
#include "calclib/oversteps/extwearoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class RailProfileOverstepTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        // On the hand-made way of the situation tests, inside its direction.
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = 100;
        OpenTrip(spec);
        dataSet->GetAprinfo() = VSituationTestWay::Make();
        dataSet->GetSituation().Update(dataSet->GetAprinfo());
    }

    // A rail-profile channel as the car would have measured it (the trips of the fixture carry
    // none): the background everywhere but at the given frames.
    void Channel(std::int32_t channel, float background, const std::vector<std::pair<std::size_t, float>>& values,
                 const std::set<std::size_t>& corrupt)
    {
        VParameter& parameter = dataSet->GetParameter(channel);
        parameter.Create(trip.frameCount, 1, background);
        for (const auto& [frame, value] : values)
            parameter.GetItem(frame) = value;
        for (std::size_t frame : corrupt)
            parameter.GetCorrupt()->Set(frame, true);
        dataSet->SetLoaded(channel);
    }

    // The non-working-face wear list of the side from those values.
    const VOverstepList& Oversteps(std::int32_t side, const std::vector<std::pair<std::size_t, float>>& values,
                                   const std::set<std::size_t>& corrupt)
    {
        const std::int32_t code = side == -1 ? EXT_WEAR_LEFT_OVERSTEPS : EXT_WEAR_RIGHT_OVERSTEPS;
        Channel(side == -1 ? PPR_IZN_EXT_LEFT : PPR_IZN_EXT_RIGHT, 5.0f, values, corrupt);
        std::wstring reason;
        EXPECT_TRUE(ComputeExtWearOversteps(*dataSet, code, 0, reason));
        return dataSet->GetOverstepList(code);
    }

    // value over frames [first, last].
    static std::vector<std::pair<std::size_t, float>> Run(std::size_t first, std::size_t last, float value)
    {
        std::vector<std::pair<std::size_t, float>> run;
        for (std::size_t i = first; i <= last; ++i)
            run.emplace_back(i, value);
        return run;
    }

    const VNormOptions options{L"УТН-436/р"};
};

TEST_F(RailProfileOverstepTest, RunsAtOrAboveTheThresholdBecomeOversteps)
{
    struct Case
    {
        const char* name;
        std::int32_t side;
        std::vector<std::pair<std::size_t, float>> values;
        std::set<std::size_t> corrupt;
        std::size_t count;
        std::wstring description;
        double length;
    };
    auto peaked = Run(400, 410, 15.0f);
    peaked[5].second = 16.3f;
    auto withCorrupt = Run(400, 410, 20.0f);
    withCorrupt[5].second = 0.0f;
    const std::vector<Case> cases = {
        {"exactly the threshold, peak 16.3", -1, peaked, {}, 1, L"10014 / 16.3", 2.5},
        {"right rail", 1, peaked, {}, 1, L"10015 / 16.3", 2.5},
        {"below the threshold", -1, Run(400, 410, 14.99f), {}, 0, L"", 0},
        {"a single sample", -1, Run(400, 400, 15.0f), {}, 1, L"10014 / 15.0", 0},
        {"a corrupt frame neither ends nor extends the run", -1, withCorrupt, {405}, 1, L"10014 / 20.0", 2.5},
        {"a low frame ends it", -1, withCorrupt, {}, 2, L"10014 / 20.0", 1.0},
        {"open at the last frame", -1, Run(trip.frameCount - 5, trip.frameCount - 1, 17.0f), {}, 1,
         L"10014 / 17.0", 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dataSet->Unload(c.side == -1 ? EXT_WEAR_LEFT_OVERSTEPS : EXT_WEAR_RIGHT_OVERSTEPS);
        const VOverstepList& list = Oversteps(c.side, c.values, c.corrupt);
        EXPECT_TRUE(list.IsLoaded());
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(list.GetItem(0)->GetDescription(), c.description);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetLength(), c.length);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetRightValue(), 15);
        EXPECT_EQ(list.GetItem(0)->GetSide(), c.side);
    }
}

TEST_F(RailProfileOverstepTest, TheExtraValueIsTheMeanOfTheRun)
{
    auto values = Run(400, 403, 20.0f);
    values[1].second = 16.0f;
    const VOverstepList& list = Oversteps(-1, values, {});
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetExtraValue(), (20.0 + 16.0 + 20.0 + 20.0) / 4);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), 20.0);
}

TEST_F(RailProfileOverstepTest, WithoutCalculationOptionsTheLoadFails)
{
    VNormOptions::Calc().SetLoaded(false);
    std::wstring reason;
    dataSet->GetParameter(PPR_IZN_EXT_LEFT).Create(trip.frameCount, 1, 20.0f);
    EXPECT_THROW(ComputeExtWearOversteps(*dataSet, EXT_WEAR_LEFT_OVERSTEPS, 0, reason), std::runtime_error);
    EXPECT_FALSE(dataSet->GetOverstepList(EXT_WEAR_LEFT_OVERSTEPS).IsLoaded());
}

// Over 0.4 after rounding to 0.01, longer than 5 m, without corrupt samples, inside the direction.
TEST_F(RailProfileOverstepTest, ConicityRunsAboveTheThresholdAndLongerThanFiveMetres)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::size_t, float>> values;
        std::set<std::size_t> corrupt;
        std::size_t count;
        double value;
    };
    const std::size_t last = trip.frameCount - 1;
    const std::vector<Case> cases = {
        {"0.404 rounds to 0.40", Run(400, 440, 0.404f), {}, 0, 0},
        {"0.406 rounds to 0.41", Run(400, 440, 0.406f), {}, 1, 0.41},
        {"negative values count by magnitude", Run(400, 440, -0.45f), {}, 1, 0.45},
        {"exactly 5 m", Run(400, 420, 0.5f), {}, 0, 0},
        {"5.25 m", Run(400, 421, 0.5f), {}, 1, 0.5},
        {"a corrupt sample", Run(400, 440, 0.5f), {420}, 0, 0},
        {"open at the last frame", Run(last - 40, last, 0.5f), {}, 1, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dataSet->Unload(EQUIVALENT_CONICITY_OVERSTEP);
        Channel(EQUIVALENT_CONICITY, 0.1f, c.values, c.corrupt);
        std::wstring reason;
        ASSERT_TRUE(ComputeConicityOversteps(*dataSet, EQUIVALENT_CONICITY_OVERSTEP, 0, reason));
        const VOverstepList& list = dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), c.value);
        EXPECT_EQ(list.GetItem(0)->GetType(), VEquivalentConicityOverstep::TYPE);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetNorma(), 0.4);
        EXPECT_EQ(list.GetItem(0)->GetSpeeds().GetMaxSpeed(), 120);
    }
}

} // namespace
