/*
 * Guards the processing functions against bad input: each check either returns normally or throws
 * a runtime error, so a calculation can run its checks first and then compute without testing
 * again. The parameter checks build on each other, from loaded state to equal frame counts, with
 * the coordinate added by the longer overload. The number checks hand their argument back, so a
 * call can stand inside an expression. DataSpan is the exception: it reports a parameter of zeros
 * as an empty optional, not as an error.
 */
#include "calclib/processing/processingchecks.h"

#include "baselib/core/exception.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

template <class T>
void CheckProtoLoaded(const VParameterProto<T>& parameter)
{
    if (!parameter.IsLoaded())
        throw RUNTIME_ERROR("Не удалось выполнить расчет параметра. Исходные данные не загружены.");
}

} // namespace

void CheckLoaded(const VParameterProto<float>& parameter)
{
    CheckProtoLoaded(parameter);
}

void CheckLoaded(const VParameterProto<double>& parameter)
{
    CheckProtoLoaded(parameter);
}

void CheckSameSize(std::size_t sourceCount, std::size_t resultCount)
{
    if (sourceCount != resultCount)
        throw RUNTIME_ERROR("Не удалось выполнить расчет параметра. Не совпадают размеры входного и выходного массивов.");
}

void CheckSourceAndResult(const VParameter& source, const VParameter& result)
{
    CheckLoaded(source);
    CheckSameSize(source.GetCount(), result.GetCount());
}

void CheckSourceAndResult(const VParameter& source, const VParameter& result, const VCoordinateParameter& coordinate)
{
    CheckSourceAndResult(source, result);
    // Source and result already agree here, so comparing the coordinate with the source alone ties
    // all three counts together.
    CheckLoaded(coordinate);
    CheckSameSize(source.GetCount(), coordinate.GetCount());
}

std::optional<std::pair<std::size_t, std::size_t>> DataSpan(const VParameter& parameter)
{
    const std::int64_t first = parameter.GetFirstNonZero();
    if (first < 0)
        return std::nullopt;
    return std::make_pair(static_cast<std::size_t>(first), static_cast<std::size_t>(parameter.GetLastNonZero()));
}

double CheckFinite(const char* function, int argument, double value)
{
    if (!std::isfinite(value))
        throw RUNTIME_ERROR(
            (boost::format("Функция %1%: аргумент %2% не является конечным числом") % function % argument).str());
    return value;
}

double CheckPositiveLength(const char* function, int argument, double value)
{
    // Must come before the sign test: NaN <= 0 is false, so NaN would otherwise pass as a length.
    CheckFinite(function, argument, value);
    if (value <= 0)
        throw RUNTIME_ERROR((boost::format("Функция %1%: длина окна (аргумент %2%) должна быть положительной") %
                             function % argument)
                                .str());
    return value;
}

std::int64_t CheckedIntegerPart(const char* function, int argument, double value, std::int64_t low,
                                std::int64_t high)
{
    CheckFinite(function, argument, value);
    // Truncation comes before the range test, so for [0, 65535] both -0.5 (whole part 0) and
    // 65535.7 (whole part 65535) are accepted, while -1 and 65536 throw.
    const double whole = std::trunc(value);
    // Compared as doubles first, so that no value out of range is ever cast.
    if (whole < static_cast<double>(low) || whole > static_cast<double>(high))
        throw RUNTIME_ERROR((boost::format("Функция %1%: аргумент %2% вне допустимого диапазона [%3%, %4%]") %
                             function % argument % low % high)
                                .str());
    return static_cast<std::int64_t>(whole);
}
