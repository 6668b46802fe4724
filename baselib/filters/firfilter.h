#pragma once

#include "baselib/filters/firkernel.h"

#include <complex>
#include <cstddef>
#include <vector>

// A FIR kernel with its spectrum, the block length of the FFT filter. Immutable once built,
// so one filter may be shared by several FFT filters and threads. Held by boost::shared_ptr.
//
// Cut-offs are normalised frequencies in cycles per sample (sampling step / wavelength). The
// kernel of a cut-off x has RoundToStep(4 / x, 2) + 1 taps; a sinc kernel halves the gain at
// x / 2 cycles per sample. A cut-off that is not a positive
// finite number, or one above 4 (which would leave a one-tap kernel), throws VSimpleException.
class VFIRFilter
{
public:
    virtual ~VFIRFilter() = default;

    virtual std::size_t GetKernelSize() const { return kernel.size(); }
    virtual std::size_t GetSpectrumSize() const { return spectrum.size(); }
    // Throws std::out_of_range for i not below the spectrum size.
    virtual std::complex<double> GetSpectrumValue(std::size_t i) const { return spectrum.at(i); }

    const VFIRKernel& GetKernel() const { return kernel; }

protected:
    explicit VFIRFilter(VFIRKernel kernel);

private:
    VFIRKernel kernel;
    std::vector<std::complex<double>> spectrum;
};

class VLowPassGauss : public VFIRFilter
{
public:
    explicit VLowPassGauss(double x);
};

class VHighPassGauss : public VFIRFilter
{
public:
    explicit VHighPassGauss(double x);
};

class VLowPassSinc : public VFIRFilter
{
public:
    explicit VLowPassSinc(double x);
};

class VHighPassSinc : public VFIRFilter
{
public:
    explicit VHighPassSinc(double x);
};

// Band filters: a is the lower, b the upper cut-off.
class VBandPassGauss : public VFIRFilter
{
public:
    VBandPassGauss(double a, double b);
};

class VBandStopGauss : public VFIRFilter
{
public:
    VBandStopGauss(double a, double b);
};

class VBandPassSinc : public VFIRFilter
{
public:
    VBandPassSinc(double a, double b);
};

class VBandStopSinc : public VFIRFilter
{
public:
    VBandStopSinc(double a, double b);
};

// A pure delay: 801 taps with the impulse at tap 200.
class VCustomFIR : public VFIRFilter
{
public:
    VCustomFIR();
};
