// The level weight written in place over the weight's own values, against the plain pass that
// builds a new array, over a long noisy trip.

#include "calclib/derived/levelweight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// A trip with irregular steps, curve sections of both signs (and fractional marks, which a
// curve never has), a mean level and a mean curvature that lean against each other now and then.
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
            coordinates.GetItem(i) = position;
            const std::size_t inPeriod = i % 2000;
            const float sign = i / 2000 % 2 == 0 ? 1.0f : -1.0f;
            marks[i] = inPeriod > 300 && inPeriod < 900 ? sign : 0.0f;
            if (i > 30000 && inPeriod < 50)
                marks[i] = sign * static_cast<float>(Noise());
            curvature[i] = static_cast<float>(sign * 30 * Noise() - 8);
            level[i] = static_cast<float>(60 * Noise() - 20);
        }
        sections.Create(FRAMES, 1, 0.0f);
        sections.SetValues(marks);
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
    VParameter sections;
    VParameter meanCurvature;
    VParameter meanLevel;
};

// Over the settings (the wrong-side rule off, without a mean level, another base and scale), a
// weight of the trip's length, one longer (its tail 0) and one shorter than the coordinates:
// every value as the plain pass gives it to the last bit, the flags cleared, record version 1,
// and statistics cached before the build dropped.
TEST_F(LevelWeightTest, InPlaceWeightsEqualThePlainPassToTheLastBit)
{
    struct VCase
    {
        VLevelWeightSettings settings;
        bool withLevel;
        std::size_t frames;
    };
    const std::vector<VCase> cases = {
        {VLevelWeightSettings(), true, FRAMES},
        {VLevelWeightSettings(), false, FRAMES + 100},
        {{30, 2.5, false, 10}, true, FRAMES - 1000},
        {{75, 3, true, 4}, true, FRAMES},
    };
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        const VCase& c = cases[k];
        VParameter weight;
        weight.Create(c.frames, 7, -5.0f);
        weight.GetCorrupt()->Set(10, true);
        ASSERT_EQ(weight.GetFirstNonZero(), 0);
        BuildLevelWeight(sections, coordinates, meanCurvature, c.withLevel ? &meanLevel : nullptr, c.settings, weight);

        const std::vector<float> expected =
            ReferenceWeights(sections.GetValues(), coordinates.GetValues(), meanCurvature.GetValues(),
                             c.withLevel ? meanLevel.GetValues() : std::span<const float>(), c.settings, c.frames);
        const std::span<const float> actual = weight.GetValues();
        ASSERT_EQ(actual.size(), expected.size()) << k;
        ASSERT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0) << k;
        EXPECT_TRUE(weight.IsLoaded());
        EXPECT_EQ(weight.GetRecordVersion(), 1);
        EXPECT_EQ(weight.GetCorrupt()->FindNext(0), c.frames) << k;
        // The cache of the first non-zero value was dropped: the weight starts at 0 now.
        EXPECT_GT(weight.GetFirstNonZero(), 0) << k;
        // The weights are real ones: full in the curves, divided on the wrong side, 0 far away.
        EXPECT_EQ(weight.GetMax(0, FRAMES - 1000), 1.0);
        EXPECT_EQ(weight.GetItem(1500), 0.0f);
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

} // namespace
