#include "baselib/math/speedbysigma.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/lists/linemark.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/parameter.h"
#include "calclib/plan/planelement.h"
#include "calclib/statistics/statistics.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double FRAME_STEP = 0.25;

// A trip from 0 m over kilometres 12 to 14 of the test way (pickets of 100 m), a frame every
// 0.25 m, its channels set per frame; the plan elements built from its side tracks.
class StatisticsTest : public testing::Test
{
protected:
    void MakeTrip(double length, double start = 0)
    {
        frames = static_cast<std::size_t>(length / FRAME_STEP);
        coordinates.Create(frames, 0, 0.0);
        for (std::size_t i = 0; i < frames; ++i)
            coordinates.GetItem(i) = start + static_cast<double>(i) * FRAME_STEP;
        for (VParameter* channel : {&level, &zeroLine, &pitLeft, &pitRight, &alignmentLeft, &alignmentRight})
            channel->Create(frames, 1, 0.0f);
        gauge.Create(frames, 1, 1520.0f);
        sideways.Assign({}, frames);
    }

    // Each frame's value by its coordinate.
    void Fill(VParameter& channel, const std::function<double(double)>& value) const
    {
        for (std::size_t i = 0; i < channel.GetCount(); ++i)
            channel.GetItem(i) = static_cast<float>(value(coordinates.GetItem(i)));
        channel.ResetCaches();
    }

    bool Load(const VStatisticsOptions& options = {})
    {
        VCurveList curves;
        VLineMarkList marks;
        planElements.Build(curves, marks, sideways, aprinfo, coordinates, false, true);
        return statistics.Load({aprinfo, coordinates, level, zeroLine, pitLeft, pitRight, gauge, alignmentLeft,
                                alignmentRight, underslopeLeft, underslopeRight, tiltLeft, tiltRight, ballastLeft,
                                ballastRight, planElements, sideways},
                               options);
    }

    std::size_t frames = 0;
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VTemplateParameter<double> coordinates;
    VParameter level, zeroLine, pitLeft, pitRight, gauge, alignmentLeft, alignmentRight;
    VParameter underslopeLeft, underslopeRight, tiltLeft, tiltRight, ballastLeft, ballastRight;
    VSidewayList sideways;
    VPlanElemList planElements;
    VStatistics statistics;
};

// Five steps per picket at 10, 30, 50, 70 and 90 m; a step whose window leaves the trip counts
// only in steps; a picket without an evaluated step is not listed, its kilometre is, with means 0.
TEST_F(StatisticsTest, StepsPicketsAndKilometres)
{
    MakeTrip(1040);
    ASSERT_TRUE(Load()) << statistics.GetStatus();
    const VStatList& pickets = statistics.GetPickets();
    ASSERT_EQ(pickets.GetCount(), 10u);
    const struct
    {
        std::size_t index;
        std::int16_t pk;
        std::uint64_t computed;
        int status;
    } expected[] = {{0, 1, 3, 1}, {1, 2, 5, 0}, {9, 10, 5, 0}};
    for (const auto& e : expected)
    {
        const VStatData& picket = pickets.GetItem(e.index);
        EXPECT_EQ(picket.km, 12) << e.index;
        EXPECT_EQ(picket.pk, e.pk) << e.index;
        EXPECT_EQ(picket.steps, 5u) << e.index;
        EXPECT_EQ(picket.computed, e.computed) << e.index;
        EXPECT_EQ(picket.GetStatus(), e.status) << e.index;
        EXPECT_FLOAT_EQ(picket.gauge.mean, 1520) << e.index;
        EXPECT_FLOAT_EQ(picket.speedIndex, 250) << e.index;
    }
    const VStatList& kilometres = statistics.GetKilometres();
    ASSERT_EQ(kilometres.GetCount(), 2u);
    EXPECT_EQ(kilometres.GetItem(0).computed, 48u);
    EXPECT_EQ(kilometres.GetItem(0).steps, 50u);
    const VStatData& empty = kilometres.GetItem(1);
    EXPECT_EQ(empty.km, 13);
    EXPECT_EQ(empty.computed, 0u);
    EXPECT_EQ(empty.steps, 50u);
    EXPECT_EQ(empty.gauge.mean, 0);
    EXPECT_EQ(empty.speedIndex, 0);
    EXPECT_EQ(empty.GetStatus(), VStatData::STATUS_NOT_MEASURED);
}

