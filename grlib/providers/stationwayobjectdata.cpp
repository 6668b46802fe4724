/*
 * Presents the objects along a station way as chart points and exports them as CSV. The
 * constructor checks the side list, finds the trip, loads the profile and calls Refresh, which
 * chooses one of two statements and fills the rows that the getters read. Both statements share
 * one column layout, so the getters need not know which of them ran. Heights come from the data
 * set's profile first and from the row second.
 */
#include "grlib/providers/stationwayobjectdata.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/objectscsv.h"
#include "grlib/providers/queryrows.h"
#include "grlib/providers/stationqueries.h"
#include "grlib/providers/tripprofile.h"
#include "grlib/providers/windowrows.h"
#include "grlib/queries/namedquery.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>

#include <charconv>
#include <cmath>

namespace
{

constexpr std::size_t OBJECT_X = 0;
constexpr std::size_t OBJECT_HEIGHT = 1;
// The statement for all objects puts the constant 0 in this column, so GetSizeX gives lengths only
// with the bounded one.
constexpr std::size_t OBJECT_LENGTH = 2;
constexpr std::size_t OBJECT_NAME = 4;
constexpr std::size_t OBJECT_TYPE = 5;
constexpr std::size_t OBJECT_SIDE = 6;
constexpr std::size_t OBJECT_PICKET = 7;
constexpr std::size_t OBJECT_METRES = 8;

// The side list as it enters the statement: integers separated by commas, nothing else.
std::wstring CheckedSideList(const std::wstring& sideList)
{
    std::vector<std::string> items;
    const std::string narrow = WStringToUtf8(sideList);
    // Adjacent commas are not merged, so "1,,2" produces an empty item and is refused, and so is
    // an empty list, which splits into one empty item.
    boost::algorithm::split(items, narrow, [](char c) { return c == ','; });
    std::wstring checked;
    for (const std::string& item : items)
    {
        std::int64_t side = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), side);
        // The item must be a number to its last character; "1, 2" fails because from_chars does
        // not skip the space.
        if (item.empty() || error != std::errc() || end != item.data() + item.size())
            throw VSimpleException(L"Некорректный список сторон", sideList, V_SOURCE);
        // The list is rebuilt from the parsed numbers and the caller's text is dropped, so "01,2"
        // enters the statement as "1,2".
        checked += (checked.empty() ? L"" : L",") + std::to_wstring(side);
    }
    return checked;
}

} // namespace

VStationWayObjectData::VStationWayObjectData(std::shared_ptr<VIBDatabase> database,
                                             std::shared_ptr<VIBTransaction> transaction,
                                             boost::shared_ptr<VDataSet> dataSet, bool allObjects,
                                             const std::wstring& sideList)
    : dataSet(RequireDataSet(dataSet)), database(std::move(database)), transaction(std::move(transaction)),
      allObjects(allObjects), sideList(CheckedSideList(sideList))
{
    // The side list was already checked among the initializers, so a bad one throws before the
    // database is asked for anything.
    trailReference =
        FindTrailIdText(*this->database, *this->transaction, this->dataSet->GetFileName().GetName(), true);
    this->dataSet->Load(PROFILE);
    Refresh();
}

void VStationWayObjectData::Refresh()
{
    std::wstring sql = allObjects ? STATION_ALL_OBJECTS_QUERY : STATION_BOUNDED_OBJECTS_QUERY;
    boost::algorithm::ireplace_all(sql, L"%TRAIL_ID%", trailReference);
    boost::algorithm::ireplace_all(sql, L"%SIDE_ID%", sideList);
    RunRowsQuery(*database, *transaction, sql, result);
}

std::size_t VStationWayObjectData::GetCount() const
{
    return result.GetRowCount();
}

double VStationWayObjectData::GetX(std::size_t i) const
{
    return CellDouble(result, i, OBJECT_X);
}

double VStationWayObjectData::GetY(std::size_t i) const
{
    // Without a profile value the object falls back to the height stored with its mark, not to 0.
    return FindProfileAt(*dataSet, GetX(i)).value_or(CellDouble(result, i, OBJECT_HEIGHT));
}

double VStationWayObjectData::GetSizeX(std::size_t i) const
{
    return CellDouble(result, i, OBJECT_LENGTH);
}

std::uint64_t VStationWayObjectData::GetFlags(std::size_t i) const
{
    return CellFlags(result, i, OBJECT_SIDE, OBJECT_TYPE);
}

std::wstring VStationWayObjectData::GetLabel(std::size_t i) const
{
    const std::wstring name = CellText(result, i, OBJECT_NAME);
    const double picket = CellDouble(result, i, OBJECT_PICKET);
    const double metres = CellDouble(result, i, OBJECT_METRES);
    // The option is read for each label, so a change of it takes effect without a Refresh.
    if (VSingleton<VCalcOptions>::Instance().GetOption(L"PRECISE_COORDINATES").IsYes())
        return (ClassicFormat(L"%s;%0.0f+%0.2f") % name % picket % metres).str();
    // Halves up, as the picket books count.
    return (ClassicFormat(L"%s;%0.0f+%0.0f") % name % picket % std::floor(metres + 0.5)).str();
}

std::wstring VStationWayObjectData::GetLabelX(std::size_t i) const
{
    // The X label is the object's height, rounded to a whole number, and not its coordinate.
    return (ClassicFormat(L"%0.0f") % GetY(i)).str();
}

double VStationWayObjectData::GetMinY() const
{
    return GetProfileMin(*dataSet);
}

double VStationWayObjectData::GetMaxY() const
{
    return GetProfileMax(*dataSet);
}

double VStationWayObjectData::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VStationWayObjectData::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

std::vector<std::size_t> VStationWayObjectData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    // The window's Y bounds are ignored, so an object above or below the visible part still counts
    // as visible.
    return FindRowsInWindow(*this, xMin, xMax, true);
}

bool VStationWayObjectData::CanSaveCSV() const
{
    return true;
}

void VStationWayObjectData::SaveCSV(const std::wstring& path, const VInterval& xInterval)
{
    // The raw rows go along with the provider itself; they are those of the last Refresh, as no
    // query is run here first.
    SaveObjectsCsv(*this, result, dataSet->GetAprinfo(), path, xInterval);
}
