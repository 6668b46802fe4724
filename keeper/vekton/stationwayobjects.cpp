/*
 * Finds, writes and deletes the objects of station parks and their points, answering from maps
 * filled a park at a time instead of querying for each row. WriteObject returns the id a point
 * needs as its objectId and also loads the stored points that WritePoint looks in, so it comes
 * first. Stored joints, structures and points leave their maps when taken, while ways and switches
 * stay as long as the rows keep to one park. Delete changes the database first and then brings the
 * maps into line.
 */
#include "keeper/vekton/stationwayobjects.h"

#include "keeper/rmnk/stepframe.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <ibase.h>

#include <locale>
#include <utility>

namespace
{

// A deletion is done whole or not at all.
const std::string DELETE_SAVEPOINT = "STATION_OBJECT_DELETE";

// Same order as ObjectValues, which also feeds the markers of the insert in WriteObject; a column
// moved here must move in all three.
const std::vector<std::string> OBJECT_COLUMNS = {"stw_park_id", "enu_object_type_id", "name", "len", "bpd_id"};
const std::vector<std::string> POINT_COLUMNS = {
    "stw_way_id",   "enu_point_object_type_id", "enu_side_id", "km", "m", "height", "height_apr", "bpd_id",
    "stw_object_id"};

// A missing length becomes a typed null, so the number of values always matches the markers.
std::vector<VIBField> ObjectValues(const VStationObject& object)
{
    return {VIBField::FromInt64(object.parkId), VIBField::FromLong(static_cast<std::int32_t>(object.kind)),
            VIBField::FromText(object.name),
            object.length ? VIBField::FromLong(*object.length) : VIBField::Null(SQL_LONG),
            VIBField::FromLong(object.bpdId)};
}

// In the order of POINT_COLUMNS, the object last.
std::vector<VIBField> PointValues(const VStationObjectPoint& point)
{
    // Both heights are written as null, so an update of a stored point clears them as well.
    return {VIBField::FromInt64(point.wayId), VIBField::FromLong(point.pointKind), VIBField::FromLong(point.side),
            VIBField::FromLong(point.km),     VIBField::FromLong(point.m),         VIBField::Null(SQL_DOUBLE),
            VIBField::Null(SQL_FLOAT),        VIBField::FromLong(point.bpdId),     VIBField::FromInt64(point.objectId)};
}

// Makes the map keys under the classic locale, so that they do not vary with the locale the
// program runs in.
std::wstring TextOf(const VIBField& field)
{
    return field.ToString(std::locale::classic());
}

// Keeps a null apart from 0: a stored null length differs from a given length of 0, and
// WriteObject then updates the row.
std::optional<std::int32_t> OptionalInt32(const VIBField& field)
{
    if (field.IsNull())
        return std::nullopt;
    return static_cast<std::int32_t>(field.GetInt64());
}

} // namespace

// The transaction is held by reference and must outlive this object.
VStationWayObjects::VStationWayObjects(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction)
    : database(std::move(database)), transaction(transaction)
{
}

void VStationWayObjects::Enter(std::int64_t parkId)
{
    // An empty park equals no id, so the first call always goes on to set it. The stored objects
    // and points are not reset here: their keys tell parks apart, and what was taken must stay
    // taken when the rows return to a park.
    if (park == parkId)
        return;
    ways.reset();
    switches.reset();
    park = parkId;
}

