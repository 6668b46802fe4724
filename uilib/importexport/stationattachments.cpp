/*
 * Shows which station objects are bound to the marks of a trip file and edits those bindings.
 * Loading fills mark records from the database; Attach and the detach methods then change the
 * records at once but only queue the matching database change. Apply replays the queue in order
 * inside one transaction, so the records run ahead of the database until it is called.
 * BoundObjectKeys and LoadObjectPoints work together to offer only points whose object and way are
 * not bound yet. The column helpers turn records into display texts, with "-" for an absent value.
 */
#include "uilib/importexport/stationattachments.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/format.hpp>

#include <utility>

namespace
{

// The park id repeats on each row, which spares a second query. Marks at equal coordinates are
// ordered by id, so the list order is stable.
const char MARKS_SQL[] =
    "select w.stw_park_id, m.id, t.stype, m.abscoord from stw_opmark m"
    " inner join enu_opmark_type t on t.id = m.enu_opmark_type_id"
    " inner join stw_trail tr on tr.id = m.stw_trail_id"
    " inner join stw_way w on w.id = tr.stw_way_id"
    " where tr.filename = ? order by m.abscoord, m.id";

// The left join keeps a bound object that has no type: its text becomes empty, but its way code
// and heights still reach the mark. Rows come in order of binding id, which matters because
// AddObject lets later heights replace earlier ones.
const char MARK_POINTS_SQL[] =
    "select coalesce(ot.stype || ' ' || o.name, ''), w.code, p.height, p.height_apr from stw_opmark_to_point b"
    " inner join stw_point_to_object p on p.id = b.stw_point_to_object_id"
    " inner join stw_object o on o.id = p.stw_object_id"
    " left join enu_object_type ot on ot.id = o.enu_object_type_id"
    " inner join stw_way w on w.id = p.stw_way_id"
    " where b.stw_opmark_id = ? order by b.id";

const char OBJECT_POINTS_SQL[] =
    "select p.id, ot.stype || ' ' || o.name, p.km, p.m, p.height, p.height_apr from stw_point_to_object p"
    " inner join stw_object o on o.id = p.stw_object_id"
    " inner join enu_object_type ot on ot.id = o.enu_object_type_id"
    " inner join stw_way w on w.id = p.stw_way_id"
    " where w.code = ? and w.stw_park_id = ?";
// Kept apart from the query because LoadObjectPoints may have to insert a further condition before
// it.
const char OBJECT_POINTS_ORDER[] = " order by p.id";

const char BIND_SQL[] = "insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) values (?, ?)";
const char UNBIND_MARK_SQL[] = "delete from stw_opmark_to_point where stw_opmark_id = ?";
const char UNBIND_TRAIL_SQL[] =
    "delete from stw_opmark_to_point where stw_opmark_id in (select m.id from stw_opmark m"
    " inner join stw_trail t on t.id = m.stw_trail_id where t.filename = ?)";

std::wstring Hundredths(double value)
{
    return Utf8ToWString(ClassicFixedText(value, 2));
}

// Zero stands for "no height" throughout, so a real height of exactly 0 is also shown as "-".
std::wstring HeightText(double value)
{
    return value == 0 ? L"-" : Hundredths(value);
}

std::wstring OrDash(const std::wstring& text)
{
    return text.empty() ? L"-" : text;
}

void ClearObjects(VStationMarkRecord& mark)
{
    mark.objects.clear();
    mark.wayCodes.clear();
    mark.height = 0;
    mark.heightApr = 0;
}

// Used both for loaded rows and for new attachments, so a mark looks the same before and after a
// reload. The last non-zero height wins: 1.20, then 1.35, then 0 leaves 1.35.
void AddObject(VStationMarkRecord& mark, const std::wstring& object, const std::wstring& wayCode, double height,
               double heightApr)
{
    mark.objects.push_back(object);
    if (!mark.wayCodes.empty())
        mark.wayCodes += L";";
    mark.wayCodes += wayCode;
    if (height != 0)
        mark.height = height;
    if (heightApr != 0)
        mark.heightApr = heightApr;
}

} // namespace

