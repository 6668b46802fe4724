/*
 * Checks CalcAmplitudeSpectrum, which turns a series of coordinate and value pairs into pairs of
 * frequency and amplitude. One test builds a series from known harmonics, the other covers series
 * too short or without extent.
 */
#include "baselib/core/exception.h"
#include "baselib/filters/amplitudespectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(AmplitudeSpectrumTest, MeanAndHarmonics)
{
    // Mean -0.5, amplitude 2 at 5 cycles over the series, 0.25 at 12 cycles.
    for (std::size_t n : {64u, 65u})
    {
        std::vector<std::pair<double, double>> series;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double phase = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
            series.emplace_back(100 + 0.25 * i, -0.5 + 2 * std::cos(5 * phase + 0.3) + 0.25 * std::sin(12 * phase));
        }
        const auto spectrum = CalcAmplitudeSpectrum(series);
        ASSERT_EQ(spectrum.size(), n / 2 + 1);
        const double span = series.back().first - series.front().first;
        for (std::size_t i = 0; i < spectrum.size(); ++i)
        {
            // Frequencies use the distance from first to last sample, n - 1 steps. For 64 samples
            // the span is 15.75, so entry 5 lies at 5 / 15.75; the start at 100 has no effect.
            EXPECT_NEAR(spectrum[i].first, i / span, 1e-12) << i;
            // A harmonic shows half its amplitude, 2 as 1 and 0.25 as 0.125, and the mean -0.5
            // shows as its absolute value.
            const double expected = i == 0 ? 0.5 : i == 5 ? 1 : i == 12 ? 0.125 : 0;
            EXPECT_NEAR(spectrum[i].second, expected, 1e-12) << n << " " << i;
        }
    }
}

TEST(AmplitudeSpectrumTest, TooShortOrDegenerateSeries)
{
    using Series = std::vector<std::pair<double, double>>;
    EXPECT_THROW(CalcAmplitudeSpectrum(Series{}), VException);
    EXPECT_THROW(CalcAmplitudeSpectrum(Series{{1, 2}}), VException);
    // The first and last coordinates are equal, so the span that divides the frequencies would be
    // 0.
    EXPECT_THROW(CalcAmplitudeSpectrum(Series{{1, 2}, {2, 3}, {1, 4}}), VException);

    const auto two = CalcAmplitudeSpectrum(Series{{0, 1}, {1, 3}});
    ASSERT_EQ(two.size(), 2u);
    // The mean of 1 and 3 is 2, and half their difference is 1.
    EXPECT_DOUBLE_EQ(two[0].second, 2);
    EXPECT_DOUBLE_EQ(two[1].first, 1);
    EXPECT_DOUBLE_EQ(two[1].second, 1);
}
