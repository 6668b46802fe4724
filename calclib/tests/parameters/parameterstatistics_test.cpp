#include "baselib/math/piecewise.h"
#include "baselib/signal/wave.h"
#include "calclib/parameters/parameter.h"
#include "calclib/tests/parameters/testarrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t NONE = parameterNoIndex;

std::vector<float> ValuesOf(const VParameter& parameter)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < parameter.GetCount(); ++i)
        values.push_back(parameter.GetItem(i));
    return values;
}

// v[k] = f(x[k]) over the coordinates.
template <class F>
VParameter ValuesAt(const VCoordinateParameter& coordinate, F f)
{
    std::vector<float> values;
    for (std::size_t k = 0; k < coordinate.GetCount(); ++k)
        values.push_back(static_cast<float>(f(coordinate.GetItem(k))));
    return MakeParameter(values);
}

bool Always(std::size_t)
{
    return true;
}

} // namespace

TEST(ParameterStatisticsTest, DataSpanFollowsTheValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    VParameter parameter = MakeParameter({0, 0, 3, nan, 0, 5, 0, 0});
    EXPECT_EQ(parameter.GetFirstNonZero(), 2);
    EXPECT_EQ(parameter.GetLastNonZero(), 5);
    for (std::size_t i : {0u, 1u, 6u, 7u, 8u})
        EXPECT_FALSE(parameter.IsInsideData(i)) << i;
    for (std::size_t i : {2u, 3u, 4u, 5u})
        EXPECT_TRUE(parameter.IsInsideData(i)) << i;
    EXPECT_FALSE(parameter.IsInsideData(NONE));

    // New values move the span: no stale index survives.
    const std::vector<float> shifted{7, 0, 0, 0, 0, 0, 0, 1};
    parameter.SetValues(shifted);
    EXPECT_EQ(parameter.GetFirstNonZero(), 0);
    EXPECT_EQ(parameter.GetLastNonZero(), 7);
    parameter.Reverse();
    EXPECT_EQ(ValuesOf(parameter), (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(parameter.GetTotalMean(), 1);

    // Only zeros: no span, kept until the values change, and no mean anywhere.
    VParameter zeros = MakeParameter({0, 0, 0, 0});
    EXPECT_EQ(zeros.GetFirstNonZero(), -1);
    EXPECT_EQ(zeros.GetFirstNonZero(), -1);
    EXPECT_EQ(zeros.GetLastNonZero(), -1);
    EXPECT_FALSE(zeros.IsInsideData(1));
    EXPECT_EQ(zeros.GetMean(0, 3), 0);
    EXPECT_EQ(zeros.GetTotalMean(), 0);
    zeros.GetItem(2) = 4;
    zeros.ResetCaches();
    EXPECT_EQ(zeros.GetFirstNonZero(), 2);

    const std::vector<float> tooShort{1, 2};
    EXPECT_THROW(zeros.SetValues(tooShort), std::length_error);
    EXPECT_EQ(ValuesOf(zeros), (std::vector<float>{0, 0, 4, 0}));
}

TEST(ParameterStatisticsTest, MeanGuardsAndRanges)
{
    // 0 outside the data span at both ends.
    const VParameter parameter = MakeParameter({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0});
    struct VCase
    {
        std::size_t from, to;
        double mean;
    };
    const VCase cases[] = {
        {1, 9, 5}, {2, 4, 3}, {3, 3, 0}, {5, 2, 0}, {0, 5, 0}, {5, 10, 0}, {1, 11, 0}, {NONE, 3, 0}, {1, NONE, 0},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(parameter.GetMean(c.from, c.to), c.mean) << c.from << ".." << c.to;
    EXPECT_EQ(parameter.GetTotalMean(), 5);
    EXPECT_EQ(VParameter().GetTotalMean(), 0);

    const VParameter signs = MakeParameter({-1, 2, -3, 4});
    EXPECT_EQ(signs.GetMeanAbs(0, 3), 2.5);
    EXPECT_EQ(signs.GetMeanAbs(2, 2), 0);
    EXPECT_EQ(signs.GetMean(0, 3), 0.5);
}

TEST(ParameterStatisticsTest, RunningMeanCacheMatchesFreshSums)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(1, 100);
    std::vector<float> values(200);
    for (float& v : values)
        v = value(random);
    VParameter cached = MakeParameter(values);
    const VParameter fresh = MakeParameter(values);
    cached.SetMeanCaching(true);

    // A window moving forward frame by frame, a jump ahead, one left of the cache, a repeat.
    std::vector<std::pair<std::size_t, std::size_t>> windows;
    for (std::size_t i = 0; i + 20 < values.size(); ++i)
        windows.emplace_back(i, i + 20);
    windows.insert(windows.end(), {{10, 20}, {12, 25}, {5, 25}, {5, 25}, {30, 199}, {100, 150}, {150, 190}});
    for (const auto& [from, to] : windows)
        EXPECT_NEAR(cached.GetMean(from, to), fresh.GetMean(from, to), 1e-9) << from << ".." << to;
}

TEST(ParameterStatisticsTest, MeanCacheServesTheSameWindowUntilReset)
{
    VParameter parameter = MakeParameter({1, 2, 3, 4, 5, 6});
    parameter.SetMeanCaching(true);
    EXPECT_EQ(parameter.GetMean(1, 4), 3.5);
    parameter.GetItem(2) = 13;
    // A change in place keeps the cache: the old sum answers.
    EXPECT_EQ(parameter.GetMean(1, 4), 3.5);
    parameter.ResetCaches();
    EXPECT_EQ(parameter.GetMean(1, 4), 6);

    // Whole-array changes drop the cache on their own.
    const std::vector<float> other{2, 2, 2, 2, 2, 2};
    parameter.SetValues(other);
    EXPECT_EQ(parameter.GetMean(1, 4), 2);
    parameter.GetItem(0) = 8;
    parameter.ShiftFilled(1);
    EXPECT_EQ(ValuesOf(parameter), (std::vector<float>{8, 8, 2, 2, 2, 2}));
    EXPECT_EQ(parameter.GetMean(0, 3), 5);
    parameter.Reverse();
    EXPECT_EQ(parameter.GetMean(0, 3), 2);
}

TEST(ParameterStatisticsTest, ValidAndSelectedMeans)
{
    const VParameter parameter = MakeParameter({4, 100, 6, -100, 8}, {1, 3});
    EXPECT_EQ(parameter.GetValidMean(0, 4), 6);
    EXPECT_EQ(parameter.GetValidMean(1, 1), 0);
    EXPECT_EQ(parameter.GetValidMean(0, 5), 0);
    EXPECT_EQ(parameter.GetValidMean(1, 3), 6);
    // A single frame is a range of its own here, and a corrupt one gives 0.
    EXPECT_EQ(parameter.GetMeanOfValid(2, 2), 6);
    EXPECT_EQ(parameter.GetMeanOfValid(3, 3), 0);
    EXPECT_EQ(parameter.GetMeanOfValid(0, 4), 6);
    EXPECT_EQ(parameter.GetMeanOfValid(4, 2), 0);
    EXPECT_EQ(parameter.GetMean(2, 2), 0);

    const auto even = [](std::size_t k) { return k % 2 == 0; };
    EXPECT_EQ(parameter.GetMeanIf(0, 4, even), 6);
    EXPECT_EQ(parameter.GetMeanIf(0, 4, [](std::size_t) { return false; }), 0);
    EXPECT_EQ(parameter.GetMeanIf(0, 0, even), 0);
    EXPECT_EQ(VParameter().GetMeanIf(0, 4, even), 0);
}

TEST(ParameterStatisticsTest, WindowsAroundAFrame)
{
    // 1 m frames, v = x + 1: every window mean is the centre value.
    const VCoordinateParameter coordinate = MakeEvenCoordinate(21, 1);
    const VParameter parameter = ValuesAt(coordinate, [](double x) { return x + 1; });
    EXPECT_EQ(parameter.GetMeanAround(10, 4, coordinate), 11);
    EXPECT_EQ(parameter.GetSwingAround(10, 4, coordinate), 3); // [8, 12): 9..12
    EXPECT_EQ(parameter.GetMaxAround(10, 4, coordinate), 12);
    EXPECT_EQ(parameter.SlopeOverBase(10, 4, coordinate), 1);
    // The slope between two frames found by the caller: none for an empty, reversed or cut window.
    EXPECT_EQ(parameter.GetSlope(8, 12, coordinate), 1);
    EXPECT_EQ(parameter.GetSlope(12, 12, coordinate), 0);
    EXPECT_EQ(parameter.GetSlope(12, 8, coordinate), 0);
    EXPECT_EQ(parameter.GetSlope(8, 21, coordinate), 0);
    // At the start the window's far end is missing: 0 without clamping, the clamped part with.
    EXPECT_EQ(parameter.GetMeanAround(1, 4, coordinate), 0);
    EXPECT_EQ(parameter.SlopeOverBase(1, 4, coordinate), 0);
    EXPECT_EQ(parameter.GetMaxAround(1, 4, coordinate), 3);
    // A frame the coordinate does not have.
    EXPECT_EQ(parameter.GetMeanAround(21, 4, coordinate), 0);
    EXPECT_EQ(parameter.GetMaxAround(NONE, 4, coordinate), 0);

    // 36 km/h is 10 m/s: 1 s spans [5, 15].
    const VParameter speed = MakeParameter(std::vector<float>(21, 36));
    EXPECT_EQ(parameter.GetMeanOverTime(10, 1, coordinate, speed), 11);
    EXPECT_EQ(parameter.GetSwingOverTime(10, 1, coordinate, speed), 9);
    EXPECT_EQ(parameter.GetMeanOverTime(10, 1, coordinate, VParameter()), 0);

    VParameter bump = ValuesAt(coordinate, [](double x) { return x == 10 ? 16 : 1; });
    EXPECT_EQ(bump.GetDeviationFromMeanAround(10, 4, coordinate), 12);
    EXPECT_EQ(bump.GetDeviationFromMeanAround(1, 4, coordinate), 0);
}

// The frames 0 to 20 m ridden against the kilometres (frame k at 20 - k), v = x + 1: the windows
// around a frame hold the same frames, walked from the frame ahead along the coordinate (a
// half-open one leaves out its last frame in the order of travel, here the lower coordinate).
TEST(ParameterStatisticsTest, WindowsAroundAFrameOfFallingCoordinates)
{
    std::vector<double> falling;
    for (int k = 0; k <= 20; ++k)
        falling.push_back(20 - k);
    const VCoordinateParameter coordinate = MakeCoordinate(falling);
    const VParameter parameter = ValuesAt(coordinate, [](double x) { return x + 1; });
    // Frame 10 is at 10: [8, 12] holds 9..13.
    EXPECT_EQ(parameter.GetMeanAround(10, 4, coordinate), 11);
    EXPECT_EQ(parameter.GetMaxAround(10, 4, coordinate), 13);
    EXPECT_EQ(parameter.SlopeOverBase(10, 4, coordinate), 1);
    // Frame 19 is at 1: the window's far end is missing.
    EXPECT_EQ(parameter.GetMeanAround(19, 4, coordinate), 0);
    const VParameter speed = MakeParameter(std::vector<float>(21, 36));
    EXPECT_EQ(parameter.GetMeanOverTime(10, 1, coordinate, speed), 11);
    VParameter bump = ValuesAt(coordinate, [](double x) { return x == 10 ? 16 : 1; });
    EXPECT_EQ(bump.GetDeviationFromMeanAround(10, 4, coordinate), 12);
}

TEST(ParameterStatisticsTest, ExtremesOfHalfOpenRanges)
{
    const VParameter parameter = MakeParameter({3, -7, 2, 7, 0.5f});
    struct VCase
    {
        std::size_t from, to;
        double max, min, maxAbs, minAbs;
        std::size_t maxAbsIndex;
    };
    const double tiny = 1.1754943508222875e-38;
    const double huge = 3.4028234663852886e+38;
    const VCase cases[] = {
        {0, 5, 7, -7, 7, 0.5, 1},  {1, 2, -7, -7, 7, 7, 1},   {2, 4, 7, 2, 7, 2, 3},
        {3, 3, 0, 0, tiny, huge, 3}, {4, 2, 0, 0, tiny, huge, 4}, {3, 99, 7, 0.5, 7, 0.5, 3},
    };
    for (const VCase& c : cases)
    {
        EXPECT_EQ(parameter.GetMax(c.from, c.to), c.max) << c.from << ".." << c.to;
        EXPECT_EQ(parameter.GetMin(c.from, c.to), c.min) << c.from << ".." << c.to;
        EXPECT_EQ(parameter.GetMaxAbs(c.from, c.to), c.maxAbs) << c.from << ".." << c.to;
        EXPECT_EQ(parameter.GetMinAbs(c.from, c.to), c.minAbs) << c.from << ".." << c.to;
        EXPECT_EQ(parameter.GetMaxAbsIndex(c.from, c.to), c.maxAbsIndex) << c.from << ".." << c.to;
    }
    EXPECT_EQ(VParameter().GetMax(0, 3), 0);
    EXPECT_EQ(VParameter().GetMaxAbs(0, 3), 0);
    EXPECT_EQ(VParameter().GetMinAbs(0, 0), 0);
    EXPECT_EQ(parameter.GetSwing(0, 4), 14);
    EXPECT_EQ(parameter.GetSwing(0, 5), 0);

    // The total extremes end before the last non-zero value; the total mean takes it.
    const VParameter span = MakeParameter({0, 1, 9, 0});
    EXPECT_EQ(span.GetTotalMax(), 1);
    EXPECT_EQ(span.GetTotalMin(), 1);
    EXPECT_EQ(span.GetTotalMean(), 5);
    EXPECT_EQ(MakeParameter({0, 0}).GetTotalMax(), 0);
}

// The total extremes are kept between calls: each change of the values, asked after they were
// computed, must give the extremes of the new values. Over [first non-zero, last non-zero) of
// {0, 2, -3, 1, 9} they are 2 and -3.
TEST(ParameterStatisticsTest, TotalExtremesFollowEveryChangeOfTheValues)
{
    struct VCase
    {
        const char* name;
        std::function<void(VParameter&)> change;
        double max, min;
    };
    const std::vector<float> others{0, 5, 5, 5, 1};
    const VCase cases[] = {
        {"Scale", [](VParameter& p) { p.Scale(2); }, 4, -6},
        {"AddOffset", [](VParameter& p) { p.AddOffset(1); }, 3, -2},
        {"Shift", [](VParameter& p) { p.Shift(2, false); }, 2, -1},
        {"Shift back", [](VParameter& p) { p.Shift(-1, true); }, 9, -3},
        {"ShiftFilled", [](VParameter& p) { p.ShiftFilled(-1); }, 9, -3},
        {"SetValues", [&](VParameter& p) { p.SetValues(others); }, 5, 5},
        {"Reverse", [](VParameter& p) { p.Reverse(); }, 9, -3},
        {"Rewrite",
         [](VParameter& p) {
             const std::span<float> values = p.Rewrite(0);
             const float rewritten[] = {0, -1, -2, -4, 1};
             std::copy(std::begin(rewritten), std::end(rewritten), values.begin());
         },
         -1, -4},
        {"Create", [](VParameter& p) { p.Create(3, 0, 7.0f); }, 7, 7},
        {"Create from values", [](VParameter& p) { p.Create(std::vector<float>{0, 8, 4, 0}, 0); }, 8, 8},
        {"GetItem and ResetCaches",
         [](VParameter& p) {
             p.GetItem(1) = 50;
             p.ResetCaches();
         },
         50, -3},
    };
    for (const VCase& c : cases)
    {
        VParameter parameter = MakeParameter({0, 2, -3, 1, 9});
        ASSERT_EQ(parameter.GetTotalMax(), 2) << c.name;
        ASSERT_EQ(parameter.GetTotalMin(), -3) << c.name;
        c.change(parameter);
        EXPECT_EQ(parameter.GetTotalMax(), c.max) << c.name;
        EXPECT_EQ(parameter.GetTotalMin(), c.min) << c.name;
    }

    // Only zeros: 0 both, until a value appears.
    VParameter zeros = MakeParameter({0, 0, 0});
    EXPECT_EQ(zeros.GetTotalMax(), 0);
    EXPECT_EQ(zeros.GetTotalMin(), 0);
    zeros.SetValues(std::vector<float>{-4, 3, 1});
    EXPECT_EQ(zeros.GetTotalMax(), 3);
    EXPECT_EQ(zeros.GetTotalMin(), -4);

    // A NaN frame (a value, not a zero) neither starts nor ends the extremes, wherever it lies
    // among the scan's lanes; only NaN gives NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values(21, 1.5f);
    values[0] = nan;
    values[9] = -7;
    values[17] = nan;
    values[18] = 11;
    EXPECT_EQ(MakeParameter(values).GetTotalMax(), 11);
    EXPECT_EQ(MakeParameter(values).GetTotalMin(), -7);
    EXPECT_TRUE(std::isnan(MakeParameter({0, nan, nan, 0}).GetTotalMax()));
    EXPECT_TRUE(std::isnan(MakeParameter({0, nan, nan, 0}).GetTotalMin()));
}

TEST(ParameterStatisticsTest, ExtremesOfValidAndSelectedFrames)
{
    // The corrupt first frame must not seed the maximum of the negative rest.
    const VParameter parameter = MakeParameter({10, -5, -2, -8}, {0});
    std::size_t index = NONE;
    EXPECT_EQ(parameter.GetMaxValidWithIndex(0, 3, &index), -2);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(parameter.GetMaxValidWithIndex(0, 3, nullptr), -2);
    EXPECT_EQ(parameter.GetMaxOfValid(0, 3), -2);
    EXPECT_EQ(parameter.GetMaxOfValid(3, 3), -8);
    EXPECT_EQ(parameter.GetMaxOfValid(0, 0), 0);
    EXPECT_EQ(parameter.GetMaxOfValid(2, 4), 0);
    index = NONE;
    EXPECT_EQ(parameter.GetMaxValidWithIndex(0, 0, &index), 0);
    EXPECT_EQ(MakeParameter({1, 2}, {0, 1}).GetMaxValidWithIndex(0, 1, &index), 0);
    EXPECT_EQ(index, NONE);

    const auto odd = [](std::size_t k) { return k % 2 == 1; };
    EXPECT_EQ(parameter.GetMaxIf(0, 3, odd), -5);
    EXPECT_EQ(parameter.GetMinIf(0, 3, odd), -8);
    EXPECT_EQ(parameter.GetMaxIf(0, 3, [](std::size_t) { return false; }), 0);
    EXPECT_EQ(parameter.GetMinIf(2, 2, odd), 0);
}

TEST(ParameterStatisticsTest, MedianIsTheUpperMiddle)
{
    const VParameter parameter = MakeParameter({5, 1, 4, 2, 9});
    EXPECT_EQ(parameter.GetMedian(0, 3), 4);
    EXPECT_EQ(parameter.GetMedian(0, 2), 4);
    EXPECT_EQ(parameter.GetMedian(4, 4), 9);
    EXPECT_THROW(parameter.GetMedian(3, 2), std::out_of_range);
    EXPECT_THROW(parameter.GetMedian(3, 5), std::out_of_range);
}

TEST(ParameterStatisticsTest, SpreadAboutAMean)
{
    // Population variance 4 around the mean 5.
    const std::vector<float> values{2, 4, 4, 4, 5, 5, 7, 9};
    const VParameter parameter = MakeParameter(values);
    EXPECT_EQ(parameter.GetVariance(0, 7, 5), 4);
    EXPECT_EQ(parameter.GetStdDev(0, 7, 5), 2);
    EXPECT_EQ(parameter.GetTotalStdDev(5), 2);
    EXPECT_EQ(parameter.GetVariance(3, 3, 5), 0);
    EXPECT_EQ(parameter.GetVariance(0, 8, 5), 0);
    EXPECT_EQ(VParameter().GetTotalStdDev(0), 0);
    EXPECT_NEAR(parameter.GetVarianceIf(0, 7, Always), 4, 1e-12);
    EXPECT_EQ(parameter.GetVarianceIf(0, 7, [](std::size_t k) { return k == 3; }), 0);

    // The corrupt frames take no part.
    const VParameter flagged = MakeParameter({2, 50, 4, 4, 4, 5, 5, 7, 9, -50}, {1, 9});
    EXPECT_EQ(flagged.GetValidStdDev(0, 9, 5), 2);
    EXPECT_EQ(flagged.GetValidStdDev(1, 1, 5), 0);
    EXPECT_EQ(MakeParameter({1, 2}, {0, 1}).GetValidStdDev(0, 1, 5), 0);
}

TEST(ParameterStatisticsTest, StatisticsOfSelectedFrames)
{
    // 1..1001 in a mixed order; the odd frames are selected.
    std::vector<float> values;
    for (int v = 1; v <= 1001; ++v)
        values.push_back(static_cast<float>(v));
    std::shuffle(values.begin(), values.end(), std::mt19937(3));
    values.insert(values.begin() + 500, 1000000);
    std::vector<float> spread;
    for (float v : values)
    {
        spread.push_back(v);
        spread.push_back(-v);
    }
    const VParameter parameter = MakeParameter(spread);
    const auto even = [](std::size_t k) { return k % 2 == 0; };
    const VParameterStatistics statistics = parameter.GetStatisticsIf(0, spread.size() - 1, even);
    EXPECT_EQ(statistics.count, 1002u);
    EXPECT_EQ(statistics.max, 1000000);
    EXPECT_EQ(statistics.min, 1);
    EXPECT_NEAR(statistics.mean, (501501.0 + 1000000) / 1002, 1e-9);
    // The P-square estimate lies near the true median 501.5 (it is an estimate), unmoved by the
    // outlier.
    EXPECT_NEAR(statistics.median, 501.5, 25);
    double variance = 0;
    for (std::size_t k = 0; k < spread.size(); k += 2)
        variance += (spread[k] - statistics.mean) * (spread[k] - statistics.mean);
    EXPECT_NEAR(statistics.variance, variance / 1002, variance / 1002 * 1e-7);
    EXPECT_NEAR(parameter.GetVarianceIf(0, spread.size() - 1, even), statistics.variance, 1e-6);

    // Without the median everything else is the same, to the bit.
    const VParameterStatistics moments = parameter.GetMomentsIf(0, spread.size() - 1, even);
    EXPECT_EQ(moments.count, statistics.count);
    EXPECT_EQ(moments.mean, statistics.mean);
    EXPECT_EQ(moments.max, statistics.max);
    EXPECT_EQ(moments.min, statistics.min);
    EXPECT_EQ(moments.variance, statistics.variance);
    EXPECT_EQ(moments.median, 0);

    const VParameterStatistics none = parameter.GetStatisticsIf(0, 10, [](std::size_t) { return false; });
    const VParameterStatistics empty = parameter.GetStatisticsIf(5, 5, even);
    const VParameterStatistics noMoments = parameter.GetMomentsIf(0, 10, [](std::size_t) { return false; });
    for (const VParameterStatistics& s : {none, empty, noMoments})
    {
        EXPECT_EQ(s.count, 0u);
        EXPECT_EQ(s.mean, 0);
        EXPECT_EQ(s.median, 0);
        EXPECT_EQ(s.max, 0);
        EXPECT_EQ(s.min, 0);
        EXPECT_EQ(s.variance, 0);
    }
}

// The moments of several parameters at once are those of each alone, to the bit, with each
// parameter's own selection; a parameter too short for the range, or an empty range, gives none.
TEST(ParameterStatisticsTest, MomentsOfEachMatchTheMomentsOfOne)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(3.0f, 40.0f);
    std::vector<float> a(3000), b(3000);
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        a[k] = noise(random);
        b[k] = noise(random) * 0.01f;
    }
    const VParameter first = MakeParameter(a, {5, 6, 700});
    const VParameter second = MakeParameter(b);
    const VParameter shortOne = MakeParameter(std::vector<float>(a.begin(), a.begin() + 100));
    const std::vector<const VParameter*> parameters = {&first, &second, &shortOne};
    const auto takes = [&](std::size_t p, std::size_t k) {
        return !parameters[p]->IsCorrupt(k) && (p == 0 ? k % 3 != 0 : k % 5 != 1);
    };
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, 2999}, {17, 1234}, {40, 90}, {8, 8}})
    {
        std::vector<std::uint64_t> masks;
        for (std::size_t k = from; k <= to; ++k)
        {
            std::uint64_t mask = 0;
            for (std::size_t p = 0; p < parameters.size(); ++p)
                mask |= k < parameters[p]->GetCount() && takes(p, k) ? std::uint64_t(1) << p : 0;
            masks.push_back(mask);
        }
        const std::vector<VParameterStatistics> each = VParameter::GetMomentsOfEachIf(parameters, from, to, masks);
        ASSERT_EQ(each.size(), parameters.size());
        for (std::size_t p = 0; p < parameters.size(); ++p)
        {
            const VParameterStatistics alone =
                parameters[p]->GetMomentsIf(from, to, [&](std::size_t k) { return takes(p, k); });
            EXPECT_EQ(each[p].count, alone.count) << p << " " << from;
            EXPECT_EQ(each[p].mean, alone.mean) << p << " " << from;
            EXPECT_EQ(each[p].max, alone.max) << p << " " << from;
            EXPECT_EQ(each[p].min, alone.min) << p << " " << from;
            EXPECT_EQ(each[p].variance, alone.variance) << p << " " << from;
            EXPECT_EQ(each[p].median, 0);
        }
        // Only the range inside its 100 values reaches the short parameter; the empty one none.
        EXPECT_EQ(each[2].count > 0, from == 40) << from;
        EXPECT_EQ(each[0].count > 0, from < to) << from;
    }
    // A mask missing for a frame of the range, or more parameters than a mask has bits, is refused.
    EXPECT_THROW(VParameter::GetMomentsOfEachIf(parameters, 10, 20, std::vector<std::uint64_t>(10, 7)),
                 std::invalid_argument);
    const std::vector<const VParameter*> tooMany(65, &first);
    EXPECT_THROW(VParameter::GetMomentsOfEachIf(tooMany, 10, 20, std::vector<std::uint64_t>(11, 7)),
                 std::invalid_argument);
}