void VStationWayObjects::ReadStored(std::int64_t parkId, VStationObjectKind kind)
{
    const auto kindId = static_cast<std::int32_t>(kind);
    // One bit per kind, not the kind's own number: a park whose switches and structures were read
    // holds 1 + 4 = 5, and joints (2) are still to be read there.
    const std::uint8_t bit = kind == VStationObjectKind::SWITCH ? 1 : kind == VStationObjectKind::INSULATED_JOINT ? 2 : 4;
    if (const auto read = kindsRead.find(parkId); read != kindsRead.end() && (read->second & bit) != 0)
        return;
    const std::vector<VIBField> key = {VIBField::FromInt64(parkId), VIBField::FromLong(kindId)};
    std::map<std::wstring, std::int64_t> switchesRead;
    bool any = false;
    VIBDataHandlerVisitor objects([&](const std::vector<VIBField>& row) {
        // Switches are collected apart from the other kinds because they are looked up by name
        // alone within the current park and are never taken out by a write.
        if (kind == VStationObjectKind::SWITCH)
            switchesRead.emplace(TextOf(row[1]), row[0].GetInt64());
        else
            storedObjects.emplace(VObjectKey(parkId, kindId, TextOf(row[1])),
                                  VStoredObject{row[0].GetInt64(), OptionalInt32(row[2]), OptionalInt32(row[3])});
        any = true;
    });
    database->ExecuteCachedQueryWithParams(
        transaction, "select id, name, len, bpd_id from stw_object where stw_park_id = ? and enu_object_type_id = ?",
        key, objects);
    // Without objects there can be no points to join, so the second query is spared.
    if (any)
    {
        // The plan is given: without index statistics the server would read every point.
        VIBDataHandlerVisitor points([this](const std::vector<VIBField>& row) {
            storedPoints.emplace(
                VPointKey(row[0].GetInt64(), row[1].GetInt64(), static_cast<std::int32_t>(row[2].GetInt64())),
                row[3].GetInt64());
        });
        database->ExecuteCachedQueryWithParams(
            transaction,
            "select p.stw_way_id, p.stw_object_id, p.enu_point_object_type_id, p.id from stw_object o join "
            "stw_point_to_object p on p.stw_object_id = o.id where o.stw_park_id = ? and o.enu_object_type_id = ? "
            "plan join (o index (unq_station_object), p index (fk_stw_point_to_object_2))",
            key, points);
    }
    // Marked only after both queries succeeded; if one throws, the next call reads the kind again,
    // and emplace passes over keys already there.
    kindsRead[parkId] |= bit;
    if (kind == VStationObjectKind::SWITCH && park == parkId)
        switches = std::move(switchesRead);
}

// The first call for a park reads all its ways, and later codes, found or not, are answered from
// that map. A way added to the park after the read is seen only once another park has been entered
// in between.
std::optional<std::int64_t> VStationWayObjects::FindWay(std::int64_t parkId, const std::wstring& code)
{
    Enter(parkId);
    if (!ways)
    {
        std::map<std::wstring, std::int64_t> read;
        VIBDataHandlerVisitor rows([&read](const std::vector<VIBField>& row) {
            read.emplace(TextOf(row[0]), row[1].GetInt64());
        });
        database->ExecuteCachedQueryWithParams(transaction, "select code, id from stw_way where stw_park_id = ?",
                                               {VIBField::FromInt64(parkId)}, rows);
        ways = std::move(read);
    }
    const auto way = ways->find(code);
    if (way == ways->end())
        return std::nullopt;
    return way->second;
}