// Appends to marks and returns the park id, or 0 when the file has no marks.
std::int64_t LoadStationMarks(VIBDatabase& database, const std::wstring& fileName,
                              std::vector<VStationMarkRecord>& marks)
{
    VTransactionGuard guard(database, true);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(guard.Get(), MARKS_SQL, {VIBField::FromText(fileName)}, rows);
    const std::int64_t parkId = rows.GetRowCount() == 0 ? 0 : CellInt64(rows, 0, 0);
    // Records already in the vector keep their objects; only those added by this call are
    // completed below.
    const std::size_t first = marks.size();
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VStationMarkRecord mark;
        mark.id = CellInt64(rows, row, 1);
        mark.type = CellText(rows, row, 2);
        mark.coordinate = CellDouble(rows, row, 3);
        marks.push_back(std::move(mark));
    }
    for (std::size_t i = first; i < marks.size(); ++i)
    {
        VIBDataHandlerParameter points;
        database.ExecuteQueryWithParams(guard.Get(), MARK_POINTS_SQL, {VIBField::FromInt64(marks[i].id)}, points);
        for (std::size_t row = 0; row < points.GetRowCount(); ++row)
            AddObject(marks[i], CellText(points, row, 0), CellText(points, row, 1), CellDouble(points, row, 2),
                      CellDouble(points, row, 3));
    }
    guard.Commit();
    return parkId;
}

std::vector<std::wstring> StationMarkColumns(const VStationMarkRecord& mark)
{
    return {mark.type,
            Hundredths(mark.coordinate),
            mark.objects.empty() ? L"-" : boost::algorithm::join(mark.objects, L";"),
            OrDash(mark.wayCodes),
            HeightText(mark.height),
            HeightText(mark.heightApr)};
}

// Splits wayCodes back into one code per object, relying on codes that are not empty and contain
// no ';'. Objects "A 1" and "B 2" with codes "3;5" give "A 1 3" and "B 2 5".
std::vector<std::wstring> BoundObjectKeys(const std::vector<VStationMarkRecord>& marks)
{
    std::vector<std::wstring> keys;
    for (const VStationMarkRecord& mark : marks)
    {
        std::size_t start = 0;
        for (const std::wstring& object : mark.objects)
        {
            const std::size_t end = mark.wayCodes.find(L';', start);
            // For the last code end is npos, and the oversized length makes substr take the rest
            // of the text.
            keys.push_back(object + L" " + mark.wayCodes.substr(start, end - start));
            // Stopping at the size keeps a further substr in range: it yields an empty code
            // instead of throwing.
            start = end == std::wstring::npos ? mark.wayCodes.size() : end + 1;
        }
    }
    return keys;
}

// Appends the points of one way in one park, leaving out those whose key is in boundKeys. Points
// of an object without a type are not offered, as the type is an inner join.
void LoadObjectPoints(VIBDatabase& database, std::int64_t parkId, const std::wstring& wayCode,
                      const std::vector<std::wstring>& boundKeys, std::vector<VObjectPoint>& points)
{
    std::string sql = OBJECT_POINTS_SQL;
    std::vector<VIBField> cells = {VIBField::FromText(wayCode), VIBField::FromInt64(parkId)};
    // An empty "not in ()" is not valid SQL, so the condition is added only when there are keys.
    if (!boundKeys.empty())
    {
        // This expression must build the same text as BoundObjectKeys: type, name and way code
        // with single blanks. Three keys give "(?, ?, ?)" and five cells in all, the way code and
        // park id first.
        sql += " and ot.stype || ' ' || o.name || ' ' || w.code not in (?";
        for (std::size_t i = 1; i < boundKeys.size(); ++i)
            sql += ", ?";
        sql += ")";
        for (const std::wstring& key : boundKeys)
            cells.push_back(VIBField::FromText(key));
    }
    sql += OBJECT_POINTS_ORDER;
    VTransactionGuard guard(database, true);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(guard.Get(), sql, cells, rows);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VObjectPoint point;
        point.id = CellInt64(rows, row, 0);
        point.object = CellText(rows, row, 1);
        // The coordinate is set only when both parts are present; ObjectPointColumns shows an
        // empty one as "-".
        if (!rows.GetValue(row, 2).IsNull() && !rows.GetValue(row, 3).IsNull())
            point.coordinate =
                (boost::wformat(L"%1% км %2% м") % CellText(rows, row, 2) % CellText(rows, row, 3)).str();
        point.height = CellDouble(rows, row, 4);
        point.heightApr = CellDouble(rows, row, 5);
        points.push_back(std::move(point));
    }
    guard.Commit();
}

