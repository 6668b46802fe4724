/*
 * Writes the points of a provider within an X interval as text: the raw pairs, their amplitude
 * spectrum or a line of statistics. Each export asks the provider for the matching indices, builds
 * the full text in memory and only then passes it to WriteWhole. An error while reading or
 * calculating therefore leaves the existing file untouched.
 */
#include "grlib/providers/parameterexports.h"

#include "baselib/core/exception.h"
#include "baselib/filters/amplitudespectrum.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/stats/leastsquareswindow.h"
#include "baselib/text/strlib.h"
#include "grlib/providers/dataprovider.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// A stream that writes numbers with a point, whatever the global locale.
std::ostringstream FixedStream(int decimals)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(decimals);
    return stream;
}

// A negative option value is raised to 0, which writes whole numbers.
int CsvPrecision()
{
    return std::max(0, static_cast<int>(DebugOptionValue<debugtags::CSV_PRECISION>()));
}

// Expects bytes already in their final encoding; only the path is converted here, to UTF-8.
void WriteWhole(const std::wstring& path, const std::string& bytes)
{
    if (!WriteFileAtomically(WStringToUtf8(path), bytes))
        throw VSimpleException(L"Не удалось открыть файл для записи", path, V_SOURCE);
}

} // namespace

void SaveProviderCsv(const VDataProvider& provider, const std::wstring& path, const VInterval& xInterval)
{
    std::ostringstream stream = FixedStream(CsvPrecision());
    for (std::size_t i : provider.GetIndicesIn(xInterval))
        stream << provider.GetX(i) << ", " << provider.GetY(i) << '\n';
    WriteWhole(path, stream.str());
}

void SaveProviderSpectrum(const VDataProvider& provider, const std::wstring& path, const VInterval& xInterval)
{
    std::vector<std::pair<double, double>> series;
    for (std::size_t i : provider.GetIndicesIn(xInterval))
        series.emplace_back(provider.GetX(i), provider.GetY(i));
    const std::vector<std::pair<double, double>> spectrum = CalcAmplitudeSpectrum(std::move(series));
    std::ostringstream stream = FixedStream(6);
    stream << "w[1/m], A[mm]\n";
    // Entry 0 of the spectrum is left out. Starting at 1 also makes the loop do nothing for an
    // empty result.
    for (std::size_t k = 1; k < spectrum.size(); ++k)
        stream << spectrum[k].first << ", " << spectrum[k].second << '\n';
    WriteWhole(path, stream.str());
}

// Works in one pass without storing the points: the sum, extremes, variance and regression are all
// updated per point.
void SaveProviderStatistics(const VDataProvider& provider, const std::wstring& path, const VInterval& xInterval)
{
    std::size_t count = 0;
    double minimum = 0;
    double maximum = 0;
    double sum = 0;
    double mean = 0;
    double variance = 0;
    VLeastSquaresWindow regression;
    for (std::size_t i : provider.GetIndicesIn(xInterval))
    {
        const double x = provider.GetX(i);
        const double y = provider.GetY(i);
        ++count;
        sum += y;
        const double c = static_cast<double>(count);
        if (count == 1)
        {
            minimum = maximum = mean = y;
        }
        else
        {
            minimum = std::min(minimum, y);
            maximum = std::max(maximum, y);
            mean = sum / c;
            // Updates the population variance from the previous one, using the mean that already
            // includes y, so the mean must be set first. For y = 1, 3, 5 the variance goes 0, then
            // 0 + 1 / 1 = 1, then 1 * 2 / 3 + 4 / 2 = 2.67. The first point is handled apart
            // because c - 1 would be a zero divisor.
            variance = variance * (c - 1) / c + (y - mean) * (y - mean) / (c - 1);
        }
        regression.PutXY(x, y);
    }
    std::ostringstream stream = FixedStream(CsvPrecision());
    stream << WStringToCp1251(L"размер, мин., макс., ср., СКО, k") << '\n' << count;
    // Without points there are no extremes and no line to take a slope from, so only the count is
    // written.
    if (count != 0)
        stream << ", " << minimum << ", " << maximum << ", " << mean << ", " << std::sqrt(variance) << ", "
               << regression.GetLine().GetSlope() + 0.0; // no "-0.000" for a flat line
    stream << '\n';
    WriteWhole(path, stream.str());
}