TEST(ParameterStatisticsTest, CorruptCountsAndPercentages)
{
    const VParameter parameter = MakeParameter({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 7});
    struct VCase
    {
        std::size_t from, to;
        std::size_t count;
        double percent;
    };
    const VCase cases[] = {
        {0, 9, 3, 30}, {3, 3, 1, 0}, {4, 6, 0, 0}, {2, 7, 3, 50}, {5, 4, 0, 0}, {0, 10, 0, 0}, {NONE, 2, 0, 0},
    };
    for (const VCase& c : cases)
    {
        EXPECT_EQ(parameter.GetCorruptCount(c.from, c.to), c.count) << c.from << ".." << c.to;
        EXPECT_EQ(parameter.GetCorruptPercent(c.from, c.to), c.percent) << c.from << ".." << c.to;
    }
    EXPECT_EQ(MakeParameter({1, 2, 3}).GetCorruptCount(0, 2), 0u);

    const VCoordinateParameter coordinate = MakeEvenCoordinate(10, 0.5);
    EXPECT_EQ(parameter.GetCorruptCountAround(2, 2, coordinate), 2u); // [0, 4]
    EXPECT_EQ(parameter.GetCorruptCountAround(0, 4, coordinate), 2u); // clamped [0, 4]
    EXPECT_EQ(parameter.GetCorruptCountAround(5, 1, coordinate), 0u); // [4, 6]

    const auto large = [&](std::size_t k) { return parameter.GetItem(k) > 6; };
    EXPECT_EQ(parameter.CountIf(0, 9, large), 4);
    EXPECT_EQ(parameter.CountIf(9, 9, large), 0);
    EXPECT_EQ(parameter.GetPercentIf(0, 9, large), 40);
    EXPECT_EQ(parameter.GetPercentIf(4, 3, large), 0);
}

