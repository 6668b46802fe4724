/*
 * Turns the per-kilometre statistics records held by the data set into bars, choosing one mean or
 * deviation by parameter code and selector. The constructor loads the records and scans them once
 * through GetY for the Y bounds. Counts, positions and values are read from the data set at each
 * call, while the Y bounds stay as the constructor found them.
 */
#include "grlib/providers/statisticsdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/statistics.h"
#include "grlib/providers/framedata.h"

#include <algorithm>

VStatisticsData::VStatisticsData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, int selector)
    : dataSet(RequireDataSet(dataSet)), code(code), selector(selector)
{
    // The load must come before the scan, because GetCount and GetY read the loaded records.
    dataSet->Load(STATISTICS);
    for (std::size_t i = 0; i < GetCount(); ++i)
    {
        // The bounds start inverted, so the first record replaces both: values 2, 5, 3 give 2 and
        // 5, and 0 is not taken in.
        minY = std::min(minY, GetY(i));
        maxY = std::max(maxY, GetY(i));
    }
}

const VStatData& VStatisticsData::GetRecord(std::size_t i) const
{
    return dataSet->GetStatistics().GetKilometres().GetItem(i);
}

std::size_t VStatisticsData::GetCount() const
{
    return dataSet->GetStatistics().GetKilometres().GetCount();
}

double VStatisticsData::GetX(std::size_t i) const
{
    return GetRecord(i).start;
}

double VStatisticsData::GetY(std::size_t i) const
{
    const VStatData& record = GetRecord(i);
    const VStatMeanSd* pair = nullptr;
    switch (code)
    {
    case PIT_LEFT: pair = &record.pitLeft; break;
    case PIT_RIGHT: pair = &record.pitRight; break;
    case RICH_LEFT: pair = &record.alignmentLeft; break;
    case RICH_RIGHT: pair = &record.alignmentRight; break;
    case PPR_NAK_LEFT: pair = &record.tiltLeft; break;
    case PPR_NAK_RIGHT: pair = &record.tiltRight; break;
    case PPR_POD_LEFT: pair = &record.underslopeLeft; break;
    case PPR_POD_RIGHT: pair = &record.underslopeRight; break;
    // Returning here keeps the null pair from being dereferenced below.
    default: return 0;
    }
    return selector == 1 ? pair->mean : pair->sd;
}

double VStatisticsData::GetSizeX(std::size_t i) const
{
    return GetRecord(i).end - GetRecord(i).start;
}

double VStatisticsData::GetMinY() const
{
    return minY;
}

double VStatisticsData::GetMaxY() const
{
    return maxY;
}

double VStatisticsData::GetMinX() const
{
    return GetCount() == 0 ? 0 : GetRecord(0).start;
}

double VStatisticsData::GetMaxX() const
{
    const std::size_t n = GetCount();
    // Takes the last record as the furthest one, which relies on the records ascending in X.
    return n == 0 ? 0 : GetRecord(n - 1).end;
}
