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
    void MakeTrip(double length)
    {
        frames = static_cast<std::size_t>(length / FRAME_STEP);
        coordinates.Create(frames, 0, 0.0);
        for (std::size_t i = 0; i < frames; ++i)
            coordinates.GetItem(i) = static_cast<double>(i) * FRAME_STEP;
        for (VParameter* channel : {&level, &zeroLine, &pitLeft, &pitRight, &alignmentLeft, &alignmentRight})
            channel->Create(frames, 1, 0.0f);
        gauge.Create(frames, 1, 1520.0f);
        sideways.Assign({}, frames);
    }

    static void Fill(VParameter& channel, const std::function<double(double)>& value)
    {
        for (std::size_t i = 0; i < channel.GetCount(); ++i)
            channel.GetItem(i) = static_cast<float>(value(static_cast<double>(i) * FRAME_STEP));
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

// The pits vary by picket, so do the steps' speed indices: a kilometre of several evaluated
// pickets loses half the spread of its pickets' indices, one of a single evaluated picket keeps
// its mean.
TEST_F(StatisticsTest, KilometreSpeedIndexLosesHalfTheSpreadOfItsPickets)
{
    MakeTrip(1000);
    // Alternating +a/-a frame by frame: a standard deviation of a, growing picket by picket.
    Fill(pitLeft, [](double x) { return (std::fmod(x, 0.5) < 0.25 ? 1 : -1) * (1 + std::floor(x / 100)); });
    ASSERT_TRUE(Load());
    const VStatList& pickets = statistics.GetPickets();
    const VStatData& km = statistics.GetKilometres().GetItem(0);
    double weighted = 0;
    for (std::size_t i = 0; i < pickets.GetCount(); ++i)
        weighted += static_cast<double>(pickets.GetItem(i).speedIndex) * static_cast<double>(pickets.GetItem(i).computed);
    const double mean = weighted / static_cast<double>(km.computed);
    double spread = 0;
    for (std::size_t i = 0; i < pickets.GetCount(); ++i)
        spread += std::pow(pickets.GetItem(i).speedIndex - mean, 2);
    const double loss = std::sqrt(spread / static_cast<double>(pickets.GetCount() - 1)) / 2;
    EXPECT_GT(loss, 10);
    EXPECT_NEAR(km.speedIndex, mean - loss, 1e-3);
    EXPECT_NEAR(km.speedIndex2, mean - loss, 1e-3);

    MakeTrip(150);
    statistics = VStatistics();
    planElements = VPlanElemList();
    Fill(pitLeft, [](double x) { return (std::fmod(x, 0.5) < 0.25 ? 1 : -1) * (1 + x / 20); });
    ASSERT_TRUE(Load());
    ASSERT_EQ(statistics.GetPickets().GetCount(), 1u);
    EXPECT_EQ(statistics.GetKilometres().GetItem(0).speedIndex, statistics.GetPickets().GetItem(0).speedIndex);
    EXPECT_LT(statistics.GetPickets().GetItem(0).speedIndex, 250);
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