// The step sigma weighs the short level, the level and the pits; the level experiment takes half
// the level's deviation.
TEST(StatisticsSigmaTest, StepSigmaAndBands)
{
    EXPECT_DOUBLE_EQ(GetStepSigma(2, 3, 2.1, 4.2, false), (1 + 1 + 1 + 2) / 4.0);
    EXPECT_DOUBLE_EQ(GetStepSigma(2, 3, 2.1, 4.2, true), (1 + 1.5 + 1 + 2) / 4.0);

    // Each edge belongs to one band.
    const struct
    {
        double value;
        std::size_t band;
    } bands[] = {{-5, 0},           {100.0 / 62, 0},  {100.0 / 61, 1}, {100.0 / 31, 2},
                 {100.0 / 15, 2},   {100.0 / 12, 3},  {100.0 / 11, 3}, {100.0 / 10, 4}};
    for (const auto& b : bands)
        EXPECT_EQ(GetUnderslopeBand(b.value), b.band) << b.value;
}

// Two frames of a huge left pit at 300.25 and 300.5 m: a step whose window (P - 50, P + 50]
// holds them has a sigma far above 2.75, so its speed index is 15; every other step has sigma 0
// and 250. Those are the steps at 270 and 290 m (picket 3) and at 310, 330 and 350 m (picket 4).
// Pickets 1 and 10 have three evaluated steps each, the others five.
//   picket 3: (3 * 250 + 2 * 15) / 5 = 156;  picket 4: (2 * 250 + 3 * 15) / 5 = 109
//   kilometre mean over its 46 steps: m = (41 * 250 + 5 * 15) / 46 = 10325 / 46
//   spread over the 10 pickets: S = 8 * (250 - m)^2 + (156 - m)^2 + (109 - m)^2, d = sqrt(S / 9)
//   kilometre index: m - d / 2 = 199.0508...
// A kilometre of one evaluated picket keeps that picket's index.
TEST_F(StatisticsTest, KilometreSpeedIndexLosesHalfTheSpreadOfItsPickets)
{
    MakeTrip(1000);
    Fill(pitLeft, [](double x) { return x == 300.25 ? 1000 : x == 300.5 ? -1000 : 0; });
    ASSERT_TRUE(Load());
    const VStatList& pickets = statistics.GetPickets();
    ASSERT_EQ(pickets.GetCount(), 10u);
    const float expectedPickets[] = {250, 250, 156, 109, 250, 250, 250, 250, 250, 250};
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_NEAR(pickets.GetItem(i).speedIndex, expectedPickets[i], 1e-3) << i;
        EXPECT_NEAR(pickets.GetItem(i).speedIndex2, expectedPickets[i], 1e-3) << i;
    }
    const VStatData& km = statistics.GetKilometres().GetItem(0);
    EXPECT_EQ(km.computed, 46u);
    EXPECT_NEAR(km.speedIndex, 199.0508, 1e-3);
    EXPECT_NEAR(km.speedIndex2, 199.0508, 1e-3);

    // 150 m: only picket 1 is evaluated, at 50, 70 and 90 m; the pit at 30.25 m lies in the
    // windows of 50 and 70 m: (2 * 15 + 250) / 3.
    MakeTrip(150);
    statistics = VStatistics();
    planElements = VPlanElemList();
    Fill(pitLeft, [](double x) { return x == 30.25 ? 1000 : x == 30.5 ? -1000 : 0; });
    ASSERT_TRUE(Load());
    ASSERT_EQ(statistics.GetPickets().GetCount(), 1u);
    EXPECT_NEAR(statistics.GetPickets().GetItem(0).speedIndex, 280.0 / 3, 1e-3);
    EXPECT_NEAR(statistics.GetKilometres().GetItem(0).speedIndex, 280.0 / 3, 1e-3);
}

