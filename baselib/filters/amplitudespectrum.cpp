/*
 * Turns evenly spaced samples into frequency and amplitude pairs with one real-to-complex FFTW
 * transform, whose buffers and plan live only for the call.
 */
#include "baselib/filters/amplitudespectrum.h"

#include "baselib/core/exception.h"
#include "baselib/filters/fftwplan.h"

#include <complex>

std::vector<std::pair<double, double>> CalcAmplitudeSpectrum(std::vector<std::pair<double, double>> series)
{
    const std::size_t n = series.size();
    // The size test comes first because front() and back() need a non-empty series; equal end
    // positions would make dx zero and the frequencies a division by zero.
    if (n < 2 || series.front().first == series.back().first)
        throw VSimpleException(L"Недостаточно данных для расчета спектра.", L"", V_SOURCE);

    VFftwRealBuffer input(n);
    VFftwComplexBuffer output(n / 2 + 1);
    const VFftwPlan plan = VFftwPlan::RealToComplex(n, input.Get(), output.Get());
    for (std::size_t i = 0; i < n; ++i)
        input.Get()[i] = series[i].second;
    plan.Execute();

    const double count = static_cast<double>(n);
    // The span is divided by n, not n - 1, so i / dx / count reduces to i / span: x = 0, 1, 2, 3
    // gives dx = 0.75 and a first frequency of 1 / 0.75 / 4 = 1/3.
    const double dx = (series.back().first - series.front().first) / count;
    const std::complex<double>* spectrum = AsComplex(output.Get());
    std::vector<std::pair<double, double>> result;
    result.reserve(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i)
        result.emplace_back(static_cast<double>(i) / dx / count, std::abs(spectrum[i]) / count);
    return result;
}