TEST(ParameterStatisticsTest, PercentInRangeHonoursTheClosedBounds)
{
    // Valid values 0, 10, 5, 20; the 5 flagged corrupt takes no part.
    const VParameter parameter = MakeParameter({0, 10, 5, 20, 5}, {4});
    EXPECT_EQ(parameter.GetPercentInRange(0, 4, VInterval(0, 10, false, true), Always), 50);
    EXPECT_EQ(parameter.GetPercentInRange(0, 4, VInterval(0, 10, true, false), Always), 50);
    EXPECT_EQ(parameter.GetPercentInRange(0, 4, VInterval(0, 10, true, true), Always), 75);
    EXPECT_EQ(parameter.GetPercentInRange(0, 4, VInterval(0, 10, false, false), Always), 25);
    EXPECT_EQ(parameter.GetPercentInRange(0, 4, VInterval(0, 10, true, true), [](std::size_t k) { return k > 2; }), 0);
    EXPECT_EQ(parameter.GetPercentInRange(0, 4, VInterval(0, 10, true, true), [](std::size_t) { return false; }), 0);
    EXPECT_EQ(parameter.GetPercentInRange(2, 2, VInterval(0, 10, true, true), Always), 0);
}

TEST(ParameterStatisticsTest, LengthDistributionByValueBins)
{
    // Steps 0.25, 0.5, 0.25, 1; the first and last frame count the mean step 0.5.
    const VCoordinateParameter coordinate = MakeCoordinate({0, 0.25, 0.75, 1, 2});
    const VParameter parameter = MakeParameter({2.0f, 2.004f, 2.01f, 0.5f, 2.6f}, {3});
    const VHistogramBins bins = parameter.GetLengthDistribution(0, 4, coordinate, 1, 2);
    ASSERT_EQ(bins.size(), 2u);
    auto bin = bins.begin();
    EXPECT_EQ(bin->first, VInterval(1, 2, false, true));
    EXPECT_DOUBLE_EQ(bin->second, 0.5 + 0.25);
    ++bin;
    EXPECT_EQ(bin->first, VInterval(2, 3, false, true));
    EXPECT_DOUBLE_EQ(bin->second, 0.5 + 0.5);

    EXPECT_TRUE(parameter.GetLengthDistribution(3, 2, coordinate, 1, 2).empty());
    EXPECT_TRUE(parameter.GetLengthDistribution(3, 3, coordinate, 1, 2).empty());
    EXPECT_TRUE(parameter.GetLengthDistribution(0, 4, MakeCoordinate({0}), 1, 2).empty());
    EXPECT_TRUE(VParameter().GetLengthDistribution(0, 4, coordinate, 1, 2).empty());
    EXPECT_EQ(parameter.GetLengthDistribution(4, NONE, coordinate, 1, 2).size(), 1u);
}

