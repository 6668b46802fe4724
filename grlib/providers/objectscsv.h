#pragma once

#include "baselib/math/interval.h"

#include <string>

class VAprinfo;
class VDataProvider;
class VIBDataHandlerParameter;

// The objects file of the station-way and main-way object providers: the header
// "Координата, Км, М, Длина, Профиль, Тип, Сторона, Название", then one line per point whose X lies
// in the interval (its inclusive flags honoured), in the provider's order: X (2 decimals), the
// kilometre and metres (2 decimals) of X in the a-priori information, the provider's size X
// (0 decimals), its Y (0 decimals when EXPORT_PROFILE_PRECISION_CM is "Да", else 2), the object
// type and side of result columns 5 and 6 as whole numbers and the text of column 4, quoted when it
// holds a comma, a quote or a line break. Rows are the provider's result, row i for point i.
// Numbers have a point whatever the locale; the file is UTF-8 without a byte-order mark, lines end
// in "\n". The file is written whole or not at all: one that cannot be written throws
// VSimpleException "Не удалось открыть файл для записи" with the path, and whatever was there stays.
void SaveObjectsCsv(const VDataProvider& provider, const VIBDataHandlerParameter& rows, const VAprinfo& aprinfo,
                    const std::wstring& path, const VInterval& xInterval);
