#pragma once

// The surveyed reference points of the track plan fit: a text file of ";"-separated lines, of
// which only those with exactly six fields hold a point, x and y in its first two fields (metres,
// the frame of the computed rail coordinates); the other four are not read. A line ends at its
// line feed; a carriage return before it belongs to the sixth field.

#include "baselib/math/planepoint.h"

#include <string>
#include <string_view>
#include <vector>

// The points of the text in line order. A field is read as a "C" number, the whole field and
// nothing else ("nan" and "inf" are numbers, "+" may lead); a six-field line whose first or second
// field is not one throws VSimpleException "Строка <n> файла эталонных точек: координаты не
// являются числами" with the line as the details.
std::vector<VPlanePoint> ParseReferencePoints(std::string_view text);

// The points of the file; a file that cannot be read throws VSimpleException "Не удалось
// прочитать файл эталонных точек" with the path.
std::vector<VPlanePoint> ReadReferencePoints(const std::wstring& path);
