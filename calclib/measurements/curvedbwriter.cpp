/*
 * Holds the state and the statement running shared by the steps that store curves. A row starts in
 * StartRow, where its table role becomes a name, and is sent by InsertRow through Run; composed
 * statements go through Execute. Both ways end in Attempt, which turns an exception into false and
 * an error text, so a caller tests the result and stops. LoadParameters prepares the data set, and
 * the two Find methods search the elements recorded in planElements.
 */
#include "calclib/measurements/curvedbwriter.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/plan/planelement.h"
#include "dblib/connection/database.h"

#include <iomanip>
#include <mutex>

namespace {

// Set by a program's start, read by the trip loading, which may run on another thread.
std::mutex pictureMutex;
VCurvePictureFunction processPicture;

} // namespace

void SetCurvePictureFunction(VCurvePictureFunction function)
{
    const std::lock_guard<std::mutex> lock(pictureMutex);
    processPicture = std::move(function);
}

VCurvePictureFunction GetCurvePictureFunction()
{
    // The copy is made under the lock, and a writer keeps the one it took at construction even if
    // another function is set later.
    const std::lock_guard<std::mutex> lock(pictureMutex);
    return processPicture;
}

VCurveDbWriter::VCurveDbWriter(std::int32_t kind, boost::shared_ptr<VDataSet> dataSet,
                               std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction, std::int64_t ownerId,
                               bool optics)
    : kind(kind), ownerId(ownerId), optics(optics), dataSet(std::move(dataSet)), database(std::move(database)),
      transaction(transaction), picture(GetCurvePictureFunction())
{
    stream << std::fixed << std::setprecision(6);
    // A new stream takes the global locale, whose digit grouping or decimal comma would spoil the
    // SQL; the classic one writes 1234567 and 0.500000.
    stream.imbue(std::locale::classic());
}

std::string VCurveDbWriter::TakeStatement()
{
    std::string text = stream.str();
    // This drops the text and clear() resets the error state; the number format and locale stay
    // for the next statement.
    stream.str(std::string());
    stream.clear();
    return text;
}

// A success leaves an earlier error text in place, so the return value tells the outcome, not
// GetError.
template <class Action>
bool VCurveDbWriter::Attempt(const std::string& sql, Action action)
{
    // The reason is the server's text of this very failure, which the layer's exception carries;
    // the connection's last error text may belong to an earlier statement.
    try
    {
        action();
        return true;
    }
    catch (const VException& failure)
    {
        error = FailureText(failure) + L"\n\n" + Utf8ToWString(sql);
    }
    catch (const std::exception& failure)
    {
        error = Utf8ToWString(failure.what()) + L"\n\n" + Utf8ToWString(sql);
    }
    return false;
}

bool VCurveDbWriter::Run(const std::string& sql, const std::vector<VIBField>& cells, std::int64_t* id)
{
    return Attempt(sql, [&] {
        if (id)
            *id = database->ExecuteReturningInt64(transaction, sql, cells);
        else if (cells.empty())
            database->ExecuteImmediate(transaction, sql);
        else
            database->ExecuteImmediateWithParams(transaction, sql, cells);
    });
}

void VCurveDbWriter::StartRow(int tableKind, int parentKind, std::int64_t parentId)
{
    builder.Reset(GetTableName(tableKind));
    // For a main-way curve under plan element 42 the row goes to msr_curve with msr_plan_elem_id =
    // 42.
    builder.AddInt(GetReferenceColumn(parentKind), parentId);
}

bool VCurveDbWriter::InsertRow()
{
    return Run(builder.GetInsertSql(), builder.GetValues(), nullptr);
}

bool VCurveDbWriter::InsertRow(std::int64_t& id)
{
    std::string sql = builder.GetInsertSql();
    // The insert text always ends in ";".
    sql.pop_back();
    return Run(sql + " returning id;", builder.GetValues(), &id);
}

bool VCurveDbWriter::Execute(const std::string& sql)
{
    // Emptied first, so that rows of an earlier select do not pass for the result of this
    // statement.
    result = VIBDataHandlerParameter();
    return Attempt(sql, [&] { database->ExecuteQuery(transaction, sql, result); });
}

bool VCurveDbWriter::ClearTables()
{
    stream << "delete from " << GetTableName(CURVE_TABLE_PLAN_ELEM) << " where "
           << GetReferenceColumn(CURVE_TABLE_OWNER) << " = " << ownerId << ";";
    if (!Execute(TakeStatement()))
        return false;
    // Main and model curves share the msr_trail row, so each family resets its own counters and
    // leaves the other's alone.
    if (kind == CURVE_DB_MAIN)
        stream << "update msr_trail set crv_count=0, crv_date=NULL, enu_iznos_type_id=NULL where id = " << ownerId
               << ";";
    else if (kind == CURVE_DB_MODEL)
        stream << "update msr_trail set pasp_count=0, pasp_date=NULL where id=" << ownerId << ";";
    else
        return true;
    return Execute(TakeStatement());
}

bool VCurveDbWriter::LoadParameters()
{
    const bool model = kind == CURVE_DB_MODEL;
    // The result is not tested, so missing side tracks do not stop the load; the first code of the
    // loop below that fails does.
    dataSet->Load(SIDEWAYS);
    for (std::int32_t code : {std::int32_t{model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST},
                              std::int32_t{model ? MODEL_CURVES : CURVE_MARKS}, std::int32_t{ABS_COORD},
                              std::int32_t{CURV_FROM_KURS}, std::int32_t{LEVEL}, std::int32_t{COURSE}})
    {
        if (!dataSet->Load(code))
        {
            error = dataSet->GetLastError();
            return false;
        }
    }
    // A wear channel that does not load is logged as a warning and the method still succeeds.
    if (kind == CURVE_DB_MAIN && optics)
    {
        dataSet->Load(dataSet->GetWidthSourceCode());
        for (std::int32_t code : {UNI_WEAR, UNI_WEAR_UNLOADED})
        {
            if (!dataSet->Load(code))
                VLogStream(LOG_LEVEL_WARN) << dataSet->GetLastError();
        }
    }
    if (kind == CURVE_DB_MAIN)
        dataSet->Load(DIFF_WIDTH);
    dataSet->RecalcPlan(model);
    return true;
}

bool VCurveDbWriter::FindCurveElementId(double coordinate, std::int64_t& id) const
{
    for (const VWrittenElement& element : planElements)
    {
        // Both bounds are strict: an element from 100 to 200 holds 150 but neither 100 nor 200.
        if (element.kind == VPlanElement::CURVE && element.start < coordinate && element.end > coordinate)
        {
            id = element.id;
            return true;
        }
    }
    return false;
}

bool VCurveDbWriter::FindStraightBetween(double from, double to, std::int64_t& id) const
{
    for (const VWrittenElement& element : planElements)
    {
        // Between 200 and 500 a straight from 210 to 490 fits, one starting at exactly 200 does
        // not. Without a match id keeps its old value.
        if (element.kind == VPlanElement::STRAIGHT && element.start > from && element.end < to)
        {
            id = element.id;
            return true;
        }
    }
    return false;
}
