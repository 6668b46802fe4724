// The level weight written in place over the weight's own values, against the plain pass that
// builds a new array, over a long noisy trip.

#include "calclib/derived/levelweight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 40000;

// The weights as the plain pass computes them into a new array of count frames.
std::vector<float> ReferenceWeights(std::span<const float> marks, std::span<const double> x,
                                    std::span<const float> curvature, std::span<const float> level,
                                    const VLevelWeightSettings& settings, std::size_t count)
{
    std::vector<float> values(count, 0.0f);
    const std::size_t frames = std::min(count, x.size());
    auto section = [&](std::size_t i) { return i < marks.size() ? std::abs(double(marks[i])) : 0.0; };
    double sum = 0;
    std::size_t first = 0;
    std::size_t next = 0;
    for (std::size_t j = 0; j < frames; ++j)
    {
        for (; next < frames && x[next] < x[j] + settings.base; ++next)
            sum += section(next);
        for (; first < next && x[first] < x[j] - settings.base; ++first)
            sum -= section(first);
        double value = first == next ? 0.0 : std::min(1.0, std::abs(sum * settings.scale / double(next - first)));
        if (settings.wrongSideRule && !level.empty())
        {
            const double side = level[j] >= 0 ? 1.0 : -1.0;
            if (-settings.threshold > side * curvature[j])
                value /= std::abs(double(curvature[j]));
        }
        values[j] = static_cast<float>(value);
    }
    return values;
}

// A trip with irregular steps (stops, and jumps longer than any window), curve sections of both
// signs, in pieces shorter than a window now and then, a mean level and a mean curvature that lean
// against each other now and then. The sections come as a curve has them (0 or ±1, some zeros
// negative), also fractional in places and shorter than the trip; the coordinates also with a
// step back and with a NaN.
class LevelWeightTest : public testing::Test
{
protected:
    void SetUp() override
    {
        coordinates.Create(FRAMES, 1, 0.0);
        std::vector<float> marks(FRAMES);
        std::vector<float> curvature(FRAMES);
        std::vector<float> level(FRAMES);
        double position = 700;
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            position += i % 911 == 300 ? 0.0 : 0.15 + 0.2 * Noise();
            if (i % 7919 == 5000)
                position += 160;
            coordinates.GetItem(i) = position;
            const std::size_t inPeriod = i % 2000;
            const float sign = i / 2000 % 2 == 0 ? 1.0f : -1.0f;
            marks[i] = inPeriod > 300 && inPeriod < 900 && inPeriod % 997 != 500 ? sign : 0.0f;
            if (i % 3 == 0 && marks[i] == 0)
                marks[i] = -0.0f;
            if (inPeriod > 1400 && inPeriod < 1460 && i / 2000 % 3 == 1)
                marks[i] = inPeriod % 20 < 7 ? sign : 0.0f;
            curvature[i] = static_cast<float>(sign * 30 * Noise() - 8);
            level[i] = static_cast<float>(60 * Noise() - 20);
        }
        curveSections.Create(FRAMES, 1, 0.0f);
        curveSections.SetValues(marks);
        shortSections.Create(std::vector<float>(marks.begin(), marks.end() - 500), 1);
        for (std::size_t i = 30001; i < FRAMES; ++i)
            if (i % 2000 < 50)
                marks[i] = (i / 2000 % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(Noise());
        sections.Create(FRAMES, 1, 0.0f);
        sections.SetValues(marks);
        stepBack.Create(FRAMES, 1, 0.0);
        withNaN.Create(FRAMES, 1, 0.0);
        for (std::size_t i = 0; i < FRAMES; ++i)
            stepBack.GetItem(i) = withNaN.GetItem(i) = coordinates.GetItem(i);
        stepBack.GetItem(20000) = coordinates.GetItem(19999) - 1;
        withNaN.GetItem(25000) = std::nan("");
        // Steps of a quarter metre bring frames exactly to the ends of the windows. Frame 600, in a
        // curve, at 8192 m: from there on 5e-13 m is below half a step of the doubles, a window of
        // that base loses the frame itself, and so the curve its weight.
        evenSteps.Create(FRAMES, 1, 0.0);
        nearUlp.Create(FRAMES, 1, 0.0);
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            evenSteps.GetItem(i) = 1000 + 0.25 * double(i);
            nearUlp.GetItem(i) = coordinates.GetItem(i) + (8192 - coordinates.GetItem(600));
        }
        meanCurvature.Create(FRAMES, 1, 0.0f);
        meanCurvature.SetValues(curvature);
        meanLevel.Create(FRAMES, 1, 0.0f);
        meanLevel.SetValues(level);
    }

    double Noise()
    {
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 24);
    }

    std::uint32_t noise = 777;
    VCoordinateParameter coordinates;
    VCoordinateParameter stepBack;
    VCoordinateParameter withNaN;
    VCoordinateParameter evenSteps;
    VCoordinateParameter nearUlp;
    VParameter curveSections;
    VParameter shortSections;
    VParameter sections;
    VParameter meanCurvature;
    VParameter meanLevel;
};

