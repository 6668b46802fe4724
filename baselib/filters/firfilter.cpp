/*
 * Builds the taps of the FIR filters from their cut-offs. A constructor derives the kernel order
 * with KernelOrder, makes a low-pass kernel or the difference of two, inverts it for the high-pass
 * and band-stop forms, and hands it to VFIRFilter, which computes the spectrum once.
 */
#include "baselib/filters/firfilter.h"

#include "baselib/core/exception.h"
#include "baselib/math/numeric.h"

#include <boost/format.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr double gaussShape = 5;

// Even kernel order n of a cut-off; the kernel has n + 1 taps.
std::size_t KernelOrder(double x)
{
    // The largest order keeps the block length within FFTW's int sizes.
    constexpr double maxOrder = INT_MAX / 2;
    // A cut-off of 0.01 gives order 400, so 401 taps. NaN, infinite, zero and negative cut-offs
    // become 0 here and fail the range check below, before the cast to an integer.
    const double n = std::isfinite(x) && x > 0 ? RoundToStep(4 / x, 2) : 0;
    if (n < 2 || n > maxOrder)
        throw VSimpleException(L"Недопустимая частота среза фильтра:", (boost::wformat(L"%1%") % x).str(), V_SOURCE);
    return static_cast<std::size_t>(n);
}

VFIRKernel Difference(const VFIRKernel& minuend, const VFIRKernel& subtrahend)
{
    // Both kernels must have equal length, since the subtrahend is read for as many taps as the
    // minuend has.
    VFIRKernel result(minuend.size());
    std::transform(minuend.begin(), minuend.end(), subtrahend.begin(), result.begin(),
                   [](double p, double q) { return p - q; });
    return result;
}

VFIRKernel Inverted(VFIRKernel kernel)
{
    InvertKernel(kernel);
    return kernel;
}

// Both Gaussians have the length of the lower cut-off; the narrower one passes up to b.
VFIRKernel GaussBandPass(double a, double b)
{
    // With a = 0.01 and b = 0.04 the orders are 400 and 100, so n is 400 and the shapes are 20 and
    // 5. Calling KernelOrder for both also validates both cut-offs.
    const std::size_t n = std::max(KernelOrder(a), KernelOrder(b));
    return Difference(MakeGaussKernel(n, gaussShape * b / a), MakeGaussKernel(n, gaussShape));
}

VFIRKernel SincBandPass(double a, double b)
{
    // One shared order lets the kernels be subtracted tap by tap; swapping a and b would keep n
    // but negate every tap.
    const std::size_t n = std::max(KernelOrder(a), KernelOrder(b));
    return Difference(MakeSincKernel(n, b), MakeSincKernel(n, a));
}

} // namespace

// The spectrum is computed from the member, because the parameter of the same name has already
// been moved from.
VFIRFilter::VFIRFilter(VFIRKernel kernel) : kernel(std::move(kernel)), spectrum(ComputeSpectrum(this->kernel))
{
}

VLowPassGauss::VLowPassGauss(double x) : VFIRFilter(MakeGaussKernel(KernelOrder(x), gaussShape))
{
}

VHighPassGauss::VHighPassGauss(double x) : VFIRFilter(Inverted(MakeGaussKernel(KernelOrder(x), gaussShape)))
{
}

VLowPassSinc::VLowPassSinc(double x) : VFIRFilter(MakeSincKernel(KernelOrder(x), x))
{
}

VHighPassSinc::VHighPassSinc(double x) : VFIRFilter(Inverted(MakeSincKernel(KernelOrder(x), x)))
{
}

VBandPassGauss::VBandPassGauss(double a, double b) : VFIRFilter(GaussBandPass(a, b))
{
}

VBandStopGauss::VBandStopGauss(double a, double b) : VFIRFilter(Inverted(GaussBandPass(a, b)))
{
}

VBandPassSinc::VBandPassSinc(double a, double b) : VFIRFilter(SincBandPass(a, b))
{
}

VBandStopSinc::VBandStopSinc(double a, double b) : VFIRFilter(Inverted(SincBandPass(a, b)))
{
}

VCustomFIR::VCustomFIR() : VFIRFilter(MakeImpulseKernel(800, 200))
{
}
