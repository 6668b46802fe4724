#include "calclib/lirs/lirstelmrows.h"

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

std::int16_t WholeMetre(float metre)
{
    return static_cast<std::int16_t>(std::lround(metre));
}