// The same frames ridden against the kilometres: lengths along the track, never negative; each
// frame still counts its step from the frame before it in the order of travel.
TEST(ParameterStatisticsTest, LengthDistributionOverFallingCoordinates)
{
    const VCoordinateParameter coordinate = MakeCoordinate({2, 1, 0.75, 0.25, 0});
    const VParameter parameter = MakeParameter({2.6f, 0.5f, 2.01f, 2.004f, 2.0f}, {1});
    const VHistogramBins bins = parameter.GetLengthDistribution(0, 4, coordinate, 1, 2);
    ASSERT_EQ(bins.size(), 2u);
    auto bin = bins.begin();
    EXPECT_EQ(bin->first, VInterval(1, 2, false, true));
    EXPECT_DOUBLE_EQ(bin->second, 0.5 + 0.5);
    ++bin;
    EXPECT_EQ(bin->first, VInterval(2, 3, false, true));
    EXPECT_DOUBLE_EQ(bin->second, 0.5 + 0.25);
}

// Runs of one value, also across a corrupt frame of another value, take the bin of their rounding.
TEST(ParameterStatisticsTest, LengthDistributionOfRepeatedValues)
{
    // The first and last frame count the mean step 2.
    const VCoordinateParameter coordinate = MakeCoordinate({0, 1, 3, 4, 8, 9, 12});
    const VParameter parameter = MakeParameter({0.4f, 0.4f, 1.6f, 0.4f, 1.6f, 1.6f, 0.6f}, {2});
    const VHistogramBins expected = {{VInterval(-1, 0, false, true), 2 + 1 + 1},
                                     {VInterval(0, 1, false, true), 2},
                                     {VInterval(1, 2, false, true), 4 + 1}};
    EXPECT_EQ(parameter.GetLengthDistribution(0, 6, coordinate, 1, 0), expected);
}