// Over the settings (the wrong-side rule off, without a mean level, another base and scale, a
// scale below 1 or infinite, a negative threshold or base), a weight of the trip's length, one
// longer (its tail 0) and one shorter than the coordinates, sections as curves have them,
// fractional or short, and coordinates that do not ascend, come exactly to the windows' ends or
// lie too far out for a base of almost 0: every value as the plain pass gives it
// to the last bit, the flags cleared, record version 1, and statistics cached before the build
// dropped.
TEST_F(LevelWeightTest, InPlaceWeightsEqualThePlainPassToTheLastBit)
{
    struct VCase
    {
        VLevelWeightSettings settings;
        bool withLevel;
        std::size_t frames;
        const VParameter& sections;
        const VCoordinateParameter& coordinates;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<VCase> cases = {
        {VLevelWeightSettings(), true, FRAMES, sections, coordinates},
        {VLevelWeightSettings(), false, FRAMES + 100, sections, coordinates},
        {{30, 2.5, false, 10}, true, FRAMES - 1000, sections, coordinates},
        {{75, 3, true, 4}, true, FRAMES, sections, coordinates},
        {VLevelWeightSettings(), true, FRAMES, curveSections, coordinates},
        {VLevelWeightSettings(), false, FRAMES + 100, curveSections, coordinates},
        {{30, 2.5, false, 10}, true, FRAMES - 1000, curveSections, coordinates},
        {{75, 3, true, 4}, true, FRAMES, curveSections, coordinates},
        {{50, 0.5, true, 10}, true, FRAMES, curveSections, coordinates},
        {{50, infinity, true, 10}, true, FRAMES, curveSections, coordinates},
        {{50, 3, true, -2}, true, FRAMES, curveSections, coordinates},
        {{-20, 3, true, 10}, true, FRAMES, curveSections, coordinates},
        {VLevelWeightSettings(), true, FRAMES, shortSections, coordinates},
        {VLevelWeightSettings(), true, FRAMES, curveSections, stepBack},
        {VLevelWeightSettings(), true, FRAMES, curveSections, withNaN},
        {VLevelWeightSettings(), true, FRAMES, curveSections, evenSteps},
        {{5e-13, 3, true, 10}, true, FRAMES, curveSections, nearUlp},
    };
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        const VCase& c = cases[k];
        VParameter weight;
        weight.Create(c.frames, 7, -5.0f);
        weight.GetCorrupt()->Set(10, true);
        ASSERT_EQ(weight.GetFirstNonZero(), 0);
        BuildLevelWeight(c.sections, c.coordinates, meanCurvature, c.withLevel ? &meanLevel : nullptr, c.settings,
                         weight);

        const std::vector<float> expected =
            ReferenceWeights(c.sections.GetValues(), c.coordinates.GetValues(), meanCurvature.GetValues(),
                             c.withLevel ? meanLevel.GetValues() : std::span<const float>(), c.settings, c.frames);
        const std::span<const float> actual = weight.GetValues();
        ASSERT_EQ(actual.size(), expected.size()) << k;
        ASSERT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0) << k;
        EXPECT_TRUE(weight.IsLoaded());
        EXPECT_EQ(weight.GetRecordVersion(), 1);
        EXPECT_EQ(weight.GetCorrupt()->FindNext(0), c.frames) << k;
        // In the usual settings the weights are real ones, and the first of them 0.
        const VLevelWeightSettings& settings = c.settings;
        if (settings.base > 0 && std::isfinite(settings.scale) && settings.scale >= 1 && settings.threshold >= 0)
        {
            // The cache of the first non-zero value was dropped: the weight starts at 0 now.
            EXPECT_GT(weight.GetFirstNonZero(), 0) << k;
            // The weights are real ones: full in the curves, divided on the wrong side, 0 far away.
            EXPECT_EQ(weight.GetMax(0, FRAMES - 1000), 1.0) << k;
            EXPECT_EQ(weight.GetItem(1500), 0.0f) << k;
        }
    }
}

// Under the rule a mean shorter than the frames throws and leaves the weight as it was.
TEST_F(LevelWeightTest, AShortMeanThrowsAndLeavesTheWeight)
{
    VParameter shortLevel;
    shortLevel.Create(FRAMES - 1, 1, 10.0f);
    VParameter weight;
    weight.Create(FRAMES, 3, 0.25f);
    weight.GetCorrupt()->Set(5, true);
    EXPECT_THROW(BuildLevelWeight(sections, coordinates, meanCurvature, &shortLevel, VLevelWeightSettings(), weight),
                 std::out_of_range);
    EXPECT_EQ(weight.GetRecordVersion(), 3);
    EXPECT_EQ(weight.GetItem(FRAMES - 1), 0.25f);
    EXPECT_TRUE(weight.IsCorrupt(5));
}

// The weighted level is written over the array's own values: weight × level to the last bit where
// both have frames, 0 and sound beyond, the flags those of the level, record version 1.
TEST_F(LevelWeightTest, WeightedLevelIsWrittenInPlace)
{
    VParameter weight;
    weight.Create(FRAMES, 1, 0.0f);
    BuildLevelWeight(curveSections, coordinates, meanCurvature, &meanLevel, VLevelWeightSettings(), weight);
    meanLevel.GetCorrupt()->Set(7, true);
    meanLevel.GetCorrupt()->Set(FRAMES - 1, true);
    VParameter weighted;
    weighted.Create(FRAMES + 50, 4, -5.0f);
    weighted.GetCorrupt()->Set(3, true);
    weighted.GetCorrupt()->Set(FRAMES + 10, true);
    BuildWeightedLevel(meanLevel, weight, weighted);

    ASSERT_EQ(weighted.GetCount(), FRAMES + 50);
    EXPECT_EQ(weighted.GetRecordVersion(), 1);
    for (std::size_t i = 0; i < FRAMES + 50; ++i)
    {
        const float expected = i < FRAMES ? weight.GetItem(i) * meanLevel.GetItem(i) : 0.0f;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(weighted.GetItem(i)), std::bit_cast<std::uint32_t>(expected)) << i;
        ASSERT_EQ(weighted.IsCorrupt(i), i == 7 || i == FRAMES - 1) << i;
    }
}

} // namespace
