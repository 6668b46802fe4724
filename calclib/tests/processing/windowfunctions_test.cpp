#include "calclib/processing/windowfunctions.h"

#include "baselib/tests/fixtures/threadclock.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/derived/speedbase.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

class WindowFunctionsTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(DefaultSpec());
    }
};

TEST_F(WindowFunctionsTest, MeanAveragesTheCentredWindowAndShorterOnesAtTheEnds)
{
    // Values equal to the frame index: a window's mean is the mean of its first and last frame.
    const VParameter& s = Fill(LEVEL, [](std::size_t i) { return static_cast<double>(i); });
    s.GetCorrupt()->Set(600, true);
    VParameter r = MakeResult();
    CalcMean(s, r, Coordinate(), 10);
    const double last = static_cast<double>(trip.frameCount - 1);
    // L = 10 m on 0.25 m frames: 20 frames before, the frame, 19 after.
    const struct
    {
        std::size_t frame;
        double mean;
    } cases[] = {{600, (580 + 619) / 2.0}, {20, (0 + 39) / 2.0}, {0, (0 + 19) / 2.0}, {trip.frameCount - 1, (last - 20 + last) / 2}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(r.GetItem(c.frame), c.mean) << c.frame;
    EXPECT_FALSE(r.IsCorrupt(600));

    VParameter empty = MakeResult();
    CalcMean(s, empty, Coordinate(), 0);
    for (std::size_t i = 0; i < empty.GetCount(); ++i)
        ASSERT_TRUE(std::isnan(empty.GetItem(i))) << i;
}

TEST_F(WindowFunctionsTest, DeviationFromMeanSubtractsTheSameWindow)
{
    const VParameter& s = Fill(LEVEL, [](std::size_t i) { return std::sin(i * 0.01) * 10; });
    VParameter mean = MakeResult();
    VParameter deviation = MakeResult();
    CalcMean(s, mean, Coordinate(), 10);
    CalcDeviationFromMean(s, deviation, Coordinate(), 10);
    for (std::size_t i = 0; i < s.GetCount(); i += 37)
        EXPECT_NEAR(deviation.GetItem(i), s.GetItem(i) - mean.GetItem(i), 1e-5) << i;
}

// Window statistics on a hand-made coordinate, so that each window holds exactly the frames named.
struct VWindowCase
{
    const char* name;
    std::vector<double> coordinates;
    std::vector<float> values;
    std::size_t frame;
    double length;
    std::function<void(const VParameter&, VParameter&, const VCoordinateParameter&, double)> function;
    double expected;
};

TEST(WindowStatisticsTest, TakeTheWindowTheyName)
{
    const std::vector<double> even = {0, 1, 1.5, 2, 3, 4};
    const std::vector<double> odd = {0, 1, 2, 3, 4};
    const VWindowCase cases[] = {
        // Frame 1 at 1 with L = 2: frames 0..3 (4 values), the upper middle of 1, 2, 3, 4.
        {"median of four", even, {4, 1, 3, 2, 9, 9}, 1, 2, CalcMedian, 3},
        {"median of three", odd, {4, 1, 3, 7, 7}, 1, 2, CalcMedian, 3},
        {"negative length", odd, {4, 1, 3, 7, 7}, 2, -2, CalcMedian, 0},
        // Frames 1..3; the smallest sits on frame b = 3 and is left out.
        {"min leaves out frame b", odd, {5, 4, 6, -8, 5}, 2, 2, CalcMin, 4},
        {"min abs leaves out frame b", odd, {5, -4, 6, 0.5f, 5}, 2, 2, CalcMinAbs, 4},
        {"min abs of an empty window", odd, {5, -4, 6, 0.5f, 5}, 2, 0, CalcMinAbs, std::numeric_limits<float>::max()},
        {"sko", odd, {5, 1, 3, 5, 5}, 2, 2, CalcSko, std::sqrt(8.0 / 3)},
        {"snr", odd, {5, 1, 3, 5, 5}, 2, 2, CalcSnr, 10 * std::log10(3 / std::sqrt(8.0 / 3))},
        {"window leaving the trip", odd, {5, 1, 3, 5, 5}, 1, 4, CalcSko, 0},
    };
    for (const VWindowCase& c : cases)
    {
        VCoordinateParameter coordinate;
        coordinate.Create(c.coordinates.size(), 0, 0);
        for (std::size_t i = 0; i < c.coordinates.size(); ++i)
            coordinate.GetItem(i) = c.coordinates[i];
        VParameter s;
        s.Create(c.values.size(), 0, 0);
        s.SetValues(c.values);
        VParameter r;
        r.Create(c.values.size(), 0, 0);
        c.function(s, r, coordinate, c.length);
        EXPECT_FLOAT_EQ(r.GetItem(c.frame), c.expected) << c.name;
    }
}

TEST_F(WindowFunctionsTest, WindowStatisticsFlagWindowsWithCorruptFrames)
{
    VParameter& s = Fill(LEVEL, [](std::size_t i) { return 1 + static_cast<double>(i % 7); });
    s.GetCorrupt()->Set(600, true);
    VParameter r = MakeResult();
    CalcMedian(s, r, Coordinate(), 1);
    EXPECT_TRUE(r.IsCorrupt(598));
    EXPECT_TRUE(r.IsCorrupt(602));
    EXPECT_FALSE(r.IsCorrupt(597));
    EXPECT_FALSE(r.IsCorrupt(603));
}

TEST_F(WindowFunctionsTest, AllZeroSourceLeavesEveryResultZero)
{
    const VParameter& s = Fill(LEVEL, [](std::size_t) { return 0.0; });
    const VCoordinateParameter& c = Coordinate();
    const VParameter& speed = Loaded(SPEED);
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const std::function<void(VParameter&)> calls[] = {
        [&](VParameter& r) { CalcMedian(s, r, c, 10); },
        [&](VParameter& r) { CalcMin(s, r, c, 10); },
        [&](VParameter& r) { CalcMinAbs(s, r, c, 10); },
        [&](VParameter& r) { CalcSko(s, r, c, 10); },
        [&](VParameter& r) { CalcSnr(s, r, c, 10); },
        [&](VParameter& r) { CalcVarMean(s, r, c, 100, AwmaWindowTable()); },
        [&](VParameter& r) { CalcSpeedBaseMean(s, r, c, aprinfo, ANP_BASE()); },
        [&](VParameter& r) { CalcAnpBaseMean(s, r, c, aprinfo, true); },
        [&](VParameter& r) { CalcPkSko(s, r, c, aprinfo); },
        [&](VParameter& r) { CalcTimeMean(s, r, c, speed, 2); },
        [&](VParameter& r) { CalcTimeSko(s, r, c, speed, 2); },
        [&](VParameter& r) { CalcTimeRange(s, r, c, speed, 2); },
        [&](VParameter& r) { CalcDwtf(s, r, 0.5); },
    };
    for (std::size_t k = 0; k < std::size(calls); ++k)
    {
        VParameter r = MakeResult();
        calls[k](r);
        for (std::size_t i = 0; i < r.GetCount(); ++i)
            ASSERT_TRUE(r.GetItem(i) == 0 && !r.IsCorrupt(i)) << "call " << k << " frame " << i;
    }
}

TEST(DwtfTest, KeepsTheSourceAtZeroThresholdAndTheBlockMeansAboveEveryDetail)
{
    // Two whole blocks: the first around 100, the second around 0.5, with details of at most 1.
    const std::size_t count = 2048;
    VParameter s;
    s.Create(count, 0, 0);
    std::vector<float> values(count);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> detail(-1, 1);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = (i < 1024 ? 100.0f : 0.5f) + detail(random);
    s.SetValues(values);
    std::vector<double> blockMean(2, 0);
    for (std::size_t i = 0; i < count; ++i)
        blockMean[i / 1024] += values[i] / 1024.0;

    VParameter same;
    same.Create(count, 0, 0);
    CalcDwtf(s, same, 0);
    VParameter smooth;
    smooth.Create(count, 0, 0);
    CalcDwtf(s, smooth, 10);
    for (std::size_t i = 0; i < count; ++i)
    {
        ASSERT_NEAR(same.GetItem(i), values[i], 1e-5) << i;
        // Block 0's mean stays; block 1's mean lies below the threshold and goes too.
        ASSERT_NEAR(smooth.GetItem(i), i < 1024 ? blockMean[0] : 0.0, 1e-4) << i;
    }
}

TEST_F(WindowFunctionsTest, PkSkoGivesOneValuePerPicket)
{
    VSyntheticTripSpec spec = DefaultSpec();
    spec.length = 500;
    OpenTrip(spec);
    const VParameter& s = Fill(LEVEL, [](std::size_t i) { return 1 + std::sin(i * 0.05) * (1 + i / 400.0); });
    const VCoordinateParameter& c = Coordinate();
    // Manual a-priori information over the trip: 1000 m kms of ten 100 m pickets.
    VAprinfo aprinfo;
    ASSERT_TRUE(aprinfo.MakeManual(c.GetItem(0), c.GetLastValue(), 101));
    VParameter r = MakeResult();
    CalcPkSko(s, r, c, aprinfo);
    // The frames of the second picket of the trip (the pickets lie 100 m apart).
    const VPicket pk = aprinfo.GetPk(c.GetItem(0) + 150);
    ASSERT_GT(pk.end, pk.base);
    const std::size_t a = c.FindIndex(pk.base, false);
    const std::size_t b = c.FindIndex(pk.end, false);
    const double expected = s.GetStdDev(a, b, s.GetMean(a, b));
    ASSERT_GT(expected, 0);
    for (std::size_t i = a; i < b; ++i)
        ASSERT_FLOAT_EQ(r.GetItem(i), expected) << i;
    EXPECT_NE(r.GetItem(b + 1), expected);
}

TEST_F(WindowFunctionsTest, SpeedBaseMeanMovesInMetreStepsAcrossASpeedChange)
{
    VSyntheticTripSpec spec = DefaultSpec();
    spec.speedZones = {{spec.startCoordinate, spec.startCoordinate + 100, 80, 60}};
    OpenTrip(spec);
    // The mean of j² over frames i - h .. i + h is i² + h (h + 1) / 3: it tells the half width h.
    const VParameter& s = Fill(LEVEL, [](std::size_t j) { return static_cast<double>(j * j); });
    VParameter r = MakeResult();
    CalcSpeedBaseMean(s, r, Coordinate(), dataSet->GetAprinfo(), ANP_BASE());
    const auto halfWidth = [&](std::size_t i) {
        return std::sqrt(3 * (r.GetItem(i) - static_cast<double>(i * i)) + 0.25) - 0.5;
    };
    // 80 km/h: 50 m, 100 frames either side.
    EXPECT_NEAR(halfWidth(200), 100, 1e-2);
    // 5 m past the end of the set speed: 5 of the 21 positions give 50 m, 16 give 30 m (no speed).
    const double base = (5 * 50 + 16 * 30) / 21.0;
    EXPECT_NEAR(halfWidth(420), 2 * base, 1);
    // No speed far from the change: 30 m.
    EXPECT_NEAR(halfWidth(800), 60, 1e-2);
}

TEST_F(WindowFunctionsTest, TimeFunctionsCollapseAtAStandstill)
{
    const VParameter& s = Fill(LEVEL, [](std::size_t i) { return 1 + static_cast<double>(i % 5); });
    const VParameter& speed = Fill(SPEED, [](std::size_t) { return 0.0; });
    VParameter r = MakeResult();
    CalcTimeMean(s, r, Coordinate(), speed, 2);
    for (std::size_t i = 0; i < r.GetCount(); ++i)
        ASSERT_EQ(r.GetItem(i), 0) << i;

    // At 36 km/h 2 s cover 20 m: the mean over frames i - 40 .. i + 40.
    const VParameter& moving = Fill(SPEED, [](std::size_t) { return 36.0; });
    CalcTimeMean(s, r, Coordinate(), moving, 2);
    EXPECT_FLOAT_EQ(r.GetItem(600), s.GetMean(560, 640));
}

TEST_F(WindowFunctionsTest, AwmaAveragesOverTwentyMetresWhereValuesSwingBeyondFiveHundred)
{
    VSyntheticTripSpec spec = DefaultSpec();
    spec.length = 200;
    OpenTrip(spec);
    const VParameter& s = Fill(LEVEL, [](std::size_t i) { return 1000.0 * static_cast<double>(i % 2) + i; });
    VParameter r = MakeResult();
    CalcVarMean(s, r, Coordinate(), 100, AwmaWindowTable());
    // 20 m around frame 400: frames 360..440.
    double sum = 0;
    for (std::size_t j = 360; j <= 440; ++j)
        sum += s.GetItem(j);
    EXPECT_NEAR(r.GetItem(400), sum / 81, 1e-2);
    EXPECT_FALSE(r.IsCorrupt(400));
    // The nominal window leaves the trip: nothing computed.
    EXPECT_EQ(r.GetItem(100), 0);
}

// A 100 m trip (400 frames of 0.25 m) and a window of 50 m: frames i - 100 .. i + 100 centred on
// frame i. Ones with a spike of 401 at frame 200: a window holding the spike swings by 400, which
// the table turns into 20 - 10 * (400 - 60) / 440 = 12.27 m, frames i - 24 .. i + 24; any other
// window is calm, 50 m wide, all ones. A corrupt frame 120 marks the windows of frames up to 220.
// Either way along the kilometres.
TEST_F(WindowFunctionsTest, AwmaNarrowsToTheWidthOfTheSwingOfEachWindow)
{
    for (const bool descending : {false, true})
    {
        SCOPED_TRACE(descending);
        VSyntheticTripSpec spec = DefaultSpec();
        spec.length = 100;
        spec.descending = descending;
        OpenTrip(spec);
        ASSERT_EQ(trip.frameCount, 400u);
        VParameter& s = Fill(LEVEL, [](std::size_t i) { return i == 200 ? 401.0 : 1.0; });
        s.GetCorrupt()->Set(120, true);
        VParameter r = MakeResult();
        CalcVarMean(s, r, Coordinate(), 50, AwmaWindowTable());
        const double spiked = (48 * 1.0 + 401) / 49;
        const struct
        {
            std::size_t frame;
            double mean;
            bool corrupt;
        } cases[] = {
            {200, spiked, true}, {220, spiked, true}, {221, spiked, false}, {224, spiked, false},
            {225, 1, false},     {176, spiked, true}, {175, 1, true},       {150, 1, true},
            {100, 1, true},      {299, 1, false},
        };
        for (const auto& c : cases)
        {
            EXPECT_FLOAT_EQ(r.GetItem(c.frame), c.mean) << c.frame;
            EXPECT_EQ(r.IsCorrupt(c.frame), c.corrupt) << c.frame;
        }
        // Windows that leave the trip are not computed.
        EXPECT_EQ(r.GetItem(99), 0);
        EXPECT_EQ(r.GetItem(300), 0);

        // A ramp of 0.1 a frame swings by 20 over a window: 50 - 10 * 20 / 30 = 43.3 m, frames
        // within 86 of the centre, whose mean is the centre's value.
        VParameter& ramp = Fill(LEVEL, [](std::size_t i) { return 0.1 * double(i); });
        VParameter rampMean = MakeResult();
        CalcVarMean(ramp, rampMean, Coordinate(), 50, AwmaWindowTable());
        for (const std::size_t frame : {100u, 200u, 250u, 299u})
            EXPECT_NEAR(rampMean.GetItem(frame), 0.1 * double(frame), 1e-4) << frame;
    }
}

// The means of the one pass are those of the window taken frame by frame, to the bit, also over
// values that are not numbers, infinite values and corrupt frames, either way.
TEST_F(WindowFunctionsTest, AwmaIsTheAdaptiveMeanOfEachFrame)
{
    for (const bool descending : {false, true})
    {
        SCOPED_TRACE(descending);
        VSyntheticTripSpec spec = DefaultSpec();
        spec.length = 150;
        spec.descending = descending;
        OpenTrip(spec);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> swing(-400, 400);
        VParameter& s = Fill(LEVEL, [&](std::size_t i) {
            // Calm and swinging stretches in turn, so that every width of the table is met.
            const double scale = (i / 97) % 3 == 0 ? 0.01 : ((i / 97) % 3 == 1 ? 0.1 : 1.0);
            return 1 + scale * swing(random);
        });
        s.GetItem(150) = std::numeric_limits<float>::quiet_NaN();
        s.GetItem(400) = std::numeric_limits<float>::infinity();
        s.GetCorrupt()->Set(250, true);
        for (const double length : {1.0, 10.0, 33.3, 100.0})
        {
            SCOPED_TRACE(length);
            VParameter r = MakeResult();
            CalcVarMean(s, r, Coordinate(), length, AwmaWindowTable());
            std::size_t compared = 0;
            for (std::size_t i = 1; i + 1 < s.GetCount(); ++i)
            {
                if (r.GetItem(i) == 0 && !r.IsCorrupt(i))
                    continue; // not computed: the window leaves the trip
                const VPoint expected = s.GetAdaptiveMean(i, length, Coordinate(), AwmaWindowTable());
                const float value = r.GetItem(i);
                const float wanted = static_cast<float>(expected.value);
                ASSERT_TRUE(std::memcmp(&value, &wanted, sizeof value) == 0 || (std::isnan(value) && std::isnan(wanted)))
                    << i << ": " << value << " against " << wanted;
                ASSERT_EQ(r.IsCorrupt(i), expected.corrupt) << i;
                ++compared;
            }
            EXPECT_GT(compared, s.GetCount() / 4);
        }
    }
}

// The cost grows with the frames, not with the frames times the window: a window of 1000 m (4000
// frames) takes a few times the processor time of one of 10 m (40 frames), not a hundred times.
TEST_F(WindowFunctionsTest, AwmaCostsAboutTheSameForALongWindowAsForAShortOne)
{
    VSyntheticTripSpec spec = DefaultSpec();
    spec.length = 3000;
    OpenTrip(spec);
    const VParameter& s = Fill(LEVEL, [](std::size_t i) { return 1 + 20 * std::sin(double(i) * 0.002); });
    const auto cost = [&](double length) {
        VThreadCpuClock::duration least = VThreadCpuClock::duration::max();
        for (int run = 0; run < 3; ++run)
        {
            VParameter r = MakeResult();
            const auto start = VThreadCpuClock::now();
            CalcVarMean(s, r, Coordinate(), length, AwmaWindowTable());
            least = std::min(least, VThreadCpuClock::now() - start);
        }
        return std::chrono::duration<double>(least).count();
    };
    const double shortWindow = cost(10);
    const double longWindow = cost(1000);
    EXPECT_LT(longWindow, 20 * std::max(shortWindow, 1e-4)) << longWindow << " s against " << shortWindow << " s";
}

TEST_F(WindowFunctionsTest, CorrelationOfAParameterWithItselfIsOneAndSkipsCorruptFrames)
{
    VParameter& s = Fill(LEVEL, [](std::size_t i) { return std::sin(i * 0.03); });
    VParameter& q = Fill(WIDTH, [](std::size_t i) { return 2 * std::sin(i * 0.03) + 1520; });
    EXPECT_NEAR(CalcCorrelation(s, s), 1, 1e-9);
    // Wild values on frames flagged in either parameter do not count.
    s.GetItem(100) = 1e6;
    s.GetCorrupt()->Set(100, true);
    q.GetItem(200) = -1e6;
    q.GetCorrupt()->Set(200, true);
    EXPECT_NEAR(CalcCorrelation(s, q), 1, 1e-6);
    EXPECT_NEAR(CalcCorrelationRange(s, q, 0, 0, 1000000000), 1, 1e-6);
    EXPECT_NEAR(CalcCorrelationByCoordinate(s, Coordinate(), q, Coordinate()), 1, 1e-6);
}

TEST_F(WindowFunctionsTest, RangeMatchesABruteForceWindow)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-50, 50);
    std::vector<double> values(trip.frameCount);
    for (double& v : values)
        v = value(random);
    const VParameter& s = Fill(LEVEL, [&](std::size_t i) { return values[i]; });
    const VCoordinateParameter& c = Coordinate();
    for (const double length : {0.25, 10.0, 37.3})
    {
        VParameter r = MakeResult();
        CalcRange(s, r, c, length);
        const std::size_t n = trip.frameCount;
        for (std::size_t i = 0; i < n; ++i)
        {
            // Forward up to the first frame at or beyond c_i + L/2, back while the span stays within L.
            std::size_t b = i;
            while (b + 1 < n && c.GetItem(b) - c.GetItem(i) < length / 2)
                ++b;
            std::size_t a = 0;
            while (c.GetItem(b) - c.GetItem(a) > length)
                ++a;
            const auto [low, high] = std::minmax_element(values.begin() + a, values.begin() + b + 1);
            ASSERT_NEAR(r.GetItem(i), static_cast<float>(*high) - static_cast<float>(*low), 1e-4)
                << "L " << length << " frame " << i;
        }
    }
}