TEST(ParameterStatisticsTest, SlopesChordsAndRegression)
{
    const VCoordinateParameter coordinate = MakeEvenCoordinate(11, 1, 100);
    // A parabola x², x measured from frame 5.
    const VParameter parabola = ValuesAt(coordinate, [](double x) { return (x - 105) * (x - 105); });
    EXPECT_EQ(parabola.GetSecondDifference(7, 2, coordinate), 2);
    EXPECT_EQ(parabola.GetSecondDifference(1, 2, coordinate), 0);
    // The level chord from (-2, 4) to (2, 4) lies 4 above the vertex: the same sign as below a
    // sloping chord.
    EXPECT_DOUBLE_EQ(parabola.GetChordDeviation(5, 4, coordinate), -4);
    // Chord (−1, 1) to (3, 9) is y = 2x + 3; the point (1, 1) lies below it.
    EXPECT_NEAR(parabola.GetChordDeviation(6, 4, coordinate), -4 / std::sqrt(5.0), 1e-12);
    EXPECT_EQ(parabola.GetChordDeviation(1, 4, coordinate), 0);
    EXPECT_EQ(parabola.GetDifference(5, 8), 9);
    EXPECT_EQ(parabola.GetDifference(5, 11), 0);

    const VParameter line = ValuesAt(coordinate, [](double x) { return 3 - 0.5 * x; });
    EXPECT_DOUBLE_EQ(line.GetRegressionLine(2, 9, coordinate).GetSlope(), -0.5);
    EXPECT_NEAR(line.GetRegressionLine(2, 9, coordinate).GetY(104), -49, 1e-9);
    EXPECT_DOUBLE_EQ(line.GetChord(0, 10, coordinate).GetSlope(), -0.5);
    const VParameter speed = MakeParameter(std::vector<float>(11, 36));
    EXPECT_DOUBLE_EQ(line.GetRegressionSlopeOverTime(5, 1, coordinate, speed), -0.5);
    EXPECT_EQ(line.GetRegressionSlopeOverTime(1, 1, coordinate, speed), 0);
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{4, 4}, {5, 3}, {5, 11}})
    {
        try
        {
            line.GetRegressionLine(from, to, coordinate);
            ADD_FAILURE() << from << ".." << to;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find("Невозможно получить уравнение прямой ["), std::string::npos);
        }
    }
}

