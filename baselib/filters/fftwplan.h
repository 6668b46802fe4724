#pragma once

#include <fftw3.h>

#include <complex>
#include <cstddef>

// Work memory of FFTW transforms, allocated with fftw_malloc so that FFTW may use its SIMD
// code paths. T is double or fftw_complex.
template <class T>
class VFftwBuffer
{
public:
    explicit VFftwBuffer(std::size_t size);
    ~VFftwBuffer();
    VFftwBuffer(const VFftwBuffer&) = delete;
    VFftwBuffer& operator=(const VFftwBuffer&) = delete;

    T* Get() const { return data; }
    std::size_t GetSize() const { return size; }

private:
    T* data;
    std::size_t size;
};

using VFftwRealBuffer = VFftwBuffer<double>;
using VFftwComplexBuffer = VFftwBuffer<fftw_complex>;

// fftw_complex and std::complex<double> share their layout (FFTW's documented guarantee).
inline std::complex<double>* AsComplex(fftw_complex* data)
{
    return reinterpret_cast<std::complex<double>*>(data);
}

// One FFTW plan. The FFTW planner is not re-entrant, so every plan of the program is made and
// destroyed under one mutex; executing a plan needs no lock. All plans are made with
// FFTW_ESTIMATE: no measuring runs, and the arrays are not touched while planning.
class VFftwPlan
{
public:
    // Real input of n values to the n / 2 + 1 complex values of its spectrum.
    static VFftwPlan RealToComplex(std::size_t n, double* in, fftw_complex* out);
    // The n / 2 + 1 complex values back to n real values, scaled by n; overwrites the input.
    static VFftwPlan ComplexToReal(std::size_t n, fftw_complex* in, double* out);
    // Complex transform of n values; sign is FFTW_FORWARD or FFTW_BACKWARD.
    static VFftwPlan Complex(std::size_t n, fftw_complex* in, fftw_complex* out, int sign);

    VFftwPlan(VFftwPlan&& other) noexcept;
    VFftwPlan& operator=(VFftwPlan&&) = delete;
    VFftwPlan(const VFftwPlan&) = delete;
    VFftwPlan& operator=(const VFftwPlan&) = delete;
    ~VFftwPlan();

    void Execute() const;

private:
    explicit VFftwPlan(fftw_plan plan);

    fftw_plan plan;
};
