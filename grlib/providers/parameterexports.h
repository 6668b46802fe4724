#pragma once

#include "baselib/math/interval.h"

#include <string>

class VDataProvider;

// The exports of a per-frame provider over the points whose X lies in the interval (its inclusive
// flags honoured). Numbers are written in fixed notation with a point, whatever the locale, with
// the CSV_PRECISION debug option's decimals unless said otherwise. Each file is written whole or
// not at all, over the file that was there; a file that cannot be written throws VSimpleException
// "Не удалось открыть файл для записи" with the path, and whatever was there stays.

// "x, y" lines, no header.
void SaveProviderCsv(const VDataProvider& provider, const std::wstring& path, const VInterval& xInterval);
// The header "w[1/m], A[mm]" and "w, A" lines (6 decimals) of the amplitude spectrum of the Y
// values from the first frequency on; fewer than two points, or a span of no length, are refused
// with the spectrum routine's error and no file is written.
void SaveProviderSpectrum(const VDataProvider& provider, const std::wstring& path, const VInterval& xInterval);
// The header "размер, мин., макс., ср., СКО, k" in CP1251 and one line: count, minimum, maximum,
// mean, standard deviation (of the population) and the slope of the least-squares line through
// the points. An interval without points writes the header and the count 0 alone.
void SaveProviderStatistics(const VDataProvider& provider, const std::wstring& path, const VInterval& xInterval);