TEST(ParameterStatisticsTest, MaxSlopeSkipsWindowsWithCorruptFrames)
{
    // v = k with a spike of 21 at frame 15: slopes 4 and -2 beside it, 1 elsewhere.
    const VCoordinateParameter coordinate = MakeEvenCoordinate(21, 1);
    std::vector<float> values;
    for (int k = 0; k < 21; ++k)
        values.push_back(k == 15 ? 21.0f : static_cast<float>(k));
    EXPECT_EQ(MakeParameter(values).GetMaxSlope(0, 20, 2, coordinate), 4);
    EXPECT_EQ(MakeParameter(values, {15}).GetMaxSlope(0, 20, 2, coordinate), 1);
    EXPECT_EQ(MakeParameter(values).GetMaxSlope(16, 20, 2, coordinate), 2);
    EXPECT_EQ(MakeParameter(values).GetMaxSlope(16, NONE, 2, coordinate), 2);
    EXPECT_EQ(MakeParameter(values).GetMaxSlope(5, 4, 2, coordinate), 0);
}

TEST(ParameterStatisticsTest, CircleCurvatureOfAParabola)
{
    // y = c x²: the half-window lines through the vertex meet x = ±2 at 4c, so the circle runs
    // through (±2, 4c) and (0, 0), radius (1 + 4c²) / 2c.
    const double c = 0.01;
    const VCoordinateParameter coordinate = MakeEvenCoordinate(11, 1, 100);
    const VParameter parabola = ValuesAt(coordinate, [c](double x) { return c * (x - 105) * (x - 105); });
    EXPECT_NEAR(parabola.GetCircleCurvature(5, 4, coordinate), 2 * c / (1 + 4 * c * c), 1e-6);
    EXPECT_EQ(parabola.GetCircleCurvature(1, 4, coordinate), 0);
    // A straight line has no circle.
    const VParameter line = ValuesAt(coordinate, [](double x) { return x; });
    EXPECT_THROW(line.GetCircleCurvature(5, 4, coordinate), std::runtime_error);
}