TEST_F(WindowFunctionsTest, MeanOnStraightsTakesSoundFramesOutsideCurves)
{
    VParameter& s = Fill(LEVEL, [](std::size_t i) { return i < 600 ? 2.0 : 10.0; });
    s.GetCorrupt()->Set(10, true);
    s.GetItem(10) = 1000;
    // A curve of 800 m over the second half; a radius of 50000 counts as straight.
    EXPECT_FLOAT_EQ(CalcMeanOnStraights(s, Coordinate(), [](std::size_t i) { return i < 600 ? 0.0 : 800.0; }), 2);
    EXPECT_FLOAT_EQ(CalcMeanOnStraights(s, Coordinate(), [](std::size_t i) { return i < 600 ? 0.0 : 50000.0; }),
                    (599 * 2.0 + 600 * 10.0) / 1199);
}

} // namespace

// A ride against the kilometres stores the frames of the same track in the reverse order: each
// window holds the same frames, so every frame's result is that of its frame along the
// kilometres.
TEST(WindowStatisticsTest, AFallingRideTakesTheWindowsOfTheRisingOne)
{
    const std::vector<double> along = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<float> values = {5, 1, 3, 7, 2, 8, 4, 6, 9};
    const struct
    {
        const char* name;
        std::function<void(const VParameter&, VParameter&, const VCoordinateParameter&, double)> function;
        // Frame 4 (at 4) with L = 4 along the kilometres.
        double expected;
    } cases[] = {
        // Frames at 2, 3, 4, 5: the upper end is left out.
        {"mean", CalcMean, (3 + 7 + 2 + 8) / 4.0},
        // Frames at 2 to 6: the upper middle of 2, 3, 4, 7, 8.
        {"median", CalcMedian, 4},
    };
    for (const auto& c : cases)
    {
        std::vector<float> rising(along.size());
        for (const bool falling : {false, true})
        {
            VCoordinateParameter coordinate;
            coordinate.Create(along.size(), 0, 0);
            VParameter s;
            s.Create(values.size(), 0, 0);
            std::vector<float> ridden(values);
            if (falling)
                std::reverse(ridden.begin(), ridden.end());
            s.SetValues(ridden);
            for (std::size_t i = 0; i < along.size(); ++i)
                coordinate.GetItem(i) = falling ? along[along.size() - 1 - i] : along[i];
            VParameter r;
            r.Create(values.size(), 0, 0);
            c.function(s, r, coordinate, 4);
            EXPECT_FLOAT_EQ(r.GetItem(4), c.expected) << c.name << (falling ? " falling" : "");
            for (std::size_t i = 0; i < along.size(); ++i)
            {
                const float result = r.GetItem(falling ? along.size() - 1 - i : i);
                if (!falling)
                    rising[i] = result;
                else if (!(std::isnan(result) && std::isnan(rising[i])))
                {
                    EXPECT_FLOAT_EQ(result, rising[i]) << c.name << " at " << along[i];
                }
            }
        }
    }
}
