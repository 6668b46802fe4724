#pragma once

// The bindings of the operator marks of one station-way trip to the way points of the station's
// objects (stw_opmark_to_point), as the attachment dialogs edit them: the marks with what is bound
// to them, the points that may still be bound, and the changes the user made, kept in memory
// until they are applied together in one transaction. Every value goes to the database as a
// bound parameter. An object's text is its type's short name, a blank and its name; empty for an
// object without a type.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class VIBDatabase;

// One operator mark with the object points bound to it. The i-th way code belongs to the i-th
// object; heights are in centimetres, 0 for none.
struct VStationMarkRecord
{
    std::int64_t id = 0;
    double coordinate = 0;
    std::wstring type;
    // The way code of every bound point, joined by ";".
    std::wstring wayCodes;
    double height = 0;
    double heightApr = 0;
    std::vector<std::wstring> objects;
};

// A way point of an object that may be bound to a mark.
struct VObjectPoint
{
    std::int64_t id = 0;
    std::wstring object;
    // "<km> км <m> м", empty when either is missing.
    std::wstring coordinate;
    double height = 0;
    double heightApr = 0;
};

// The point chosen for a mark; its heights as the object list holds them, 0 for none.
struct VObjectChoice
{
    std::int64_t pointId = 0;
    std::wstring object;
    float height = 0;
    float heightApr = 0;
};

// The marks of the trip of the file name (file name without folder) that have a type, in
// coordinate order, each with its bound points, in one transaction of their own. Gives the park
// of the trip's way (0 without marks). A failure throws after the transaction was rolled back;
// the marks read before it stay in the vector.
std::int64_t LoadStationMarks(VIBDatabase& database, const std::wstring& fileName,
                              std::vector<VStationMarkRecord>& marks);

// The texts of a mark's list row: type, coordinate "%.2f", objects joined by ";", way codes,
// height and a-priori height "%.2f"; "-" for none.
std::vector<std::wstring> StationMarkColumns(const VStationMarkRecord& mark);
// "<object> <way code>" of every object bound to any of the marks.
std::vector<std::wstring> BoundObjectKeys(const std::vector<VStationMarkRecord>& marks);

// The points of the way of the code in the park whose key ("<object> <way code>") is none of the
// bound keys, in one transaction of their own; the points read before a failure stay in the
// vector, and the failure is thrown.
void LoadObjectPoints(VIBDatabase& database, std::int64_t parkId, const std::wstring& wayCode,
                      const std::vector<std::wstring>& boundKeys, std::vector<VObjectPoint>& points);
// The texts of a point's list row: object, coordinate, height and a-priori height, "-" for none.
std::vector<std::wstring> ObjectPointColumns(const VObjectPoint& point);
// The choice of the point, its heights held as 32-bit floats.
VObjectChoice ChooseObjectPoint(const VObjectPoint& point);

// One change the user made, applied in the order made.
struct VAttachmentChange
{
    enum class VKind
    {
        BindObject,  // a binding of the mark to the point
        UnbindMark,  // every binding of the mark
        UnbindTrail, // every binding of every mark of the trip
    };
    VKind kind = VKind::BindObject;
    std::int64_t markId = 0;
    std::int64_t pointId = 0;
    std::wstring fileName;
};

// The marks of one trip as they will be once the queued changes are applied.
class VStationMarkBindings
{
public:
    VStationMarkBindings(std::wstring fileName, std::wstring wayCode);

    // LoadStationMarks into the bindings, with an empty queue.
    void Load(VIBDatabase& database);

    const std::wstring& GetFileName() const { return fileName; }
    const std::wstring& GetWayCode() const { return wayCode; }
    std::int64_t GetParkId() const { return parkId; }
    const std::vector<VStationMarkRecord>& GetMarks() const { return marks; }
    const std::deque<VAttachmentChange>& GetQueue() const { return queue; }

    // The chosen point (on the bindings' way) becomes one more object of the mark; its heights,
    // when not 0, the mark's.
    void Attach(std::size_t mark, const VObjectChoice& choice);
    // The mark loses all its objects and heights.
    void DetachMark(std::size_t mark);
    // Every mark loses its objects and heights.
    void DetachAll();

    // Runs the queue in order in one transaction and commits it; the queue is then empty. A
    // failure throws after the transaction was rolled back, so that nothing of the queue stays in
    // the database, and keeps the queue for another try.
    void Apply(VIBDatabase& database);

private:
    std::wstring fileName;
    std::wstring wayCode;
    std::int64_t parkId = 0;
    std::vector<VStationMarkRecord> marks;
    std::deque<VAttachmentChange> queue;
};