TEST(ParameterStatisticsTest, StdDevAroundNeedsTheWholeWindow)
{
    const VCoordinateParameter coordinate = MakeEvenCoordinate(11, 1);
    const VParameter parameter = MakeParameter({1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1});
    EXPECT_EQ(parameter.GetStdDevAround(5, 2, coordinate, 2), 1);
    EXPECT_EQ(parameter.GetStdDevAround(5, 10, coordinate, 2), 1);
    for (double length : {0.5, 2.0, 4.0})
        EXPECT_EQ(parameter.GetStdDevAround(0, length, coordinate, 2), 0) << length;
    EXPECT_EQ(parameter.GetStdDevAround(9, 4, coordinate, 2), 0);
    EXPECT_EQ(parameter.GetStdDevAround(5, 2, MakeEvenCoordinate(10, 1), 2), 0);
    EXPECT_EQ(parameter.GetStdDevAround(5, 2, VCoordinateParameter(), 2), 0);

    // Over 1 s at 36 km/h the window is the whole trip: six 1 and five 3 around their mean 21/11.
    const VParameter speed = MakeParameter(std::vector<float>(11, 36));
    EXPECT_NEAR(parameter.GetStdDevOverTime(5, 1, coordinate, speed), std::sqrt(120.0) / 11, 1e-12);
    EXPECT_EQ(parameter.GetStdDevOverTime(4, 1, coordinate, speed), 0);
}

TEST(ParameterStatisticsTest, AdaptiveMeanWeighsByTheSwing)
{
    // A dip of 0 over [5, 15] in values of 100: the swing is 100.
    const VCoordinateParameter coordinate = MakeEvenCoordinate(21, 1);
    const VParameter parameter = ValuesAt(coordinate, [](double x) { return std::fabs(x - 10) <= 5 ? 0 : 100; });
    // Width 10 at a swing of 100: only the dip counts.
    const VPiecewiseLinear narrow(std::vector<VPlanePoint>{{0, 10}, {200, 10}}, true);
    VPoint mean = parameter.GetAdaptiveMean(10, 20, coordinate, narrow);
    EXPECT_EQ(mean.coordinate, 10);
    EXPECT_EQ(mean.value, 0);
    EXPECT_FALSE(mean.corrupt);
    // A table that does not reach a swing of 100 gives 20 m: the whole window.
    const VPiecewiseLinear shortTable(std::vector<VPlanePoint>{{0, 10}, {50, 10}}, true);
    EXPECT_DOUBLE_EQ(parameter.GetAdaptiveMean(10, 20, coordinate, shortTable).value, 1000.0 / 21);

    EXPECT_TRUE(MakeParameter(std::vector<float>(21, 1), {0}).GetAdaptiveMean(10, 20, coordinate, narrow).corrupt);
    const VPoint outside = parameter.GetAdaptiveMean(3, 20, coordinate, narrow);
    EXPECT_EQ(outside.coordinate, 3);
    EXPECT_EQ(outside.value, 0);
    EXPECT_TRUE(outside.corrupt);
    // The window [0, 3.5] or [0, 4.5] is centred between frames, none of them within half the
    // base: no mean.
    const VCoordinateParameter uneven = MakeCoordinate({0, 1, 2, 3, 3.5, 4.5});
    const VPiecewiseLinear tiny(std::vector<VPlanePoint>{{0, 0.2}, {200, 0.2}}, true);
    const VPoint empty = MakeParameter({1, 2, 3, 4, 5, 6}).GetAdaptiveMean(2, 4, uneven, tiny);
    EXPECT_EQ(empty.value, 0);
    EXPECT_TRUE(empty.corrupt);
}

