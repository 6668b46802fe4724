#pragma once

#include "calclib/measurements/sqlrowbuilder.h"
#include "dblib/connection/transaction.h"
#include "dblib/statements/datahandler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

class VDataSet;
class VIBDatabase;

// The families of curve tables a writer fills.
enum VCurveDbKind : std::int32_t
{
    CURVE_DB_MAIN = 0,
    CURVE_DB_STATION = 1,
    CURVE_DB_MODEL = 2,
    CURVE_DB_PLANNED = 4
};

// The roles of the tables of a family; GetTableName maps them to the family's tables.
enum VCurveTableKind : int
{
    CURVE_TABLE_OWNER = 0,
    CURVE_TABLE_PLAN_ELEM = 1,
    CURVE_TABLE_CURVE = 2,
    CURVE_TABLE_MARK = 3,
    CURVE_TABLE_ELEMENT = 4,
    CURVE_TABLE_CURVE_TRAIN = 5,
    CURVE_TABLE_ELEMENT_TRAIN = 6,
    CURVE_TABLE_CURVE_SPEED = 7,
    CURVE_TABLE_CURVE_SPEED_TRAIN = 8,
    CURVE_TABLE_ELEMENT_SPEED = 9,
    CURVE_TABLE_ELEMENT_SPEED_TRAIN = 10,
    CURVE_TABLE_PICKET_SPEED = 11,
    CURVE_TABLE_PICKET_WEAR = 12,
    CURVE_TABLE_RAIL_LENGTH = 13,
    CURVE_TABLE_WEAR_DENSITY = 14,
    CURVE_TABLE_WEAR_SECTIONS = 15,
    CURVE_TABLE_WEAR_UNLOADED_SECTIONS = 16,
    CURVE_TABLE_EXT_WEAR_SECTIONS = 17,
    CURVE_TABLE_JUNCTION_SPEED = 18,
    CURVE_TABLE_LINE_ELEM = 19,
    CURVE_TABLE_WEAR_LENGTH = 20,
    CURVE_TABLE_KIND_COUNT = 21
};

// The picture of a curve row: its bytes and their MIME type ("image/png", "image/svg+xml").
struct VCurvePicture
{
    std::string bytes;
    std::string mimeType;
};
// Draws the picture of curve `index` of the data set's curve list `listCode` (CURVE_MARKS or
// MODEL_CURVES) with the wear shown or, showWear false, the deviation from the ideal plan; throws
// when it cannot. The chart library draws it from the curve card: this library lies below it.
using VCurvePictureFunction = std::function<VCurvePicture(const boost::shared_ptr<VDataSet>& dataSet,
                                                          std::int32_t listCode, bool showWear, std::size_t index)>;
// The picture function every new writer starts with; the programs set it before they load trips.
// Empty by default: the curve rows are then written without a picture.
void SetCurvePictureFunction(VCurvePictureFunction function);
VCurvePictureFunction GetCurvePictureFunction();

// What every step that writes the curves of one owner row (a trip, a station-way trip or a
// planned-speed section) into one family of tables shares: the family, the owner, the data set,
// the connection and transaction, a row builder, a statement stream and the text of the last
// failure. The steps stop at the first failure and leave the transaction to their caller.
class VCurveDbWriter
{
public:
    // The error text starts empty; the stream writes reals with 6 decimals.
    VCurveDbWriter(std::int32_t kind, boost::shared_ptr<VDataSet> dataSet, std::shared_ptr<VIBDatabase> database,
                   VIBTransaction& transaction, std::int64_t ownerId, bool optics);
    VCurveDbWriter(const VCurveDbWriter&) = delete;
    VCurveDbWriter& operator=(const VCurveDbWriter&) = delete;

    std::int32_t GetKind() const { return kind; }
    std::int64_t GetOwnerId() const { return ownerId; }
    bool GetOptics() const { return optics; }
    bool IsHighSpeed() const { return highSpeed; }
    void SetHighSpeed(bool value) { highSpeed = value; }
    VDataSet& GetDataSet() const { return *dataSet; }
    const boost::shared_ptr<VDataSet>& GetSharedDataSet() const { return dataSet; }
    VIBDatabase& GetDatabase() const { return *database; }
    VIBTransaction& GetTransaction() const { return transaction; }
    VSqlRowBuilder& GetBuilder() { return builder; }
    // The stream statements are composed in; Take gives its text and empties it.
    std::ostringstream& GetStream() { return stream; }
    std::string TakeStatement();

