/*
 * Supplies the cells that several tables share and the walk that thins frames down to one row a
 * metre. ForEachWayMetre turns each frame's coordinate into a kilometre and a metre rounded by
 * WholeMetre, and calls the row writer when that pair changes.
 */
#include "calclib/lirs/lirstelmrows.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"

#include <cmath>
#include <limits>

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

void ForEachWayMetre(VLIRS_Processor& processor, std::size_t frames,
                     const std::function<void(std::size_t frame, const VWayCoord& way, std::int16_t metre)>& row)
{
    VDataSet& dataSet = *processor.dataSet;
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    // The lowest values stand for no metre yet, so that the first frame gets its row.
    std::int32_t lastKm = std::numeric_limits<std::int32_t>::min();
    std::int16_t lastMetre = std::numeric_limits<std::int16_t>::min();
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (processor.sidewaysLoaded && dataSet.GetSideways().IsOnCrossover(i))
            continue;
        const VWayCoord way = aprinfo.GetRealCoord(coordinates.GetItem(i));
        const std::int16_t metre = WholeMetre(way.m);
        // Only the previous row is compared: metres 5, 5, 6, 5 give rows for 5, 6 and 5 again.
        if (way.km == lastKm && metre == lastMetre)
            continue;
        lastKm = way.km;
        lastMetre = metre;
        row(i, way, metre);
    }
}