// The trip starts at 60 m, so picket 1 has no evaluated step: its zero-line deviation of 9 mm
// and its ballast arm of -450 mm reach neither the picket list nor the kilometre. With the level
// at 0 the deviation of the mean level from the zero line is minus the zero line. Per picket,
// over its 400 frames of 0.25 m (a frame counts for 100 / 400 m):
//   picket 3: +5 mm on [220, 240) (80 frames), -7 mm on [250, 255) (20 frames): max 5, min -7,
//     over 4 mm 100 frames = 25 m, over 6 mm 20 frames = 5 m; ballast 350 on [220, 230):
//     min 350, 40 frames under 400 = 10 m;
//   picket 4: ballast 123.6 on one frame: min 124 (rounded), 0.25 m rounds to 0;
//   picket 5: ballast -300 on [450, 453): min -300, 12 frames = 3 m;
//   picket 6: +4.5 mm on [510, 512) (8 frames): max 4.5, over 4 mm 2 m; a corrupt frame of
//     ballast 200 at 550 m: the minimum takes it, the length under 400 does not.
// The right ballast arm is not loaded: 0 and 0.
TEST_F(StatisticsTest, ZeroLineDeviationAndBallastFromEvaluatedPickets)
{
    MakeTrip(940, 60);
    ballastLeft.Create(frames, 1, 500.0f);
    Fill(zeroLine, [](double x) {
        if (x >= 80 && x < 90)
            return -9.0;
        if (x >= 220 && x < 240)
            return -5.0;
        if (x >= 250 && x < 255)
            return 7.0;
        if (x >= 510 && x < 512)
            return -4.5;
        return 0.0;
    });
    Fill(ballastLeft, [](double x) {
        if (x >= 70 && x < 80)
            return -450.0;
        if (x >= 220 && x < 230)
            return 350.0;
        if (x == 310)
            return 123.6;
        if (x >= 450 && x < 453)
            return -300.0;
        if (x == 550)
            return 200.0;
        return 500.0;
    });
    ballastLeft.SetCorrupt(coordinates.FindIndex(550, true), true);
    ASSERT_TRUE(Load()) << statistics.GetStatus();

    const VStatList& pickets = statistics.GetPickets();
    ASSERT_EQ(pickets.GetCount(), 9u);
    EXPECT_EQ(pickets.GetItem(0).pk, 2);
    const struct
    {
        std::int16_t pk;
        float zeroMax, zeroMin, over4, over6, ballastMin, ballastUnder400;
    } expected[] = {
        {2, 0, 0, 0, 0, 500, 0},   {3, 5, -7, 25, 5, 350, 10},  {4, 0, 0, 0, 0, 124, 0},
        {5, 0, 0, 0, 0, -300, 3},  {6, 4.5, 0, 2, 0, 200, 0},   {7, 0, 0, 0, 0, 500, 0},
    };
    for (const auto& e : expected)
    {
        const VStatData& picket = pickets.GetItem(static_cast<std::size_t>(e.pk - 2));
        ASSERT_EQ(picket.pk, e.pk);
        EXPECT_FLOAT_EQ(picket.zeroLineMax, e.zeroMax) << e.pk;
        EXPECT_FLOAT_EQ(picket.zeroLineMin, e.zeroMin) << e.pk;
        EXPECT_FLOAT_EQ(picket.lengthOver4, e.over4) << e.pk;
        EXPECT_FLOAT_EQ(picket.lengthOver6, e.over6) << e.pk;
        EXPECT_FLOAT_EQ(picket.ballastLeftMin, e.ballastMin) << e.pk;
        EXPECT_FLOAT_EQ(picket.ballastLeftUnder400, e.ballastUnder400) << e.pk;
        EXPECT_EQ(picket.ballastRightMin, 0) << e.pk;
        EXPECT_EQ(picket.ballastRightUnder400, 0) << e.pk;
    }

    const VStatData& km = statistics.GetKilometres().GetItem(0);
    EXPECT_FLOAT_EQ(km.zeroLineMax, 5);
    EXPECT_FLOAT_EQ(km.zeroLineMin, -7);
    EXPECT_FLOAT_EQ(km.lengthOver4, 27);
    EXPECT_FLOAT_EQ(km.lengthOver6, 5);
    EXPECT_FLOAT_EQ(km.ballastLeftMin, -300);
    EXPECT_FLOAT_EQ(km.ballastLeftUnder400, 13);
    EXPECT_EQ(km.ballastRightMin, 0);
    EXPECT_EQ(km.ballastRightUnder400, 0);
}

