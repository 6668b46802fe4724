/*
 * Builds two status texts from what the database holds. MakeWayHeaderText takes the codes under
 * the cursors of both grids, has the grids' transaction started, and only then lets ReadWayHeader
 * run its query in it. Each row of that query adds one stretch to the header. Nothing is kept
 * between calls, so a text is only as fresh as its last call.
 */
#include "keeper/layout/statustexts.h"

#include "baselib/text/classicformat.h"
#include "dblib/connection/database.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/queryrow.h"
#include "uilib/dbgrid/dbgrid.h"

namespace {

// A period is in force on its first and last day too, as the imports count it.
const char WAY_STRETCHES_QUERY[] =
    "SELECT p.START_KM, p.START_M, p.END_KM, p.END_M FROM GET_WAY_COORD_DATE_PERIOD p "
    "inner join adm_way w on w.ID=p.ADM_WAY_ID inner join ADM_DIRECTION d on d.ID=w.ADM_DIRECTION_ID "
    "where w.CODE=? and d.CODE=? and p.START_DATE <= CURRENT_DATE and CURRENT_DATE <= p.END_DATE";

// Column 0 of the grid's cursor row; false when the grid has none.
bool ReadCursorCode(const VDBGrid& grid, std::wstring& code)
{
    const VDBGridModel& model = grid.GetModel();
    const int row = grid.GetWorkingRow();
    // A cursor of -1 fails by its sign, before the cast could turn it into a huge row number; row
    // 0 of an empty grid fails because 0 >= 0.
    if (row < 0 || static_cast<std::size_t>(row) >= model.GetRowCount() || model.GetColumnCount() == 0)
        return false;
    code = model.GetText(static_cast<std::size_t>(row), 0);
    return true;
}

} // namespace

std::wstring MakeVektonStatusText(VIBDatabase& database)
{
    return (ClassicFormat(L"ВЕКТОН: %1%") % GetMaxVektonVersion(database)).str();
}

std::wstring ReadWayHeader(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& direction,
                           const std::wstring& way)
{
    VIBDataHandlerParameter rows;
    // The values follow the order of the question marks, w.CODE first and then d.CODE, which is
    // the reverse of this function's parameters.
    database.ExecuteQueryWithParams(transaction, WAY_STRETCHES_QUERY,
                                    {VIBField::FromText(way), VIBField::FromText(direction)}, rows);
    // With no stretch in force this is the whole text: direction 10 and way 1 give "Направление 10
    // путь 1 - ".
    std::wstring header = (ClassicFormat(L"Направление %1% путь %2% - ") % direction % way).str();
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const VQueryRow stretch(rows, row);
        header += (ClassicFormat(L"%1% км %2% м : %3% км %4% м ") % stretch.Text(0) % stretch.Text(1) %
                   stretch.Text(2) % stretch.Text(3))
                      .str();
    }
    return header;
}

std::wstring MakeWayHeaderText(VDBGrid& directions, VDBGrid& ways)
{
    VIBDatabase& database = *directions.GetDatabase();
    if (!database.IsConnected())
        return {};
    std::wstring direction;
    std::wstring way;
    if (!ReadCursorCode(directions, direction) || !ReadCursorCode(ways, way))
        return {};
    VIBTransaction& transaction = *directions.GetTransaction();
    StartDBGridReading(database, transaction, directions.HasTransactionFactory());
    return ReadWayHeader(database, transaction, direction, way);
}
