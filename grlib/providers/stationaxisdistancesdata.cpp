/*
 * Answers chart queries about axis distances from a result table that Refresh fills, so the
 * getters never touch the database. The constructor resolves the trip once into trailReference,
 * loads the frame coordinates and then calls Refresh, which needs that reference. The subtraction
 * and the rounding are done by the SQL statement; this code picks the precision and hands the
 * label column through as text.
 */
#include "grlib/providers/stationaxisdistancesdata.h"

#include "baselib/core/singleton.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/queryrows.h"
#include "grlib/providers/stationqueries.h"
#include "grlib/providers/tripprofile.h"
#include "grlib/providers/windowrows.h"
#include "grlib/queries/namedquery.h"

#include <boost/algorithm/string/replace.hpp>

namespace
{

constexpr std::size_t AXIS_X = 0;
// Column 1 of the query is the constant 0 that GetY answers by itself, so the label sits at index
// 2.
constexpr std::size_t AXIS_DISTANCE = 2;

} // namespace

VStationAxisDistancesData::VStationAxisDistancesData(std::shared_ptr<VIBDatabase> database,
                                                     std::shared_ptr<VIBTransaction> transaction,
                                                     boost::shared_ptr<VDataSet> dataSet)
    : dataSet(RequireDataSet(dataSet)), database(std::move(database)), transaction(std::move(transaction))
{
    // The members are used through this-> because the constructor's parameters of the same names
    // have been moved from and are empty by now.
    trailReference =
        FindTrailIdText(*this->database, *this->transaction, this->dataSet->GetFileName().GetName(), true);
    // The X bounds are those of the frames; the profile is not needed.
    this->dataSet->Load(ABS_COORD);
    Refresh();
}

void VStationAxisDistancesData::Refresh()
{
    std::wstring sql = STATION_AXIS_DISTANCES_QUERY;
    // The option is read on every refresh, so a change of it shows only after the next Refresh.
    // Any value other than "Нет" gives two decimals: a distance of -49.6 m reads "-50" with "6,0"
    // and "-49.60" with "6,2".
    const bool whole = VSingleton<VCalcOptions>::Instance().GetOption(L"PRECISE_DISTANCES").GetValue() == L"Нет";
    boost::algorithm::ireplace_all(sql, L"%TRAIL_ID%", trailReference);
    boost::algorithm::ireplace_all(sql, L"%PRECISION%", whole ? L"6,0" : L"6,2");
    RunRowsQuery(*database, *transaction, sql, result);
}

std::size_t VStationAxisDistancesData::GetCount() const
{
    return result.GetRowCount();
}

double VStationAxisDistancesData::GetX(std::size_t i) const
{
    return CellDouble(result, i, AXIS_X);
}

double VStationAxisDistancesData::GetY(std::size_t i) const
{
    static_cast<void>(result.GetValue(i, AXIS_X));
    return 0;
}

std::wstring VStationAxisDistancesData::GetLabel(std::size_t i) const
{
    return CellText(result, i, AXIS_DISTANCE);
}

std::wstring VStationAxisDistancesData::GetLabelX(std::size_t i) const
{
    return CellText(result, i, AXIS_DISTANCE);
}

double VStationAxisDistancesData::GetMinY() const
{
    return 0;
}

double VStationAxisDistancesData::GetMaxY() const
{
    return 0;
}

double VStationAxisDistancesData::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VStationAxisDistancesData::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

std::vector<std::size_t> VStationAxisDistancesData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    return FindRowsInWindow(*this, xMin, xMax, false);
}
