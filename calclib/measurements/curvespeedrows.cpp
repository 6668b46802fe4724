/*
 * Writes the speed rows that hang on a curve or on one of its radius elements, and the speeds at
 * the junctions between neighbouring curves. The two free functions work alike: they fetch one
 * area list per kind of speed from the curve, walk the set-speed list and put the figures with the
 * same index into one row. They share the writer's row builder, so each row is started, filled and
 * inserted before the next begins. The junction rows instead run over pairs of curves already
 * written and find their parent plan element by a select.
 */
#include "calclib/measurements/curvespeedrows.h"

#include "baselib/log/log.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curveelevation.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/curvedbwriter.h"

#include <vector>

namespace {

using VSegments = std::vector<VCurveSpeedSegment>;

// The speed of area i of a list, NoSpeed past its end: every list of one element shares the
// curve's areas, but a list of a category without speeds may be shorter.
std::int32_t SpeedAt(const VSegments& list, std::size_t i)
{
    // With a list of 2 areas, i = 2 gives NoSpeed instead of a read past the end, so a category
    // without speeds can be passed as an empty list.
    return i < list.size() ? list[i].speed : NoSpeed;
}

} // namespace

// The passenger set-speed list drives the rows: its areas give the coordinates, and the other
// lists are read by the same index without comparing coordinates. A list whose areas were cut
// differently would put its speeds on the wrong stretch.
bool WriteCurveSpeedAreas(VCurveDbWriter& writer, const VCurve& curve, int tableKind, int parentKind,
                          std::int64_t parentId, int element)
{
    VDataSet& dataSet = writer.GetDataSet();
    const std::int32_t kind = writer.GetKind();
    const VSegments vpzPass = curve.GetVpz(dataSet, SPEED_PASSENGER, element);
    const VSegments vpzTruck = curve.GetVpz(dataSet, SPEED_FREIGHT, element);
    // The average freight speed has a column in the model kind alone, so the other kinds skip the
    // calculation and keep an empty list.
    const VSegments vpzAvg =
        kind == CURVE_DB_MODEL ? curve.GetVpz(dataSet, SPEED_AVERAGE_FREIGHT, element) : VSegments();
    const VSegments vkrPass = curve.GetVkr(dataSet, SPEED_PASSENGER, element);
    const VSegments vkrTruck = curve.GetVkr(dataSet, SPEED_FREIGHT, element);
    const VSegments vprPass = curve.GetVpr(dataSet, SPEED_PASSENGER, false, element);
    const VSegments vprTruck = curve.GetVpr(dataSet, SPEED_FREIGHT, false, element);
    const VSegments vizPass = curve.GetViz(dataSet, SPEED_PASSENGER, element);
    const VSegments vizTruck = curve.GetViz(dataSet, SPEED_FREIGHT, element);
    const VSegments vizn = curve.GetMaxVizn(dataSet, element);
    VSqlRowBuilder& builder = writer.GetBuilder();
    for (std::size_t i = 0; i < vpzPass.size(); ++i)
    {
        // An area without a passenger speed gives no row even if the freight lists hold a speed
        // for it. The index still advances, so the later areas stay paired.
        if (vpzPass[i].speed == NoSpeed)
            continue;
        writer.StartRow(tableKind, parentKind, parentId);
        builder.AddDouble("start_abs", vpzPass[i].start, 6);
        builder.AddDouble("end_abs", vpzPass[i].end, 6);
        // The same set speeds go to differently named columns by kind: spd_vmodel_* for the model
        // kind, which also has the average, and spd_vpz_* for the others.
        if (kind == CURVE_DB_MODEL)
        {
            builder.AddInt("spd_vmodel_pass", vpzPass[i].speed);
            builder.AddInt("spd_vmodel_truck", SpeedAt(vpzTruck, i));
            builder.AddInt("spd_vmodel_avg", SpeedAt(vpzAvg, i));
        }
        else
        {
            builder.AddInt("spd_vpz_pass", vpzPass[i].speed);
            builder.AddInt("spd_vpz_truck", SpeedAt(vpzTruck, i));
        }
        builder.AddInt("spd_vkr_pass", SpeedAt(vkrPass, i));
        builder.AddInt("spd_vkr_truck", SpeedAt(vkrTruck, i));
        builder.AddInt("spd_viz_pass", SpeedAt(vizPass, i));
        builder.AddInt("spd_viz_truck", SpeedAt(vizTruck, i));
        builder.AddInt("spd_vpr_pass", SpeedAt(vprPass, i));
        builder.AddInt("spd_vpr_truck", SpeedAt(vprTruck, i));
        if (kind == CURVE_DB_MAIN)
            builder.AddInt("spd_vizn", SpeedAt(vizn, i));
        builder.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

// Here each high-speed category drives its own rows by its own set-speed list, so one stretch may
// give several rows that differ in enu_type_train_id. With two categories of 3 areas each, all
// with a speed, 6 rows are written.
bool WriteCurveTrainSpeeds(VCurveDbWriter& writer, const VCurve& curve, int tableKind, int parentKind,
                           std::int64_t parentId, int element)
{
    if (!writer.IsHighSpeed())
        return true;
    VDataSet& dataSet = writer.GetDataSet();
    const bool model = writer.GetKind() == CURVE_DB_MODEL;
    VSqlRowBuilder& builder = writer.GetBuilder();
    for (VSpeedCategory category : HighSpeedCategories())
    {
        // Asked before the lists are fetched, so a category without a set speed on this element
        // costs no further calculation.
        if (!curve.HasVpz(dataSet, category, element))
            continue;
        const VSegments vpz = curve.GetVpz(dataSet, category, element);
        const VSegments vkr = curve.GetVkr(dataSet, category, element);
        const VSegments viz = curve.GetViz(dataSet, category, element);
        const VSegments vpr = curve.GetVpr(dataSet, category, false, element);
        // The model kind has no spd_vizn column here; the list stays empty and the column is left
        // out below under the same condition.
        const VSegments vizn = model ? VSegments() : curve.GetVizn(dataSet, category, element);
        for (std::size_t i = 0; i < vpz.size(); ++i)
        {
            if (vpz[i].speed == NoSpeed)
                continue;
            writer.StartRow(tableKind, parentKind, parentId);
            builder.AddDouble("start_abs", vpz[i].start, 6);
            builder.AddDouble("end_abs", vpz[i].end, 6);
            builder.AddInt("enu_type_train_id", category);
            builder.AddInt(model ? "spd_vmodel" : "spd_vpz", vpz[i].speed);
            builder.AddInt("spd_vkr", SpeedAt(vkr, i));
            builder.AddInt("spd_viz", SpeedAt(viz, i));
            builder.AddInt("spd_vpr", SpeedAt(vpr, i));
            if (!model)
                builder.AddInt("spd_vizn", SpeedAt(vizn, i));
            builder.AddVersion("prog_version");
            if (!writer.InsertRow())
                return false;
        }
    }
    return true;
}

// Must run after the curves are written, since it pairs neighbours in writtenCurves, not in the
// full curve list. With curves 0, 2 and 3 written, the pairs are (0, 2) and (2, 3).
bool VCurveDbWriter::WriteJunctionSpeeds()
{
    if (kind != CURVE_DB_MAIN)
        return false;
    // Only the curves that were written: a skipped curve may have marks that are not there.
    const VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    // Halfway between the start of the entry and the end of the exit, taken from the plan marks of
    // the whole curve: marks at 12.2 and 12.6 give 12.4.
    const auto middle = [this](const VCurve& curve) {
        return (curve.GetMarkAbsCoord(*dataSet, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE) +
                curve.GetMarkAbsCoord(*dataSet, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE)) /
               2;
    };
    // Starting at 1 leaves the loop empty for no curve or a single curve, without subtracting from
    // an unsigned size.
    for (std::size_t k = 1; k < writtenCurves.size(); ++k)
    {
        const VCurve& previous = curves.GetItem(writtenCurves[k - 1]);
        const VCurve& next = curves.GetItem(writtenCurves[k]);
        const std::int32_t speed = GetInsertionSpeed(*dataSet, previous, next);
        if (speed == NoSpeed)
            continue;
        // The element must lie strictly between the two curve middles. With middles 12.4 and 13.0,
        // one from 12.6 to 12.8 matches, while one that starts at 12.3 does not.
        stream << "select id from msr_plan_elem where msr_trail_id = " << ownerId << " and enu_elem_type_id = ("
               << GetElemTypeSelect(0) << ") and start_abs > " << middle(previous) << " and end_abs < " << middle(next);
        builder.Reset(GetTableName(CURVE_TABLE_JUNCTION_SPEED));
        builder.AddExpression("msr_plan_elem_id", TakeStatement());
        builder.AddInt("msr_spd_vspr", speed);
        builder.AddVersion("prog_version");
        if (!InsertRow())
            return false;
    }
    return true;
}
