/*
 * Builds windowed, normalised filter taps and turns finished taps into a spectrum. Each maker
 * checks that n is even, fills n + 1 raw taps and leaves their scale to one shared step. Inversion
 * belongs after that step, as it relies on the sum being 1, and the spectrum reflects the taps as
 * they stand when it is taken.
 */
#include "baselib/filters/firkernel.h"

#include "baselib/core/exception.h"
#include "baselib/filters/fftwplan.h"
#include "baselib/filters/windowfunction.h"
#include "baselib/math/numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

void CheckEven(std::size_t n)
{
    if (n % 2 != 0)
        throw RUNTIME_ERROR("Odd value expected");
}

// The window changes the sum, so the division comes after it.
void WindowAndNormalise(VFIRKernel& kernel)
{
    ApplyBlackmanWindow(kernel);
    const double sum = std::accumulate(kernel.begin(), kernel.end(), 0.0);
    // The window of a single tap is 0/0.
    if (sum == 0 || !std::isfinite(sum))
        throw RUNTIME_ERROR("Kernel cannot be normalised");
    for (double& tap : kernel)
        tap /= sum;
}

// Needs at least one tap, as taps - 1 would wrap at 0. 801 taps give 800 + 200 = 1000; 3 taps give
// 2 + 0, raised to 3 so that the kernel fits.
std::size_t BlockLength(std::size_t taps)
{
    return std::max(taps, (taps - 1) + (taps - 1) / 4);
}

} // namespace

VFIRKernel MakeGaussKernel(std::size_t n, double k)
{
    CheckEven(n);
    const double sigma = static_cast<double>(n + 1) / (2 * k);
    const double centre = static_cast<double>((n + 1) / 2);
    VFIRKernel kernel(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
        kernel[i] = GaussianDensity(static_cast<double>(i), centre, sigma);
    WindowAndNormalise(kernel);
    return kernel;
}

VFIRKernel MakeSincKernel(std::size_t n, double x)
{
    CheckEven(n);
    VFIRKernel kernel(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
    {
        // Converted before subtracting: an unsigned difference would wrap left of the centre.
        const double d = static_cast<double>(i) - static_cast<double>(n / 2);
        // The centre would be 0/0, so it takes the limit pi * x. The missing factor 1 / pi cancels
        // in the normalisation.
        kernel[i] = d != 0 ? std::sin(std::numbers::pi * x * d) / d : std::numbers::pi * x;
    }
    WindowAndNormalise(kernel);
    return kernel;
}

VFIRKernel MakeImpulseKernel(std::size_t n, std::size_t k)
{
    CheckEven(n);
    VFIRKernel kernel(n + 1, 0.0);
    kernel.at(k) = 1;
    WindowAndNormalise(kernel);
    return kernel;
}

void ApplyBlackmanWindow(VFIRKernel& kernel)
{
    const VBlackmanWindowFunction window;
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] *= window.Get(i, kernel.size());
}

// Expects an odd number of taps that sum to 1; the result then sums to 0, which blocks a constant
// input.
void InvertKernel(VFIRKernel& kernel)
{
    const std::size_t centre = kernel.size() / 2;
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] = (i == centre ? 1.0 : 0.0) - kernel[i];
}

std::vector<std::complex<double>> ComputeSpectrum(const VFIRKernel& kernel)
{
    if (kernel.empty())
        throw RUNTIME_ERROR("Empty kernel");
    const std::size_t length = BlockLength(kernel.size());
    VFftwComplexBuffer input(length);
    VFftwComplexBuffer output(length);
    const VFftwPlan plan = VFftwPlan::Complex(length, input.Get(), output.Get(), FFTW_FORWARD);
    std::complex<double>* in = AsComplex(input.Get());
    // FFTW may overwrite the arrays while planning, so the input is filled only once the plan
    // exists.
    std::fill(in, in + length, std::complex<double>());
    std::copy(kernel.begin(), kernel.end(), in);
    plan.Execute();
    const std::complex<double>* out = AsComplex(output.Get());
    return std::vector<std::complex<double>>(out, out + length);
}
