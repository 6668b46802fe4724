/*
 * Runs a SELECT and serves its rows as chart points from memory. The constructor and Refresh both
 * go through Load, which fetches the result, converts it by column name into a separate list and
 * puts rows and extent in place at the end. The getters never query the database, so they answer
 * from the last successful Load, and the row getters raise std::out_of_range for an index beyond
 * the rows.
 */
#include "grlib/providers/querydata.h"

#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <locale>
#include <utility>

namespace
{

// The cells of one column of a result, or of none when the result lacks it.
class VColumn
{
public:
    // Presence is looked up once, so the cell readers can answer 0 or an empty text for a missing
    // column without asking the result for it.
    VColumn(const VIBDataHandlerParameter& result, const wchar_t* name)
        : result(result), name(name), present(result.HasColumn(name))
    {
    }

    double Double(std::size_t row) const { return present ? result.GetValueByName(row, name).GetDouble() : 0; }
    std::int64_t Int64(std::size_t row) const { return present ? result.GetValueByName(row, name).GetInt64() : 0; }
    std::wstring Text(std::size_t row) const
    {
        // The classic locale keeps the text of a number independent of the regional settings.
        return present ? result.GetValueByName(row, name).ToString(std::locale::classic()) : std::wstring();
    }

private:
    // Only a reference, so the result must outlive the column; in Load it is declared before them
    // all.
    const VIBDataHandlerParameter& result;
    std::wstring name;
    bool present;
};

} // namespace

VQueryData::VQueryData(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                       const std::wstring& query, std::vector<VIBField> parameters, VRun run)
    : database(std::move(database)), transaction(std::move(transaction)), query(query),
      parameters(std::move(parameters)), run(run)
{
    // The parameters of the same names have been moved from, so the members are the ones to test.
    if (!this->database || !this->transaction)
        throw NULL_POINTER_ERROR;
    Load();
}

void VQueryData::Refresh()
{
    Load();
}

void VQueryData::Load()
{
    VIBDataHandlerParameter result;
    const std::string sql = WStringToUtf8(query);
    if (run == VRun::InTransaction)
        database->ExecuteSelectWithParams(*transaction, sql, parameters, result);
    else
    {
        // The transaction lives just for this block. The rows are already in the result when it is
        // committed, so the conversion below runs with no transaction of its own open.
        VTransactionGuard reading(*database, VTransactionGuard::VKind::ReadOnlyReadCommitted);
        database->ExecuteSelectWithParams(reading.Get(), sql, parameters, result);
        reading.Commit();
    }
    // Only the number of columns is checked, not their names: two columns with other names pass
    // and give points at 0, 0.
    if (result.GetColumnCount() < 2)
        throw RUNTIME_ERROR((boost::format("Ошибка в запросе: %1%") % WStringToUtf8(query)).str());

    const VColumn x(result, L"x"), y(result, L"y"), sizeX(result, L"size_x"), sizeY(result, L"size_y");
    const VColumn label(result, L"label"), shortLabel(result, L"short_label");
    const VColumn labelX(result, L"label_x"), labelY(result, L"label_y"), flags(result, L"flags");
    // Built aside, so that a cell that fails to convert leaves the previous rows.
    std::vector<VRow> loaded(result.GetRowCount());
    // Each bound starts at the opposite extreme, so the first row replaces all four. Without rows
    // they stay that way, minimum above maximum.
    double newMinX = DBL_MAX, newMaxX = -DBL_MAX, newMinY = DBL_MAX, newMaxY = -DBL_MAX;
    for (std::size_t i = 0; i < loaded.size(); ++i)
    {
        VRow& row = loaded[i];
        row.x = x.Double(i);
        row.y = y.Double(i);
        row.sizeX = sizeX.Double(i);
        row.sizeY = sizeY.Double(i);
        row.label = label.Text(i);
        row.shortLabel = shortLabel.Text(i);
        row.labelX = labelX.Text(i);
        row.labelY = labelY.Text(i);
        // The bits are kept as they are: -1 becomes a value with all 64 bits set.
        row.flags = static_cast<std::uint64_t>(flags.Int64(i));
        // Both ends of the bar are compared because a size may be negative: x 10 with size -3
        // gives minimum 7 and maximum 10.
        newMinX = std::min({newMinX, row.x, row.x + row.sizeX});
        newMaxX = std::max({newMaxX, row.x, row.x + row.sizeX});
        newMinY = std::min({newMinY, row.y, row.y + row.sizeY});
        newMaxY = std::max({newMaxY, row.y, row.y + row.sizeY});
    }
    // Nothing from here on can throw, so rows and extent change together or not at all.
    rows = std::move(loaded);
    minX = newMinX;
    maxX = newMaxX;
    minY = newMinY;
    maxY = newMaxY;
}

std::size_t VQueryData::GetCount() const
{
    return rows.size();
}

double VQueryData::GetX(std::size_t i) const
{
    return rows.at(i).x;
}

double VQueryData::GetY(std::size_t i) const
{
    return rows.at(i).y;
}

double VQueryData::GetSizeX(std::size_t i) const
{
    return rows.at(i).sizeX;
}

double VQueryData::GetSizeY(std::size_t i) const
{
    return rows.at(i).sizeY;
}

std::uint64_t VQueryData::GetFlags(std::size_t i) const
{
    return rows.at(i).flags;
}

std::wstring VQueryData::GetLabel(std::size_t i) const
{
    return rows.at(i).label;
}

std::wstring VQueryData::GetShortLabel(std::size_t i) const
{
    return rows.at(i).shortLabel;
}

std::wstring VQueryData::GetLabelX(std::size_t i) const
{
    return rows.at(i).labelX;
}

std::wstring VQueryData::GetLabelY(std::size_t i) const
{
    return rows.at(i).labelY;
}

double VQueryData::GetMinY() const
{
    return minY;
}

double VQueryData::GetMaxY() const
{
    return maxY;
}

double VQueryData::GetMinX() const
{
    return minX;
}

double VQueryData::GetMaxX() const
{
    return maxX;
}

std::vector<std::size_t> VQueryData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    // Needed for the last line too, where m - 1 would wrap round with no rows.
    if (rows.empty())
        return {};
    // Compares the start of a row only; its size is not considered. The bisection relies on rows
    // ascending by X.
    const auto below = [](const VRow& row, double value) { return row.x < value; };
    const std::size_t n =
        static_cast<std::size_t>(std::lower_bound(rows.begin(), rows.end(), xMin, below) - rows.begin());
    const std::size_t m =
        static_cast<std::size_t>(std::lower_bound(rows.begin(), rows.end(), xMax, below) - rows.begin());
    // With rows at 0, 10, 20 and 30 and a window from 15 to 25, n is 2 and m is 3, which gives {1,
    // 3}: one row beyond each edge. A window beyond 30 gives {3, 3}.
    return {n > 0 ? n - 1 : 0, m == rows.size() ? m - 1 : m};
}
