/*
 * Runs one catalogue query for the objects on the trip's way and answers each point from the row
 * of the same index. Way, date and coordinate bounds are fixed when the constructor builds the
 * query text, so Refresh picks up changed catalogue rows but not changed trip coordinates. Y is
 * not part of the result: it is looked up in the trip's profile at each call, which is why the
 * provider keeps the data set.
 */
#include "grlib/providers/mainwayobjectdata.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/objectscsv.h"
#include "grlib/providers/windowrows.h"
#include "grlib/providers/tripprofile.h"
#include "grlib/queries/namedquery.h"

#include <locale>
#include <utility>

namespace {

// Positions in the query's select list. If that list changes, these must follow, and so must
// SaveObjectsCsv, which reads columns 4, 5 and 6 by number.
constexpr std::size_t X_COLUMN = 0;
constexpr std::size_t LABEL_COLUMN = 4;
constexpr std::size_t TYPE_COLUMN = 5;
constexpr std::size_t SIDE_COLUMN = 6;
constexpr std::size_t SIZE_X_COLUMN = 7;

} // namespace

VMainWayObjectData::VMainWayObjectData(std::shared_ptr<VIBDatabase> database,
                                       std::shared_ptr<VIBTransaction> transaction,
                                       boost::shared_ptr<VDataSet> dataSet)
    : dataSet(RequireDataSet(dataSet)), database(std::move(database)), transaction(std::move(transaction))
{
    // The database and transaction parameters were moved from above and are empty now, so the
    // checks and the calls below must reach the members through this.
    if (!this->database || !this->transaction)
        throw NULL_POINTER_ERROR;
    VNamedQueryValues values;
    values.wayId = FindWayIdText(*this->database, *this->transaction, this->dataSet->GetDirCode(),
                                 this->dataSet->GetWayCode());
    values.date = this->dataSet->GetHeader().GetTripDate();
    // Loaded before the query is built, since the first and last coordinates become its bounds.
    this->dataSet->Load(ABS_COORD);
    // Without frames both bounds stay 0, and nothing lies strictly between them.
    const VTemplateParameter<double>& coordinates = this->dataSet->GetAbsCoord();
    if (coordinates.GetCount() != 0)
    {
        values.startAbs = coordinates.GetItem(0);
        values.endAbs = coordinates.GetItem(coordinates.GetCount() - 1);
    }
    query = BuildNamedQueries(L"PROFILE_OBJECTS", values).front();
    this->dataSet->Load(PROFILE);
    Refresh();
}

void VMainWayObjectData::Refresh()
{
    // The select fills a local result, and the member is replaced only after it succeeds; an
    // exception therefore leaves the former rows in place.
    VIBDataHandlerParameter rows;
    database->ExecuteSelectW(*transaction, query, rows);
    result = std::move(rows);
}

std::size_t VMainWayObjectData::GetCount() const
{
    return result.GetRowCount();
}

double VMainWayObjectData::GetX(std::size_t i) const
{
    return result.GetValue(i, X_COLUMN).GetDouble();
}

double VMainWayObjectData::GetY(std::size_t i) const
{
    return FindProfileAt(*dataSet, GetX(i)).value_or(0);
}

double VMainWayObjectData::GetSizeX(std::size_t i) const
{
    return result.GetValue(i, SIZE_X_COLUMN).GetDouble();
}

std::uint64_t VMainWayObjectData::GetFlags(std::size_t i) const
{
    const auto side = static_cast<std::uint64_t>(result.GetValue(i, SIDE_COLUMN).GetInt64());
    const auto type = static_cast<std::uint64_t>(result.GetValue(i, TYPE_COLUMN).GetInt64());
    // The mask keeps the sign bits of a negative type out of the side's half. Side 2 with type 5
    // gives 0x200000005; type -1 fills only the low 32 bits.
    return (side << 32) | (type & 0xFFFFFFFFu);
}

std::wstring VMainWayObjectData::GetLabel(std::size_t i) const
{
    return result.GetValue(i, LABEL_COLUMN).ToString(std::locale::classic());
}

double VMainWayObjectData::GetMinY() const
{
    return GetProfileMin(*dataSet);
}

double VMainWayObjectData::GetMaxY() const
{
    return GetProfileMax(*dataSet);
}

std::vector<std::size_t> VMainWayObjectData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    return FindRowsInWindow(*this, xMin, xMax, false);
}

void VMainWayObjectData::SaveCSV(const std::wstring& path, const VInterval& xInterval)
{
    // The rows go along with the provider because the writer takes type, side and label from their
    // columns.
    SaveObjectsCsv(*this, result, dataSet->GetAprinfo(), path, xInterval);
}
