#include "calclib/measurements/curvedbwriter.h"

#include "calclib/dataset/dataset.h"
#include "calclib/curves/zerolinetraits.h"
#include "calclib/lists/line.h"
#include "calclib/lists/planpointview.h"
#include "calclib/plan/plan.h"
#include "calclib/plan/planelement.h"

namespace {

// The GPS columns of a frame with the suffix ("_start", "_end"), each only where the trip has it.
void AddGpsColumns(VSqlRowBuilder& builder, VDataSet& dataSet, std::size_t frame, const std::string& suffix)
{
    const VGpsPoint point = dataSet.GetGpsPointAt(frame);
    if (point.hasAltitude)
        builder.AddDouble("altitude" + suffix, point.altitude, 6);
    if (point.hasLatitude)
        builder.AddDouble("latitude" + suffix, point.latitude, 6);
    if (point.hasLongitude)
        builder.AddDouble("longitude" + suffix, point.longitude, 6);
}

// The largest |offset| over the frames from..to, both included.
double GetMaxOffset(const VParameter& offset, std::size_t from, std::size_t to)
{
    return offset.GetMaxAbs(from, to + 1);
}

} // namespace

bool VCurveDbWriter::WritePlanElements()
{
    const bool model = kind == CURVE_DB_MODEL;
    // The model plan keeps its straights whole (complex straights with their pieces below them),
    // as the recalculation of the plan built it beside the split one; the other families keep
    // the straights cut at their marks.
    const VPlanElemList& split = dataSet->GetPlanElemList(model ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST);
    const VPlanElemList& unsplit = dataSet->GetUnsplitPlanElemList(MODEL_PLAN_ELEM_LIST);
    const VPlanElemList& elements = model && unsplit.IsLoaded() ? unsplit : split;
    const VParameter* offset = model ? &dataSet->GetPlanOffset(MODEL_PLAN_OFFSET) : nullptr;
    planElements.clear();
    for (std::size_t i = 0; i < elements.GetCount(); ++i)
    {
        const VPlanElement& element = elements.GetItem(i);
        // The row runs along the coordinate, as the way's rows do, whichever way the trip ran:
        // a ride against the kilometres meets the element's upper end first.
        const bool falling = element.endCoord < element.startCoord;
        const double start = falling ? element.endCoord : element.startCoord;
        const double end = falling ? element.startCoord : element.endCoord;
        builder.Reset(GetTableName(CURVE_TABLE_PLAN_ELEM));
        builder.AddInt(GetReferenceColumn(CURVE_TABLE_OWNER), ownerId);
        builder.AddExpression("enu_elem_type_id", GetElemTypeSelect(element.kind));
        builder.AddDouble("start_abs", start, 6);
        builder.AddDouble("end_abs", end, 6);
        builder.AddVersion("prog_version");
        if (kind != CURVE_DB_STATION)
        {
            AddGpsColumns(builder, *dataSet, falling ? element.endFrame : element.startFrame, "_start");
            AddGpsColumns(builder, *dataSet, falling ? element.startFrame : element.endFrame, "_end");
        }
        if (model)
            builder.AddDouble("max_otkl", GetMaxOffset(*offset, element.startFrame, element.endFrame), 6);
        std::int64_t id = 0;
        if (!InsertRow(id))
            return false;
        planElements.push_back({element.kind, start, end, id});
    }
    if (!model)
        return true;

    // The straights of each complex straight, each under the complex straight that holds its
    // middle: a straight is written once, and never without its element.
    const VLineList& lines = dataSet->GetLines();
    dataSet->Load(PLAN);
    const VPlanPointView plan(dataSet->GetPlan());
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    for (const VWrittenElement& element : planElements)
    {
        if (element.kind != VPlanElement::COMPLEX_STRAIGHT)
            continue;
        for (std::size_t j = 0; j < lines.GetCount(); ++j)
        {
            const VLine& line = lines.GetItem(j);
            const double start = coordinates.GetItem(line.startFrame);
            const double end = coordinates.GetItem(line.endFrame);
            const double middle = (start + end) / 2;
            if (!(element.start < middle && element.end > middle))
                continue;
            builder.Reset(GetTableName(CURVE_TABLE_LINE_ELEM));
            builder.AddInt(GetReferenceColumn(CURVE_TABLE_PLAN_ELEM), element.id);
            builder.AddDouble("start_abs", start, 6);
            builder.AddDouble("end_abs", end, 6);
            builder.AddDouble("max_otkl", GetMaxOffset(*offset, line.startFrame, line.endFrame), 6);
            if (j > 0 && line.piece != 0)
                builder.AddDouble("angle", lines.GetTurnAngle(plan, j - 1, j), 6);
            AddGpsColumns(builder, *dataSet, line.startFrame, "_start");
            AddGpsColumns(builder, *dataSet, line.endFrame, "_end");
            builder.AddVersion("prog_version");
            if (!InsertRow())
                return false;
        }
    }
    return true;
}