std::int64_t VStationWayObjects::WriteObject(const VStationObject& object)
{
    Enter(object.parkId);
    ReadStored(object.parkId, object.kind);
    if (object.kind == VStationObjectKind::SWITCH)
    {
        // Empty when the rows come back to a park: Enter dropped the map, and ReadStored returned
        // early because the kind is already marked. For example, with rows of parks 7, 8 and 7
        // again, the third row reads the switches here, including those this writer inserted.
        if (!switches)
        {
            std::map<std::wstring, std::int64_t> read;
            VIBDataHandlerVisitor rows([&read](const std::vector<VIBField>& row) {
                read.emplace(TextOf(row[0]), row[1].GetInt64());
            });
            database->ExecuteCachedQueryWithParams(
                transaction, "select name, id from stw_object where stw_park_id = ? and enu_object_type_id = ?",
                {VIBField::FromInt64(object.parkId), VIBField::FromLong(static_cast<std::int32_t>(object.kind))}, rows);
            switches = std::move(read);
        }
        // A known switch is returned as it is: its length and bpd_id are not updated, and the
        // row's own id is kept by its point.
        if (const auto found = switches->find(object.name); found != switches->end())
            return found->second;
    }
    else if (const auto found =
                 storedObjects.find(VObjectKey(object.parkId, static_cast<std::int32_t>(object.kind), object.name));
             found != storedObjects.end())
    {
        // Copied because the erase below invalidates the iterator.
        const VStoredObject stored = found->second;
        // Taken once: a second row of the name is inserted and refused.
        storedObjects.erase(found);
        // The update is skipped when nothing differs. Two empty lengths count as equal, and a
        // stored null bpd_id differs from every given one.
        if (stored.length != object.length || stored.bpdId != object.bpdId)
            database->ExecuteCachedWithParams(
                transaction, "update stw_object set len = ?, bpd_id = ? where id = ?",
                {object.length ? VIBField::FromLong(*object.length) : VIBField::Null(SQL_LONG),
                 VIBField::FromLong(object.bpdId), VIBField::FromInt64(stored.id)});
        return stored.id;
    }
    const std::int64_t id = database->ExecuteCachedReturningInt64(
        transaction,
        "insert into stw_object (stw_park_id, enu_object_type_id, name, len, bpd_id) values (?, ?, ?, ?, ?) "
        "returning id",
        ObjectValues(object));
    // The map is filled by now, by ReadStored or by the query above. The new id lets later rows of
    // the same number share this object; after a refused insert nothing is added.
    if (object.kind == VStationObjectKind::SWITCH)
        switches->emplace(object.name, id);
    return id;
}

