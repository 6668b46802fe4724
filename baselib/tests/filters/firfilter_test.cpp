/*
 * Checks FIR kernels from the bottom up: the window weights first, then the kernels the free
 * builder functions make, then the filter classes put together from those kernels. Expected values
 * are recomputed here from the closed formulas, so Blackman, Sum and Gain serve as independent
 * references to the library's results. A kernel's first argument is its order, which must be even,
 * and it has one tap more than that, which leaves a single centre tap. The filter tests derive
 * that order from the cut-off and then check taps, spectrum length, gain and the rejection of
 * unusable cut-offs.
 */
#include "baselib/core/exception.h"
#include "baselib/filters/firfilter.h"
#include "baselib/filters/firkernel.h"
#include "baselib/filters/windowfunction.h"
#include "baselib/math/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;

// The start value is 0.0 because accumulate adds in the type of that argument; an integer 0 would
// cut the sum to a whole number after each tap.
double Sum(const VFIRKernel& kernel)
{
    return std::accumulate(kernel.begin(), kernel.end(), 0.0);
}

double Blackman(double i, double n)
{
    return 0.42 - 0.5 * std::cos(2 * pi * i / (n - 1)) + 0.08 * std::cos(4 * pi * i / (n - 1));
}

// Gain of the kernel at a frequency in cycles per sample, by the direct sum.
double Gain(const VFIRKernel& kernel, double f)
{
    std::complex<double> sum;
    for (std::size_t j = 0; j < kernel.size(); ++j)
        sum += kernel[j] * std::polar(1.0, -2 * pi * f * static_cast<double>(j));
    // Taking the magnitude drops the phase, so the delay of a kernel centred on its middle tap
    // does not affect the gain.
    return std::abs(sum);
}

} // namespace

