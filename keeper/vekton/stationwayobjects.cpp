#include "keeper/vekton/stationwayobjects.h"

#include "keeper/rmnk/stepframe.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/functions/queryvalues.h"
#include "keeper/vekton/vektonreadings.h"

#include <ibase.h>

#include <utility>

namespace
{

// A deletion is done whole or not at all.
const std::string DELETE_SAVEPOINT = "STATION_OBJECT_DELETE";

const std::vector<std::string> OBJECT_COLUMNS = {"stw_park_id", "enu_object_type_id", "name", "len", "bpd_id"};
const std::vector<std::string> POINT_COLUMNS = {
    "stw_way_id",   "enu_point_object_type_id", "enu_side_id", "km", "m", "height", "height_apr", "bpd_id",
    "stw_object_id"};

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
    return {VIBField::FromInt64(point.wayId), VIBField::FromLong(point.pointKind), VIBField::FromLong(point.side),
            VIBField::FromLong(point.km),     VIBField::FromLong(point.m),         VIBField::Null(SQL_DOUBLE),
            VIBField::Null(SQL_FLOAT),        VIBField::FromLong(point.bpdId),     VIBField::FromInt64(point.objectId)};
}

// The id of the first row of a lookup that runs once per package row, kept prepared; none without
// rows.
std::optional<std::int64_t> FirstId(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                                    const std::vector<VIBField>& params)
{
    VIBDataHandlerParameter rows;
    database.ExecuteCachedQueryWithParams(transaction, sql, params, rows);
    if (rows.GetRowCount() == 0 || rows.GetValue(0, 0).IsNull())
        return std::nullopt;
    return rows.GetValue(0, 0).GetInt64();
}

} // namespace

VStationWayObjects::VStationWayObjects(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction)
    : database(std::move(database)), transaction(transaction)
{
}

std::optional<std::int64_t> VStationWayObjects::FindWay(std::int64_t parkId, const std::wstring& code)
{
    return FirstId(*database, transaction, "select first 1 id from stw_way where stw_park_id = ? and code = ? order by id",
                   {VIBField::FromInt64(parkId), VIBField::FromText(code)});
}

std::int64_t VStationWayObjects::WriteObject(const VStationObject& object)
{
    const std::optional<std::int64_t> found = FirstId(
        *database, transaction,
        "select first 1 id from stw_object where stw_park_id = ? and enu_object_type_id = ? and name = ? order by id",
        {VIBField::FromInt64(object.parkId), VIBField::FromLong(static_cast<std::int32_t>(object.kind)),
         VIBField::FromText(object.name)});
    if (found && object.kind == VStationObjectKind::SWITCH)
        return *found;
    if (found && takenObjects.insert(*found).second)
    {
        database->ExecuteCachedWithParams(
            transaction, "update stw_object set len = ?, bpd_id = ? where id = ?",
            {object.length ? VIBField::FromLong(*object.length) : VIBField::Null(SQL_LONG),
             VIBField::FromLong(object.bpdId), VIBField::FromInt64(*found)});
        return *found;
    }
    const std::int64_t id = database->ExecuteCachedReturningInt64(
        transaction,
        "insert into stw_object (stw_park_id, enu_object_type_id, name, len, bpd_id) values (?, ?, ?, ?, ?) "
        "returning id",
        ObjectValues(object));
    takenObjects.insert(id);
    return id;
}

void VStationWayObjects::WritePoint(const VStationObjectPoint& point)
{
    const std::optional<std::int64_t> found = FirstId(
        *database, transaction,
        "select first 1 id from stw_point_to_object where stw_way_id = ? and stw_object_id = ? and "
        "enu_point_object_type_id = ? order by id",
        {VIBField::FromInt64(point.wayId), VIBField::FromInt64(point.objectId), VIBField::FromLong(point.pointKind)});
    std::vector<VIBField> values = PointValues(point);
    if (found && takenPoints.insert(*found).second)
    {
        values.back() = VIBField::FromInt64(*found);
        database->ExecuteCachedWithParams(
            transaction,
            "update stw_point_to_object set stw_way_id = ?, enu_point_object_type_id = ?, "
            "enu_side_id = ?, km = ?, m = ?, height = ?, height_apr = ?, bpd_id = ? "
            "where id = ?",
            values);
        return;
    }
    takenPoints.insert(database->ExecuteCachedReturningInt64(
        transaction,
        "insert into stw_point_to_object (stw_way_id, enu_point_object_type_id, enu_side_id, km, m, height, "
        "height_apr, bpd_id, stw_object_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?) returning id",
        values));
}

void VStationWayObjects::Delete(VStationObjectKind kind, std::int32_t bpdId)
{
    const std::vector<VIBField> key = {VIBField::FromLong(static_cast<std::int32_t>(kind)), VIBField::FromLong(bpdId)};
    database->Savepoint(transaction, DELETE_SAVEPOINT);
    try
    {
        std::vector<std::wstring> objects;
        QueryColumnTexts(database, transaction,
                         "select o.id from stw_object o where o.enu_object_type_id = ? and (o.bpd_id = ? or exists "
                         "(select 1 from stw_point_to_object p where p.stw_object_id = o.id and p.bpd_id = ?))",
                         objects, {key[0], key[1], key[1]});
        database->ExecuteWithParams(transaction,
                                    "delete from stw_point_to_object p where p.bpd_id = ? and exists (select 1 from "
                                    "stw_object o where o.id = p.stw_object_id and o.enu_object_type_id = ?)",
                                    {key[1], key[0]});
        for (const std::wstring& object : objects)
            database->ExecuteCachedWithParams(transaction,
                                              "delete from stw_object o where o.id = ? and not exists (select 1 from "
                                              "stw_point_to_object p where p.stw_object_id = o.id)",
                                              {VIBField::FromInt64(*ReadVektonInt64(object))});
    }
    catch (...)
    {
        database->RollbackToSavepoint(transaction, DELETE_SAVEPOINT);
        database->ReleaseSavepoint(transaction, DELETE_SAVEPOINT);
        throw;
    }
    database->ReleaseSavepoint(transaction, DELETE_SAVEPOINT);
}

std::string VStationWayObjects::SqlOf(const VStationObject& object)
{
    return RmnkSqlWithValues("stw_object", OBJECT_COLUMNS, ObjectValues(object));
}

std::string VStationWayObjects::SqlOf(const VStationObjectPoint& point)
{
    return RmnkSqlWithValues("stw_point_to_object", POINT_COLUMNS, PointValues(point));
}
