/*
 * Places the kilometre posts of a trip on its profile, combining rows read from the database with
 * the frames of the data set. The constructor finds the trip's reference, loads the profile and
 * calls Refresh, which fills the rows that the getters then read by column index. The reference is
 * not looked up again, so Refresh keeps to the trip found at construction.
 */
#include "grlib/providers/stationwaykmdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/queryrows.h"
#include "grlib/providers/stationqueries.h"
#include "grlib/providers/tripprofile.h"
#include "grlib/queries/namedquery.h"

#include <boost/algorithm/string/replace.hpp>

namespace
{

constexpr std::size_t KM_X = 0;
// The query's third column, 0: a post without frames lies at the foot of the chart.
constexpr std::size_t KM_Y = 2;
constexpr std::size_t KM_NAME = 4;
constexpr std::size_t KM_TYPE = 5;
constexpr std::size_t KM_SIDE = 6;

} // namespace

VStationWayKmData::VStationWayKmData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                                     boost::shared_ptr<VDataSet> dataSet)
    : dataSet(RequireDataSet(dataSet)), database(std::move(database)), transaction(std::move(transaction))
{
    trailReference =
        FindTrailIdText(*this->database, *this->transaction, this->dataSet->GetFileName().GetName(), true);
    this->dataSet->Load(PROFILE);
    Refresh();
}

void VStationWayKmData::Refresh()
{
    // A fresh copy of the template is filled on each call, since the replacement overwrites the
    // placeholder.
    std::wstring sql = STATION_WAY_KM_QUERY;
    boost::algorithm::ireplace_all(sql, L"%TRAIL_ID%", trailReference);
    RunRowsQuery(*database, *transaction, sql, result);
}

std::size_t VStationWayKmData::GetCount() const
{
    return result.GetRowCount();
}

double VStationWayKmData::GetX(std::size_t i) const
{
    return CellDouble(result, i, KM_X);
}

double VStationWayKmData::GetY(std::size_t i) const
{
    // The row's own value counts only when the profile has none at the post's coordinate.
    return FindProfileAt(*dataSet, GetX(i)).value_or(CellDouble(result, i, KM_Y));
}

std::uint64_t VStationWayKmData::GetFlags(std::size_t i) const
{
    // Side 1 with type 101 gives 4294967397, that is 1 * 2^32 + 101.
    return CellFlags(result, i, KM_SIDE, KM_TYPE);
}

std::wstring VStationWayKmData::GetLabel(std::size_t i) const
{
    return CellText(result, i, KM_NAME);
}

double VStationWayKmData::GetMinY() const
{
    return GetProfileMin(*dataSet);
}

double VStationWayKmData::GetMaxY() const
{
    return GetProfileMax(*dataSet);
}

double VStationWayKmData::GetMinX() const
{
    return 0;
}

double VStationWayKmData::GetMaxX() const
{
    return 0;
}
