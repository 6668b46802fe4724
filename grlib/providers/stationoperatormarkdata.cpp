/*
 * Shows the operator marks of one trip and writes the user's edits of them to the database. Reads
 * come from the rows held since the last Refresh, while an edit goes straight to STW_OPMARK and is
 * followed by a Refresh, so the held rows match the table as the transaction sees it. The rows are
 * sorted by coordinate, which means that an index is valid only until the next edit or Refresh.
 * Moving and deleting then run the change action, which therefore finds the new rows in place.
 */
#include "grlib/providers/stationoperatormarkdata.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "grlib/actions/action.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/queryrows.h"
#include "grlib/providers/stationqueries.h"
#include "grlib/providers/tripprofile.h"

#include <boost/algorithm/string/replace.hpp>

#include <cfloat>
#include <charconv>

namespace
{

constexpr std::size_t MARK_ID = 0;
constexpr std::size_t MARK_TYPE = 1;
constexpr std::size_t MARK_X = 2;
constexpr std::size_t MARK_Y = 3;
constexpr std::size_t MARK_NAME = 4;
// This is the type's number, not its id; InsertItem repeats the same 100 inside its SQL text, so
// the two must change together.
constexpr std::int64_t USER_MARK_TYPE = 100;

// The id of a decimal text; nothing for any other text.
std::optional<std::int64_t> ParseTrailId(const std::wstring& text)
{
    const std::string narrow = WStringToUtf8(text);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), id);
    // The number must take up the whole text: "12a" stops before the "a" and is refused, as are
    // "NULL", a leading space and a value beyond 64 bits.
    if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size())
        return std::nullopt;
    return id;
}

} // namespace

VStationOperatorMarkData::VStationOperatorMarkData(std::shared_ptr<VIBDatabase> database,
                                                   std::shared_ptr<VIBTransaction> transaction,
                                                   boost::shared_ptr<VDataSet> dataSet, const std::wstring& trailId)
    : dataSet(RequireDataSet(dataSet)), database(std::move(database)), transaction(std::move(transaction)),
      trailId(ParseTrailId(trailId))
{
    this->dataSet->Load(PROFILE);
    Refresh();
}

void VStationOperatorMarkData::Refresh()
{
    // Without an id the condition becomes STW_TRAIL_ID=NULL, which is never true in SQL, so the
    // result is empty and no error is raised.
    std::wstring sql = STATION_OPERATOR_MARKS_QUERY;
    // Only a number stands for the trail: no text from outside enters the statement.
    boost::algorithm::ireplace_all(sql, L"%TRAIL_ID%", trailId ? std::to_wstring(*trailId) : L"NULL");
    RunRowsQuery(*database, *transaction, sql, result);
}

std::size_t VStationOperatorMarkData::GetCount() const
{
    return result.GetRowCount();
}

double VStationOperatorMarkData::GetX(std::size_t i) const
{
    return CellDouble(result, i, MARK_X);
}

double VStationOperatorMarkData::GetY(std::size_t i) const
{
    // The second value is the query's constant 0, used when the profile has no value to give at
    // this coordinate.
    return FindProfileAt(*dataSet, GetX(i)).value_or(CellDouble(result, i, MARK_Y));
}

std::uint64_t VStationOperatorMarkData::GetFlags(std::size_t i) const
{
    return CellFlags(result, i, MARK_ID, MARK_TYPE);
}

std::wstring VStationOperatorMarkData::GetLabel(std::size_t i) const
{
    return CellText(result, i, MARK_NAME);
}

double VStationOperatorMarkData::GetMinY() const
{
    return DBL_MAX;
}

double VStationOperatorMarkData::GetMaxY() const
{
    return -DBL_MAX;
}

double VStationOperatorMarkData::GetMinX() const
{
    return 0;
}

double VStationOperatorMarkData::GetMaxX() const
{
    return 0;
}

bool VStationOperatorMarkData::IsEditable(std::size_t i) const
{
    // The mask drops the mark id from the high half: id 7 with type 100 gives the flags
    // 30064771172, whose low 32 bits are 100.
    return (GetFlags(i) & 0xFFFFFFFFu) == USER_MARK_TYPE;
}

void VStationOperatorMarkData::UpdateItem(std::size_t i, double x, double)
{
    if (!IsEditable(i))
        return;
    // Bound as a double: a text of six significant digits would move the mark off its frame.
    database->ExecuteWithParams(*transaction, "update STW_OPMARK set ABSCOORD=? where id=?",
                                {VIBField::FromDouble(x), VIBField::FromInt64(GetMarkId(i))});
    // The mark may change its place here: with marks at 100, 200 and 300, moving index 0 to 250
    // makes it index 1. GetMarkId(i) therefore has to be read before this call.
    Refresh();
    RunChangeAction();
}

void VStationOperatorMarkData::InsertItem(double x, double, double, double, const std::wstring&, int)
{
    // The trip's id is a required column value here, so a trip without one is refused before any
    // statement runs.
    if (!trailId)
        throw VSimpleException(L"Запись о файле отсутствует в базе", dataSet->GetFileName().GetName(), V_SOURCE);
    database->ExecuteWithParams(*transaction,
                                "insert into STW_OPMARK (ENU_OPMARK_TYPE_ID, STW_TRAIL_ID, ABSCOORD, HEIGHT) values "
                                "((select id from enu_opmark_type where number=100), ?, ?, 0)",
                                {VIBField::FromInt64(*trailId), VIBField::FromDouble(x)});
    Refresh();
}

void VStationOperatorMarkData::DeleteItem(std::size_t i)
{
    if (!IsEditable(i))
        return;
    database->ExecuteWithParams(*transaction, "delete from STW_OPMARK where id=?",
                                {VIBField::FromInt64(GetMarkId(i))});
    Refresh();
    RunChangeAction();
}

// The id column itself, not the high half of the flags, which would cut ids beyond 32 bits.
std::int64_t VStationOperatorMarkData::GetMarkId(std::size_t i) const
{
    return CellInt64(result, i, MARK_ID);
}

void VStationOperatorMarkData::RunChangeAction() const
{
    // The action is optional; an unset or disabled one is skipped without an error, and the edit
    // stands either way.
    const std::shared_ptr<VAction>& action = GetChangeAction();
    if (action && action->IsEnabled())
        action->Execute();
}
