#pragma once

// Checks of the inputs of the processing functions. Each throws the located runtime error
// (RUNTIME_ERROR) with a text that names the function and what is wrong, so that a formula
// reports it as it is.

#include "calclib/parameters/parameter.h"

#include <cstdint>
#include <optional>
#include <utility>

// Throws "Не удалось выполнить расчет параметра. Исходные данные не загружены." unless the
// parameter is loaded.
void CheckLoaded(const VParameterProto<float>& parameter);
void CheckLoaded(const VParameterProto<double>& parameter);
// Throws "Не удалось выполнить расчет параметра. Не совпадают размеры входного и выходного
// массивов." unless the counts agree.
void CheckSameSize(std::size_t sourceCount, std::size_t resultCount);
// The checks of a function of a source and a result: the source is loaded and the result (and
// the coordinate, when given) has its frame count.
void CheckSourceAndResult(const VParameter& source, const VParameter& result);
void CheckSourceAndResult(const VParameter& source, const VParameter& result, const VCoordinateParameter& coordinate);

// The first and last frame of the parameter whose value is not 0; none when every value is 0.
std::optional<std::pair<std::size_t, std::size_t>> DataSpan(const VParameter& parameter);

// A number argument must be finite: "Функция %1%: аргумент %2% не является конечным числом".
double CheckFinite(const char* function, int argument, double value);
// A window length or time span must be finite and positive:
// "Функция %1%: длина окна (аргумент %2%) должна быть положительной".
double CheckPositiveLength(const char* function, int argument, double value);
// The integer part of a finite number that must lie in [low, high]:
// "Функция %1%: аргумент %2% вне допустимого диапазона [%3%, %4%]".
std::int64_t CheckedIntegerPart(const char* function, int argument, double value, std::int64_t low,
                                std::int64_t high);
