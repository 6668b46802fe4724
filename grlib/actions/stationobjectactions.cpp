/*
 * Ties the current operator mark to a point of a station object, or removes its ties, through two
 * actions over the same marks provider. Both take the mark's row id from the flags of the
 * provider's current record and run their statements in the transaction they were given, without
 * committing it. Attaching has a fixed order: query the free points, let the user pick one, look
 * the point up again, then insert. Detaching is a single delete by mark id. A failed check on the
 * way throws before the insert or delete is sent.
 */
#include "grlib/actions/stationobjectactions.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiselectitemdialog.h"
#include "dblib/connection/database.h"
#include "dblib/statements/columnvalues.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <cstdint>
#include <locale>
#include <vector>

namespace
{

// The free points of the way: no mark of the current mark's trip is attached to them.
const char* const FREE_POINTS_QUERY =
    "select pt.ID, t.STYPE || ' - ' || o.NAME from STW_POINT_TO_OBJECT pt"
    " join STW_WAY w on w.ID = pt.STW_WAY_ID"
    " join STW_PARK p on p.ID = w.STW_PARK_ID"
    " join ADM_STATION s on s.ID = p.ADM_STATION_ID"
    " join ENU_POINT_OBJECT_TYPE t on t.ID = pt.ENU_POINT_OBJECT_TYPE_ID"
    " join STW_OBJECT o on o.ID = pt.STW_OBJECT_ID"
    " where w.CODE = ? and p.NAME = ? and s.CODE = ?"
    " and not exists (select 1 from STW_OPMARK_TO_POINT mp"
    " join STW_OPMARK m on m.ID = mp.STW_OPMARK_ID"
    " join STW_OPMARK current_mark on current_mark.STW_TRAIL_ID = m.STW_TRAIL_ID"
    " where current_mark.ID = ? and mp.STW_POINT_TO_OBJECT_ID = pt.ID)"
    " order by w.CODE, pt.ID";
// Run a second time just before the insert, because the list may have stood open long enough for
// its rows to become outdated.
const char* const POINT_EXISTS_QUERY = "select ID from STW_POINT_TO_OBJECT where ID = ?";
const char* const ATTACH_STATEMENT =
    "insert into STW_OPMARK_TO_POINT (STW_OPMARK_ID, STW_POINT_TO_OBJECT_ID) values (?, ?)";
const char* const DETACH_STATEMENT = "delete from STW_OPMARK_TO_POINT where STW_OPMARK_ID = ?";

const wchar_t* const POINT_GONE = L"Объект привязки удален из базы данных, пока открывался список. Метка не привязана.";

// An index at or past the count means there is no current mark, which also covers an empty
// provider: index 0 is not below count 0.
bool HasCurrentMark(const VDataProvider& marks)
{
    return marks.IsActive() && marks.GetCurrentIndex() < marks.GetCount();
}

// The id of the stw_opmark row of the current mark: the upper half of its flags.
std::int64_t CurrentMarkId(const VDataProvider& marks)
{
    // IsEnabled makes the same comparison, but Execute does not call it, so the index is checked
    // again before the flags are read.
    const std::size_t i = marks.GetCurrentIndex();
    if (i >= marks.GetCount())
        throw OUT_OF_BOUNDS_ERROR;
    // The shift drops the lower 32 bits: flags of 0x0000000700000003 give id 7.
    return static_cast<std::int64_t>(marks.GetFlags(i) >> 32);
}

} // namespace

VAttachStationObject::VAttachStationObject(const std::shared_ptr<VDataProvider>& marks,
                                           const std::shared_ptr<VIBDatabase>& database,
                                           const std::shared_ptr<VIBTransaction>& transaction,
                                           const std::shared_ptr<VAUISelectItemDialog>& dialog,
                                           const std::wstring& stationCode, const std::wstring& parkName,
                                           const std::wstring& wayCode, const std::wstring& name)
    : marks(marks), database(database), transaction(transaction), dialog(dialog), stationCode(stationCode),
      parkName(parkName), wayCode(wayCode)
{
    // Only the marks are required here, since IsEnabled dereferences them. An empty database,
    // transaction or dialog is accepted and reported by Execute.
    if (!marks)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VAttachStationObject::IsEnabled() const
{
    return HasCurrentMark(*marks);
}

void VAttachStationObject::Execute()
{
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
    // Read once, before the dialog opens, so that the insert uses the mark the list was built for
    // even if the current mark has changed by then.
    const std::int64_t markId = CurrentMarkId(*marks);
    VIBDataHandlerParameter points;
    // The values fill the question marks in the order they stand in the query: way, park, station,
    // then the mark whose trip rules points out.
    database->ExecuteQueryWithParams(*transaction, FREE_POINTS_QUERY,
                                     {VIBField::FromText(wayCode), VIBField::FromText(parkName),
                                      VIBField::FromText(stationCode), VIBField::FromInt64(markId)},
                                     points);
    if (!dialog)
        throw NULL_POINTER_ERROR;
    std::vector<std::wstring> labels;
    // Labels are pushed in row order, so place n in the list is row n of the result, with the
    // label in column 1 and the id in column 0.
    for (std::size_t row = 0; row < points.GetRowCount(); ++row)
        labels.push_back(points.GetValue(row, 1).ToString(std::locale::classic()));
    dialog->SetItems(labels);
    // Show stands first in the test, so an empty list is still shown and then ends here whatever
    // the user answers, before an index is needed.
    if (!dialog->Show(L"Выбор объекта привязки", L"Путь - Объект - Номер") || labels.empty())
        return;
    const std::int64_t index = dialog->GetSelectionIndex();
    // The index goes on to select both the id and the label, so it must lie within the rows; a
    // negative one such as -1 is refused before the cast to an unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= points.GetRowCount())
        throw OUT_OF_BOUNDS_ERROR;
    const std::int64_t pointId = points.GetValue(static_cast<std::size_t>(index), 0).GetInt64();

    std::vector<std::wstring> still;
    // One row comes back if the point is still there, none if it was deleted; the label in the
    // exception tells the user which point is gone.
    QueryColumnValues(*database, *transaction, POINT_EXISTS_QUERY, {VIBField::FromInt64(pointId)}, still);
    if (still.empty())
        throw VSimpleException(POINT_GONE, labels[static_cast<std::size_t>(index)], V_SOURCE);
    database->ExecuteImmediateWithParams(*transaction, ATTACH_STATEMENT,
                                         {VIBField::FromInt64(markId), VIBField::FromInt64(pointId)});
}

VDetachStationObject::VDetachStationObject(const std::shared_ptr<VDataProvider>& marks,
                                           const std::shared_ptr<VIBDatabase>& database,
                                           const std::shared_ptr<VIBTransaction>& transaction,
                                           const std::wstring& stationCode, const std::wstring& parkName,
                                           const std::wstring& name)
    : marks(marks), database(database), transaction(transaction), stationCode(stationCode), parkName(parkName)
{
    if (!marks)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VDetachStationObject::IsEnabled() const
{
    return HasCurrentMark(*marks);
}

void VDetachStationObject::Execute()
{
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
    // The id is worked out before the statement is sent, so an index out of range throws and
    // nothing is deleted.
    database->ExecuteImmediateWithParams(*transaction, DETACH_STATEMENT, {VIBField::FromInt64(CurrentMarkId(*marks))});
}
