#pragma once

// The objects on station ways of a ВЕКТОН import: switches, insulated joints and structures, each
// one row of STW_OBJECT in its park and one row of STW_POINT_TO_OBJECT per package row on its
// station way. What is there is found before it is written, so that a second import of the same
// package keeps the ids: an object by (park, kind, name), a point by (way, object, point kind).
// Within one import an insulated joint or structure, and a point, are taken once: a second row
// naming them is inserted again and refused by the database's uniqueness rule, so the journal
// shows the duplicate. A switch object serves every row of its number. Each point carries its own
// row's ВЕКТОН id in bpd_id, which is what an update deletion removes.
// What is stored is read a park at a time, when a row first asks for it, and then kept as this
// writer changes it: a package has tens of thousands of rows, and a lookup each would cost more
// than the write.
// Everything runs in the caller's transaction, which nothing else writes these tables in while the
// writer lives; database failures pass to the caller.

#include "dblib/connection/transaction.h"
#include "dblib/values/field.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class VIBDatabase;

// The object kinds (ENU_OBJECT_TYPE) of the station-way objects.
enum class VStationObjectKind : std::int32_t
{
    SWITCH = 1,
    INSULATED_JOINT = 3,
    STRUCTURE = 9
};

// An object of a park; length only for structures.
struct VStationObject
{
    VStationObjectKind kind = VStationObjectKind::SWITCH;
    std::int64_t parkId = 0;
    std::wstring name;
    std::optional<std::int32_t> length;
    std::int32_t bpdId = 0;
};

// The point of an object on a station way.
struct VStationObjectPoint
{
    std::int64_t wayId = 0;
    std::int64_t objectId = 0;
    std::int32_t pointKind = 0;
    std::int32_t side = 0;
    std::int32_t km = 0;
    std::int32_t m = 0;
    std::int32_t bpdId = 0;
};

class VStationWayObjects
{
public:
    VStationWayObjects(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction);

    // The id of the park's station way of that code; none when the park has none.
    std::optional<std::int64_t> FindWay(std::int64_t parkId, const std::wstring& code);
    // The id of the object: a switch of that number found in its park, or an insulated joint or
    // structure found and not yet taken by this import (its length and bpd_id updated), else
    // inserted. A refused insert throws the database layer's VException; SqlOf then tells the
    // statement with its values.
    std::int64_t WriteObject(const VStationObject& object);
    // The point found on its way for its object and kind and not yet taken by this import
    // (updated), else inserted; a refused insert throws as WriteObject does.
    void WritePoint(const VStationObjectPoint& point);
    // The points of that kind of object whose bpd_id is the ВЕКТОН id, then those of their objects
    // and of the objects of that id that have no point left. A failure undoes the deletion whole and
    // throws.
    void Delete(VStationObjectKind kind, std::int32_t bpdId);

    // The inserts as the journal shows them, with the values in place of the markers.
    static std::string SqlOf(const VStationObject& object);
    static std::string SqlOf(const VStationObjectPoint& point);

private:
    // An object as stored, for a takeover that changes nothing.
    struct VStoredObject
    {
        std::int64_t id = 0;
        std::optional<std::int32_t> length;
        std::optional<std::int32_t> bpdId;
    };
    using VObjectKey = std::tuple<std::int64_t, std::int32_t, std::wstring>;
    using VPointKey = std::tuple<std::int64_t, std::int64_t, std::int32_t>;

    // The rows come to the park: what was kept of the park before goes.
    void Enter(std::int64_t parkId);
    // The objects of the kind stored in the park before this import and their points, once.
    void ReadStored(std::int64_t parkId, VStationObjectKind kind);

    std::shared_ptr<VIBDatabase> database;
    VIBTransaction& transaction;
    // The park of the last row with its ways and switches, code or number to id, each read when a
    // row first asks for it there: the rows of a park come together, and nothing but this writer
    // changes them, so a park come back to is read again.
    std::optional<std::int64_t> park;
    std::optional<std::map<std::wstring, std::int64_t>> ways;
    std::optional<std::map<std::wstring, std::int64_t>> switches;
    // By park, the kinds (as bits) whose stored objects and points were read.
    std::map<std::int64_t, std::uint8_t> kindsRead;
    // Kept until taken, since a second take must be refused: by park, kind and name the insulated
    // joints and structures stored before this import, and by way, object and point kind the
    // points stored before.
    std::map<VObjectKey, VStoredObject> storedObjects;
    std::map<VPointKey, std::int64_t> storedPoints;
};