TEST(FirKernelTest, BlackmanWindow)
{
    const VBlackmanWindowFunction window;
    // For point 1 of 5 the two cosines are 0 and -1, which leaves 0.42 - 0.08 = 0.34.
    const struct { std::size_t i, n; double weight; } cases[] = {
        {0, 5, 0}, {4, 5, 0}, {2, 5, 1}, {1, 5, 0.34}, {3, 5, 0.34}, {200, 401, 1}, {0, 401, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(window.Get(c.i, c.n), c.weight, 1e-15) << c.i << " of " << c.n;
    EXPECT_NEAR(window.Get(37, 101), Blackman(37, 101), 1e-15);
}

TEST(FirKernelTest, OddOrderIsRejected)
{
    // The calls are wrapped so that each one runs inside the try block below. The orders 3, 401
    // and 7 are odd and would leave no centre tap.
    const std::function<void()> builders[] = {
        [] { MakeGaussKernel(3, 5); },
        [] { MakeSincKernel(401, 0.01); },
        [] { MakeImpulseKernel(7, 3); },
    };
    for (const auto& build : builders)
    {
        try
        {
            build();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; the text after the colon is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Odd value expected [firkernel.cpp:", 0), 0u) << e.what();
        }
    }
}

TEST(FirKernelTest, GaussKernelIsWindowedNormalisedGaussian)
{
    const std::size_t n = 20;
    const double k = 5;
    const VFIRKernel kernel = MakeGaussKernel(n, k);
    ASSERT_EQ(kernel.size(), n + 1);

    // A larger k narrows the bell: 21 taps and k = 5 give sigma 2.1.
    const double sigma = (n + 1) / (2 * k);
    double expectedSum = 0;
    // The window is applied before normalising, so the divisor must be the sum of the windowed
    // products, or the taps would not add up to 1.
    for (std::size_t i = 0; i <= n; ++i)
        expectedSum += GaussianDensity(i, 10, sigma) * Blackman(i, n + 1);
    for (std::size_t i = 0; i <= n; ++i)
    {
        EXPECT_NEAR(kernel[i], GaussianDensity(i, 10, sigma) * Blackman(i, n + 1) / expectedSum, 1e-15) << i;
        EXPECT_NEAR(kernel[i], kernel[n - i], 1e-15) << i;
    }
    // The tolerance can be this tight because the window's rounding residue at the edge is
    // multiplied by a Gaussian value of only about 2e-6.
    EXPECT_NEAR(kernel[0], 0, 1e-20);
    EXPECT_NEAR(Sum(kernel), 1, 1e-14);
    EXPECT_EQ(std::max_element(kernel.begin(), kernel.end()) - kernel.begin(), 10);
}

TEST(FirKernelTest, SincKernel)
{
    const std::size_t n = 40;
    const double x = 0.1;
    const VFIRKernel kernel = MakeSincKernel(n, x);
    ASSERT_EQ(kernel.size(), n + 1);
    double expectedSum = 0;
    std::vector<double> raw;
    for (std::size_t i = 0; i <= n; ++i)
    {
        const double d = static_cast<double>(i) - 20;
        // At the centre sin(pi x d) / d would be 0 / 0, so its limit pi x is used, about 0.314
        // here. Constant factors cancel in the normalisation.
        raw.push_back((d == 0 ? pi * x : std::sin(pi * x * d) / d) * Blackman(i, n + 1));
        expectedSum += raw.back();
    }
    for (std::size_t i = 0; i <= n; ++i)
        EXPECT_NEAR(kernel[i], raw[i] / expectedSum, 1e-15) << i;
    EXPECT_NEAR(Sum(kernel), 1, 1e-14);

    // Order 2: the window leaves only the centre tap.
    const VFIRKernel shortest = MakeSincKernel(2, 3);
    ASSERT_EQ(shortest.size(), 3u);
    EXPECT_NEAR(shortest[0], 0, 1e-15);
    EXPECT_NEAR(shortest[1], 1, 1e-15);
    EXPECT_NEAR(shortest[2], 0, 1e-15);
}

TEST(FirKernelTest, ImpulseAndInversion)
{
    VFIRKernel kernel = MakeImpulseKernel(800, 200);
    ASSERT_EQ(kernel.size(), 801u);
    for (std::size_t i = 0; i < kernel.size(); ++i)
        ASSERT_EQ(kernel[i], i == 200 ? 1.0 : 0.0) << i;

    // A one-tap window is 0/0 and cannot be normalised; an impulse beyond the kernel is out of range.
    EXPECT_THROW(MakeImpulseKernel(10, 11), std::out_of_range);
    EXPECT_THROW(MakeSincKernel(0, 0.5), std::runtime_error);

    // Inversion negates each tap and adds 1 to the middle one, so 0.25 becomes 0.75. The uneven
    // taps would expose a reversed order, and being exact binary fractions they can be compared
    // for equality.
    VFIRKernel taps{0.25, 0.5, 0.25, 0.125, -1};
    InvertKernel(taps);
    const VFIRKernel inverted{-0.25, -0.5, 0.75, -0.125, 1};
    EXPECT_EQ(taps, inverted);
}

TEST(FirKernelTest, SpectrumLengthAndValues)
{
    // The lengths listed equal five quarters of the order, rounded down, but never less than the
    // tap count: 9 taps have order 8 and give 10, while 3 taps give 3 and not 2.
    const struct { std::size_t taps, length; } lengths[] = {
        {1, 1}, {3, 3}, {7, 7}, {9, 10}, {401, 500}, {801, 1000}, {21, 25},
    };
    for (const auto& c : lengths)
        EXPECT_EQ(ComputeSpectrum(VFIRKernel(c.taps, 1.0)).size(), c.length) << c.taps;

    const VFIRKernel kernel = MakeSincKernel(12, 0.3);
    const auto spectrum = ComputeSpectrum(kernel);
    ASSERT_EQ(spectrum.size(), 15u);
    for (std::size_t i = 0; i < spectrum.size(); ++i)
    {
        std::complex<double> expected;
        // The sum covers 13 taps but the period is 15, which amounts to padding the kernel with
        // zeros.
        for (std::size_t j = 0; j < kernel.size(); ++j)
            expected += kernel[j] * std::polar(1.0, -2 * pi * double(i * j) / 15);
        EXPECT_NEAR(std::abs(spectrum[i] - expected), 0, 1e-14) << i;
    }
}

TEST(FirFilterTest, SizesAndKernelSums)
{
    const struct
    {
        const char* name;
        std::function<VFIRFilter*()> make;
        std::size_t taps, length;
        // The tap sum is the gain at frequency zero: 1 for filters that let a constant through, 0
        // for those that remove it. The band filters take their length from the lower cut-off, in
        // either argument position: 4 / 0.02 gives order 200 and 201 taps.
        double sum;
    } cases[] = {
        {"low sinc", [] { return new VLowPassSinc(0.01); }, 401, 500, 1},
        {"high sinc", [] { return new VHighPassSinc(0.01); }, 401, 500, 0},
        {"low gauss", [] { return new VLowPassGauss(0.05); }, 81, 100, 1},
        {"high gauss", [] { return new VHighPassGauss(0.05); }, 81, 100, 0},
        {"band pass sinc", [] { return new VBandPassSinc(0.02, 0.1); }, 201, 250, 0},
        {"band stop sinc", [] { return new VBandStopSinc(0.1, 0.02); }, 201, 250, 1},
        {"band pass gauss", [] { return new VBandPassGauss(0.02, 0.1); }, 201, 250, 0},
        {"band stop gauss", [] { return new VBandStopGauss(0.02, 0.1); }, 201, 250, 1},
        {"custom", [] { return new VCustomFIR(); }, 801, 1000, 1},
        // 4 / x rounds to the nearest even order.
        {"order 2 upper", [] { return new VLowPassSinc(4); }, 3, 3, 1},
        {"order 2 lower", [] { return new VLowPassSinc(1.34); }, 3, 3, 1},
        {"order 4", [] { return new VLowPassSinc(1.33); }, 5, 5, 1},
        {"order 6", [] { return new VLowPassGauss(0.7); }, 7, 7, 1},
        {"order 8", [] { return new VLowPassGauss(0.5); }, 9, 10, 1},
    };
    for (const auto& c : cases)
    {
        // The factory returns a raw pointer, so ownership is taken at once and a failed check
        // cannot leak the filter.
        const std::unique_ptr<VFIRFilter> filter(c.make());
        EXPECT_EQ(filter->GetKernelSize(), c.taps) << c.name;
        EXPECT_EQ(filter->GetKernel().size(), c.taps) << c.name;
        EXPECT_EQ(filter->GetSpectrumSize(), c.length) << c.name;
        EXPECT_NEAR(Sum(filter->GetKernel()), c.sum, 1e-12) << c.name;
        EXPECT_NEAR(filter->GetSpectrumValue(0).real(), c.sum, 1e-12) << c.name;
        EXPECT_THROW(filter->GetSpectrumValue(c.length), std::out_of_range) << c.name;
    }
}

TEST(FirFilterTest, KernelsAreBuiltFromTheirParts)
{
    const VFIRKernel low = MakeSincKernel(400, 0.01);
    EXPECT_EQ(VLowPassSinc(0.01).GetKernel(), low);
    VFIRKernel high = low;
    InvertKernel(high);
    EXPECT_EQ(VHighPassSinc(0.01).GetKernel(), high);

    // Gaussian band: two Gaussians of the lower cut-off's length, shape factors 5 b / a and 5.
    const VFIRKernel narrow = MakeGaussKernel(200, 25);
    // The names refer to width in taps: shape factor 25 gives sigma 201 / 50 = 4.02 and 5 gives
    // 20.1. The narrow bell therefore has the wider frequency response, and narrow minus wide
    // passes the band.
    const VFIRKernel wide = MakeGaussKernel(200, 5);
    const VBandPassGauss bandPass(0.02, 0.1);
    const VBandStopGauss bandStop(0.02, 0.1);
    for (std::size_t i = 0; i <= 200; ++i)
    {
        EXPECT_EQ(bandPass.GetKernel()[i], narrow[i] - wide[i]) << i;
        EXPECT_EQ(bandStop.GetKernel()[i], (i == 100 ? 1.0 : 0.0) - (narrow[i] - wide[i])) << i;
    }
    // Both kernels use order 200, though a cut-off of 0.1 alone would need only 40, because they
    // are subtracted tap by tap.
    const VFIRKernel sincHigh = MakeSincKernel(200, 0.1);
    const VFIRKernel sincLow = MakeSincKernel(200, 0.02);
    const VBandPassSinc sincBand(0.02, 0.1);
    for (std::size_t i = 0; i <= 200; ++i)
        EXPECT_EQ(sincBand.GetKernel()[i], sincHigh[i] - sincLow[i]) << i;
}

// Gains are taken at chosen frequencies, not just at spectrum bins. The 0.8 for the Gaussian band
// pass follows from exp(-2 (pi sigma f)^2): at 0.025 the two bells give about 0.82 and 0.01 before
// windowing, and their difference is the gain.
TEST(FirFilterTest, FrequencyResponses)
{
    // The sinc kernels of a cut-off x halve the gain at x / 2 cycles per sample.
    const struct { const char* name; std::shared_ptr<VFIRFilter> filter; double f, gain, tolerance; } cases[] = {
        {"low sinc pass", std::make_shared<VLowPassSinc>(0.05), 0.0025, 1, 0.005},
        {"low sinc edge", std::make_shared<VLowPassSinc>(0.05), 0.025, 0.5, 0.02},
        {"low sinc stop", std::make_shared<VLowPassSinc>(0.05), 0.07, 0, 0.001},
        {"high sinc pass", std::make_shared<VHighPassSinc>(0.05), 0.07, 1, 0.001},
        {"high sinc stop", std::make_shared<VHighPassSinc>(0.05), 0.001, 0, 0.001},
        {"low gauss pass", std::make_shared<VLowPassGauss>(0.05), 0.001, 1, 0.002},
        {"low gauss stop", std::make_shared<VLowPassGauss>(0.05), 0.12, 0, 0.001},
        {"high gauss stop", std::make_shared<VHighPassGauss>(0.05), 0.001, 0, 0.002},
        {"band pass sinc centre", std::make_shared<VBandPassSinc>(0.02, 0.1), 0.028, 1, 0.01},
        {"band pass sinc below", std::make_shared<VBandPassSinc>(0.02, 0.1), 0.001, 0, 0.01},
        {"band pass sinc above", std::make_shared<VBandPassSinc>(0.02, 0.1), 0.1, 0, 0.001},
        {"band stop sinc centre", std::make_shared<VBandStopSinc>(0.02, 0.1), 0.028, 0, 0.01},
        {"band stop sinc above", std::make_shared<VBandStopSinc>(0.02, 0.1), 0.1, 1, 0.001},
        {"band pass gauss centre", std::make_shared<VBandPassGauss>(0.02, 0.1), 0.025, 0.8, 0.05},
        {"band pass gauss above", std::make_shared<VBandPassGauss>(0.02, 0.1), 0.2, 0, 0.001},
        {"band stop gauss below", std::make_shared<VBandStopGauss>(0.02, 0.1), 0.0, 1, 1e-12},
        {"custom all pass", std::make_shared<VCustomFIR>(), 0.37, 1, 1e-12},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Gain(c.filter->GetKernel(), c.f), c.gain, c.tolerance) << c.name;
}

TEST(FirFilterTest, InvalidCutOffsAreRejected)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 4.01 lies just past the largest accepted cut-off, since 4 / 4.01 rounds to order 0, and
    // 1e-300 asks for an impossibly long kernel. NaN needs its own case because ordered
    // comparisons with it are false.
    const double bad[] = {0, -0.01, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 4.01, 1e-300};
    for (double x : bad)
    {
        // Braces are needed: with round brackets the statement would declare a variable named x
        // instead of building a filter from it.
        EXPECT_THROW(VLowPassSinc{x}, VException) << x;
        EXPECT_THROW(VHighPassGauss{x}, VException) << x;
        // The extra brackets keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_THROW((VBandPassSinc{x, 0.1}), VException) << x;
        EXPECT_THROW((VBandStopGauss{0.01, x}), VException) << x;
    }
    try
    {
        VLowPassGauss filter(0);
        ADD_FAILURE() << "no exception";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetDescription(), L"Недопустимая частота среза фильтра: 0");
    }
}
