#include "calclib/lirs/lirstelmrows.h"

#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"

#include <cmath>

std::wstring DirectionWayCells(const VDataSet& dataSet)
{
    return VLIRS_CSV::Cell(dataSet.GetDirCode()) + L";" + VLIRS_CSV::Cell(dataSet.GetWayCode()) + L";";
}

std::wstring ThreadText(int side)
{
    return side == -1 ? L"Левая" : L"Правая";
}

std::wstring FixedText(double value, int decimals)
{
    const std::string text = ClassicFixedText(value, decimals);
    return std::wstring(text.begin(), text.end());
}

std::int16_t WholeMetre(float metre)
{
    return static_cast<std::int16_t>(std::lround(metre));
}