// Relies on WriteObject having been called for the point's park and kind of object, since only
// that loads the stored points; otherwise a point already in the database would go to the insert.
void VStationWayObjects::WritePoint(const VStationObjectPoint& point)
{
    std::vector<VIBField> values = PointValues(point);
    if (const auto found = storedPoints.find(VPointKey(point.wayId, point.objectId, point.pointKind));
        found != storedPoints.end())
    {
        // The last value is the object id, which the insert needs. The update ends in "where id =
        // ?" instead, so the point's id takes its place; the other eight values serve both
        // statements in the same order.
        values.back() = VIBField::FromInt64(found->second);
        // Taken once: a second row of the point is inserted and refused.
        storedPoints.erase(found);
        database->ExecuteCachedWithParams(
            transaction,
            "update stw_point_to_object set stw_way_id = ?, enu_point_object_type_id = ?, "
            "enu_side_id = ?, km = ?, m = ?, height = ?, height_apr = ?, bpd_id = ? "
            "where id = ?",
            values);
        return;
    }
    database->ExecuteCachedWithParams(
        transaction,
        "insert into stw_point_to_object (stw_way_id, enu_point_object_type_id, enu_side_id, km, m, height, "
        "height_apr, bpd_id, stw_object_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
}

// Joins the objects reached through their points with those carrying the id themselves, and then
// lets the database decide which of them are free of points.
void VStationWayObjects::Delete(VStationObjectKind kind, std::int32_t bpdId)
{
    const std::vector<VIBField> key = {VIBField::FromLong(static_cast<std::int32_t>(kind)), VIBField::FromLong(bpdId)};
    // The objects that may go, by id, with their park and name; and the points that go.
    std::map<std::int64_t, std::pair<std::int64_t, std::wstring>> candidates;
    std::vector<VPointKey> points;
    std::vector<std::int64_t> deleted;
    database->Savepoint(transaction, DELETE_SAVEPOINT);
    try
    {
        // Read before anything is deleted, since afterwards the join could no longer tell which
        // objects the points belonged to.
        VIBDataHandlerVisitor pointRows([&](const std::vector<VIBField>& row) {
            points.emplace_back(row[0].GetInt64(), row[1].GetInt64(), static_cast<std::int32_t>(row[2].GetInt64()));
            candidates.emplace(row[1].GetInt64(), std::pair(row[3].GetInt64(), TextOf(row[4])));
        });
        database->ExecuteCachedQueryWithParams(
            transaction,
            "select p.stw_way_id, p.stw_object_id, p.enu_point_object_type_id, o.stw_park_id, o.name from "
            "stw_point_to_object p join stw_object o on o.id = p.stw_object_id where o.enu_object_type_id = ? and "
            "p.bpd_id = ? plan join (p index (idx_stw_point_to_object_bpd_id), o index (pk_stw_object))",
            key, pointRows);
        VIBDataHandlerVisitor objectRows([&](const std::vector<VIBField>& row) {
            // An object already found through its points keeps its one entry, because emplace does
            // not replace.
            candidates.emplace(row[0].GetInt64(), std::pair(row[1].GetInt64(), TextOf(row[2])));
        });
        database->ExecuteCachedQueryWithParams(
            transaction,
            "select o.id, o.stw_park_id, o.name from stw_object o where o.enu_object_type_id = ? and o.bpd_id = ?",
            key, objectRows);
        // The markers stand in the opposite order to the queries above, hence key[1] before
        // key[0].
        database->ExecuteCachedWithParams(transaction,
                                          "delete from stw_point_to_object p where p.bpd_id = ? and exists (select 1 "
                                          "from stw_object o where o.id = p.stw_object_id and o.enu_object_type_id = ?)",
                                          {key[1], key[0]});
        // An object that still has a point stays. If a switch has points with bpd_id 10 and 11,
        // deleting 10 removes one point and keeps the switch. The count of changes tells which
        // objects really went.
        for (const auto& [object, place] : candidates)
            if (database->ExecuteCachedCountingChanges(transaction,
                                                       "delete from stw_object o where o.id = ? and not exists (select "
                                                       "1 from stw_point_to_object p where p.stw_object_id = o.id)",
                                                       {VIBField::FromInt64(object)}) > 0)
                deleted.push_back(object);
    }
    catch (...)
    {
        // Only the deletion is undone; the caller's earlier work in the transaction remains. The
        // maps have not been touched yet, so they still match the database.
        database->RollbackToSavepoint(transaction, DELETE_SAVEPOINT);
        database->ReleaseSavepoint(transaction, DELETE_SAVEPOINT);
        throw;
    }
    database->ReleaseSavepoint(transaction, DELETE_SAVEPOINT);
    // What is kept follows what the deletion did.
    for (const VPointKey& point : points)
        storedPoints.erase(point);
    const auto kindId = static_cast<std::int32_t>(kind);
    for (const std::int64_t object : deleted)
    {
        const auto& [parkId, name] = candidates.at(object);
        // The id is compared as well as the name, so an entry that stands for another object under
        // the same key is left alone. An object already taken has no entry here.
        if (const auto stored = storedObjects.find(VObjectKey(parkId, kindId, name));
            stored != storedObjects.end() && stored->second.id == object)
            storedObjects.erase(stored);
        // The switch map covers the current park only, so deletions in other parks need no change
        // to it.
        if (switches && park == parkId)
            if (const auto known = switches->find(name); known != switches->end() && known->second == object)
                switches->erase(known);
    }
}

// Uses the same values as the insert in WriteObject, so the text shows what was sent; it runs
// nothing.
std::string VStationWayObjects::SqlOf(const VStationObject& object)
{
    return RmnkSqlWithValues("stw_object", OBJECT_COLUMNS, ObjectValues(object));
}

std::string VStationWayObjects::SqlOf(const VStationObjectPoint& point)
{
    return RmnkSqlWithValues("stw_point_to_object", POINT_COLUMNS, PointValues(point));
}