    // The family's table of the role; a marker text for a table the family lacks:
    // "(BAD TABLE FOR MAGISTRAL CURVES)", "(BAD TABLE FOR STATION CURVES)", "(BAD TABLE FOR MODEL
    // CURVES)", "(BAD TABLE FOR SPEED CURVES)", and "(BAD CURVE TYPE)" for a writer of another kind.
    std::string GetTableName(int tableKind) const;
    // The column that refers to a row of the role's table: its name and "_id".
    std::string GetReferenceColumn(int tableKind) const { return GetTableName(tableKind) + "_id"; }
    // "select id from enu_elem_type where name = '<name>'" for plan element kinds 0 to 5, else "".
    static std::string GetElemTypeSelect(std::int32_t elementKind);

    // Starts the builder's row of the role's table with the reference to its parent row of the
    // parent role.
    void StartRow(int tableKind, int parentKind, std::int64_t parentId);
    // Inserts the builder's row; the second form gives the id the database made for it.
    bool InsertRow();
    bool InsertRow(std::int64_t& id);
    // Runs a statement; after a select the result holder keeps its rows.
    bool Execute(const std::string& sql);
    const VIBDataHandlerParameter& GetResult() const { return result; }
    // Empty until a step fails; the reason of the last failure then.
    const std::wstring& GetError() const { return error; }
    void SetError(const std::wstring& text) { error = text; }

    // Draws the curve pictures of the rows; an empty function leaves the rows without one.
    void SetPictureFunction(VCurvePictureFunction function) { picture = std::move(function); }
    const VCurvePictureFunction& GetPictureFunction() const { return picture; }

    // Deletes the owner's plan elements, the schema removing everything below them, and resets
    // the family's counters of the trip row (main-way and model curves).
    bool ClearTables();
    // Loads what the curve evaluation needs; false with the data set's reason when a needed
    // parameter does not load. The plan is then computed again from the current curves.
    bool LoadParameters();
    // The owner's plan elements, and for model curves the straights of each complex straight.
    // The ids of the elements are kept for the curves that refer to them.
    bool WritePlanElements();
    // The id of the written plan element of a whole curve ("Полная кривая") that holds the
    // coordinate strictly inside; false when none of the written elements does.
    bool FindCurveElementId(double coordinate, std::int64_t& id) const;
    // The id of the first written full straight ("Полная прямая") strictly between the two
    // coordinates; false when there is none.
    bool FindStraightBetween(double from, double to, std::int64_t& id) const;
    // The permitted speeds at the straights between neighbouring main-way curves that were
    // written; false at once for another family.
    bool WriteJunctionSpeeds();
    // The curves WriteCurve wrote, by list index (for the junction speeds).
    void MarkCurveWritten(std::size_t index) { writtenCurves.push_back(index); }
    const std::vector<std::size_t>& GetWrittenCurves() const { return writtenCurves; }

private:
    // Runs the action of a statement; false with the reason of its failure and the statement as the
    // error text when it throws.
    template <class Action>
    bool Attempt(const std::string& sql, Action action);
    bool Run(const std::string& sql, const std::vector<VIBField>& cells, std::int64_t* id);

    std::int32_t kind;
    std::int64_t ownerId;
    bool optics;
    bool highSpeed = false;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction& transaction;
    VIBDataHandlerParameter result;
    VSqlRowBuilder builder;
    std::ostringstream stream;
    std::wstring error;
    VCurvePictureFunction picture;
    // Plan elements written, in list order: kind, start, end coordinate and id.
    struct VWrittenElement
    {
        std::int32_t kind;
        double start;
        double end;
        std::int64_t id;
    };
    std::vector<VWrittenElement> planElements;
    std::vector<std::size_t> writtenCurves;
};