// A step touching a crossover is excluded (status 2) yet its values enter the means; the
// crossover's frames count in the picket's underslope bands, not in the kilometre's.
TEST_F(StatisticsTest, SideTracksExcludeStepsAndKilometreBands)
{
    MakeTrip(1000);
    for (VParameter* channel : {&underslopeLeft, &underslopeRight, &tiltLeft, &tiltRight})
        channel->Create(frames, 1, 0.0f);
    sideways.Assign({{1200, 1240, VSideway::CROSSOVER}}, frames);
    Fill(underslopeLeft, [](double x) { return x >= 300 && x <= 310 ? 10.0 : 1.0; });
    Fill(gauge, [](double x) { return x >= 300 && x <= 310 ? 1560.0 : 1520.0; });
    ASSERT_TRUE(Load()) << statistics.GetStatus();

    const VStatData& picket = statistics.GetPickets().GetItem(3);
    ASSERT_EQ(picket.pk, 4);
    EXPECT_EQ(picket.GetStatus(), VStatData::STATUS_EXCLUDED);
    EXPECT_EQ(picket.excluded, 3u);
    EXPECT_EQ(picket.computed, 5u);
    EXPECT_GT(picket.gauge.mean, 1520);
    EXPECT_TRUE(picket.hasProfileData);
    EXPECT_NEAR(picket.underslopeLeftBands[4], 41 * 100.0 / 401, 1e-3);
    EXPECT_NEAR(picket.underslopeLeftBands[0], 360 * 100.0 / 401, 1e-3);

    const VStatData& km = statistics.GetKilometres().GetItem(0);
    EXPECT_EQ(km.GetStatus(), VStatData::STATUS_EXCLUDED);
    EXPECT_EQ(km.underslopeLeftBands[4], 0);
    EXPECT_NEAR(km.underslopeLeftBands[0], 100, 1e-3);
}

// Band shares that do not add up to 100 in floats are logged for the picket and the kilometre.
TEST_F(StatisticsTest, LossOfPrecisionInTheBandsIsLogged)
{
    MakeTrip(1000);
    for (VParameter* channel : {&underslopeLeft, &underslopeRight, &tiltLeft, &tiltRight})
        channel->Create(frames, 1, 0.0f);
    // Frame by frame through the five bands and twice more in the last: sevenths of every range.
    Fill(underslopeLeft, [](double x) {
        return std::array{1.0, 2.0, 5.0, 8.0, 20.0, 20.0, 20.0}[static_cast<std::size_t>(x * 4) % 7];
    });
    const VDebugLogCapture log;
    ASSERT_TRUE(Load());
    const std::wstring prefix = L"Потеря точности при расчете статистики подуклонки (левая): 12 км";
    bool picket = false;
    bool kilometre = false;
    for (const std::wstring& line : log.Lines())
    {
        picket = picket || (line.starts_with(prefix) && line.find(L" пк [") != std::wstring::npos);
        kilometre = kilometre || line.starts_with(prefix + L" [");
        EXPECT_EQ(line.find(L"(правая)"), std::wstring::npos) << line;
    }
    EXPECT_TRUE(picket);
    EXPECT_TRUE(kilometre);
    const VStatData& km = statistics.GetKilometres().GetItem(0);
    EXPECT_NEAR(km.underslopeLeftBands[1], 100.0 / 7, 0.05);
    EXPECT_NEAR(km.underslopeLeftBands[4], 300.0 / 7, 0.05);
}

// A missing channel fails the load with the status and leaves the lists empty.
TEST_F(StatisticsTest, MissingInputFails)
{
    MakeTrip(300);
    pitRight = VParameter();
    EXPECT_FALSE(Load());
    EXPECT_EQ(statistics.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_EQ(statistics.GetKilometres().GetCount(), 0u);
}

} // namespace