TEST(ParameterStatisticsTest, MaxWaveOfASine)
{
    // Amplitude 5 (10 from crest to trough), wave length 20 m, a frame every 0.25 m.
    const VCoordinateParameter coordinate = MakeEvenCoordinate(401, 0.25);
    const VParameter sine = ValuesAt(coordinate, [](double x) { return 5 * std::sin(2 * std::numbers::pi * x / 20); });
    const boost::shared_ptr<VWave> wave = sine.FindMaxWave(200, 40, coordinate, 2, 5);
    ASSERT_TRUE(wave);
    EXPECT_NEAR(wave->GetAmplitude(), 10, 1e-3);
    EXPECT_NEAR(wave->GetLength(), 10, 0.5);

    const VParameter flat = MakeParameter(std::vector<float>(401, 1));
    EXPECT_FALSE(flat.FindMaxWave(200, 40, coordinate, 2, 5));
    EXPECT_FALSE(sine.FindMaxWave(NONE, 40, coordinate, 2, 5));
}

TEST(ParameterStatisticsTest, PeakInWindowIsTheLargestMagnitudeOfTheHalfOpenWindow)
{
    // A frame every metre: the window of frame 5 and width 4 is frames 3 up to 7, 7 left out.
    const VCoordinateParameter coordinate = MakeEvenCoordinate(11, 1);
    const VParameter values = MakeParameter({9, 0, 0, 1, -4, 2, 4, -8, 0, 0, 9});
    EXPECT_DOUBLE_EQ(values.GetPeakInWindow(5, 4, coordinate), -4) << "the first of equal magnitudes";
    EXPECT_DOUBLE_EQ(values.GetPeakInWindow(6, 4, coordinate), -8);
    // Clamped at the ends: frames 0 up to 2.
    EXPECT_DOUBLE_EQ(values.GetPeakInWindow(0, 4, coordinate), 9);
    EXPECT_DOUBLE_EQ(values.GetPeakInWindow(5, 0, coordinate), 0) << "an empty window";
    EXPECT_DOUBLE_EQ(values.GetPeakInWindow(11, 4, coordinate), 0) << "beyond the coordinates";
    EXPECT_DOUBLE_EQ(VParameter().GetPeakInWindow(5, 4, coordinate), 0) << "no values";
}

TEST(ParameterStatisticsTest, ShiftFilledRepeatsTheEdge)
{
    struct VCase
    {
        std::int64_t n;
        std::vector<float> after;
    };
    const VCase cases[] = {
        {2, {1, 1, 1, 2}}, {-1, {2, 3, 4, 4}}, {3, {1, 1, 1, 1}}, {4, {1, 2, 3, 4}},
        {-4, {1, 2, 3, 4}}, {0, {1, 2, 3, 4}}, {std::numeric_limits<std::int64_t>::min(), {1, 2, 3, 4}},
    };
    for (const VCase& c : cases)
    {
        VParameter floats = MakeParameter({1, 2, 3, 4});
        floats.ShiftFilled(c.n);
        EXPECT_EQ(ValuesOf(floats), c.after) << c.n;
        VTemplateParameter<unsigned int> counts;
        counts.Create(4, 0, 0);
        for (unsigned int i = 0; i < 4; ++i)
            counts.GetItem(i) = i + 1;
        counts.ShiftFilled(c.n);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(counts.GetItem(i), c.after[i]) << c.n;
    }
    VParameter empty;
    empty.ShiftFilled(1);
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(ParameterStatisticsTest, CoordinateSteps)
{
    const VCoordinateParameter coordinate = MakeCoordinate({0, 1, 3, 6});
    EXPECT_EQ(coordinate.GetMeanStep(), 2);
    EXPECT_EQ(coordinate.GetMeanStep(1, 3), 2.5);
    EXPECT_EQ(coordinate.GetMeanStep(2, 2), 0);
    EXPECT_EQ(coordinate.GetMeanStep(0, 4), 0);
    EXPECT_EQ(MakeCoordinate({5}).GetMeanStep(), 0);
    EXPECT_EQ(VCoordinateParameter().GetMeanStep(), 0);

    EXPECT_EQ(MakeEvenCoordinate(9, 0.25, 100).GetStepStatisticsText(),
              L"мин.: 25 макс.: 25  ср.: 25 мед.: 25 дисп.: 0");
    const std::wstring text = MakeCoordinate({0, 0.25, 0.75}).GetStepStatisticsText();
    EXPECT_TRUE(text.starts_with(L"мин.: 25 макс.: 50  ср.: 37.5 мед.: ")) << text;
    EXPECT_TRUE(text.ends_with(L" дисп.: 156.25")) << text;
    EXPECT_EQ(VCoordinateParameter().GetStepStatisticsText(), L"мин.: 0 макс.: 0  ср.: 0 мед.: 0 дисп.: 0");
}

TEST(ParameterStatisticsTest, SampledSign)
{
    struct VCase
    {
        std::vector<float> values;
        int sign;
    };
    // Of 25 values every second one is sampled (0, 2, ... 24).
    std::vector<float> odd(25, 0);
    for (std::size_t k = 1; k < odd.size(); k += 2)
        odd[k] = -100;
    odd[0] = 1;
    const VCase cases[] = {
        {{3}, 1}, {{-5, 3}, -1}, {{0, 0, 0}, 0}, {odd, 1},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(MakeParameter(c.values).GetSampledSign(), c.sign) << c.values.size();
    EXPECT_EQ(VParameter().GetSampledSign(), 0);
}