std::vector<std::wstring> ObjectPointColumns(const VObjectPoint& point)
{
    return {point.object, OrDash(point.coordinate), HeightText(point.height), HeightText(point.heightApr)};
}

VObjectChoice ChooseObjectPoint(const VObjectPoint& point)
{
    return {point.id, point.object, static_cast<float>(point.height), static_cast<float>(point.heightApr)};
}

VStationMarkBindings::VStationMarkBindings(std::wstring fileName, std::wstring wayCode)
    : fileName(std::move(fileName)), wayCode(std::move(wayCode))
{
}

// Discards changes that were queued but not applied. The park id is reset first, so a load that
// throws does not leave the previous one behind.
void VStationMarkBindings::Load(VIBDatabase& database)
{
    marks.clear();
    queue.clear();
    parkId = 0;
    parkId = LoadStationMarks(database, fileName, marks);
}

// The object is shown under the way code given to the constructor, so the chosen point should come
// from that way. A bad index throws in at() before anything is queued.
void VStationMarkBindings::Attach(std::size_t mark, const VObjectChoice& choice)
{
    AddObject(marks.at(mark), choice.object, wayCode, choice.height, choice.heightApr);
    queue.push_back({VAttachmentChange::VKind::BindObject, marks[mark].id, choice.pointId, {}});
}

// Also cancels attachments queued earlier for this mark, because Apply runs the delete after their
// inserts: attach X, detach, attach Y leaves only Y.
void VStationMarkBindings::DetachMark(std::size_t mark)
{
    ClearObjects(marks.at(mark));
    queue.push_back({VAttachmentChange::VKind::UnbindMark, marks[mark].id, 0, {}});
}

// One change covers the whole trail by file name, so no delete per mark is queued. The marks stay
// in the list without objects.
void VStationMarkBindings::DetachAll()
{
    for (VStationMarkRecord& mark : marks)
        ClearObjects(mark);
    queue.push_back({VAttachmentChange::VKind::UnbindTrail, 0, 0, fileName});
}

void VStationMarkBindings::Apply(VIBDatabase& database)
{
    VTransactionGuard guard(database);
    // The order must be kept: a delete moved behind a later insert would remove the new binding
    // too.
    for (const VAttachmentChange& change : queue)
    {
        switch (change.kind)
        {
        case VAttachmentChange::VKind::BindObject:
            database.ExecuteWithParams(guard.Get(), BIND_SQL,
                                       {VIBField::FromInt64(change.markId), VIBField::FromInt64(change.pointId)});
            break;
        case VAttachmentChange::VKind::UnbindMark:
            database.ExecuteWithParams(guard.Get(), UNBIND_MARK_SQL, {VIBField::FromInt64(change.markId)});
            break;
        case VAttachmentChange::VKind::UnbindTrail:
            database.ExecuteWithParams(guard.Get(), UNBIND_TRAIL_SQL, {VIBField::FromText(change.fileName)});
            break;
        }
    }
    guard.Commit();
    // Emptied only after the commit, so if a statement throws, the queue is still whole and Apply
    // can be called again.
    queue.clear();
}
