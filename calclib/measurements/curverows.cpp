/*
 * Turns one curve into a tree of table rows: the curve row, under it the train, mark, speed and
 * radius element rows, and under each element its own train and speed rows. WriteCurve drives it
 * and inserts a parent before its children, because they need the id the insert returns. The
 * column helpers bind values on the writer's one builder, so a row must be finished before the
 * next is started. The writer's kind decides which columns and child tables apply, and the error
 * text set in the writer is what the caller reports after a false result.
 */
#include "calclib/measurements/curverows.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/math/numeric.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curvepicketrows.h"
#include "calclib/measurements/curvespeedrows.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "dblib/values/blob.h"
#include "t6flib/coords/waysection.h"

#include <exception>
#include <initializer_list>
#include <limits>

namespace {

// The norm columns carry the norm with the margin of the comparison.
constexpr double NORM_MARGIN = 0.005;

bool KindIn(const VCurveDbWriter& writer, std::initializer_list<std::int32_t> kinds)
{
    for (std::int32_t kind : kinds)
    {
        if (writer.GetKind() == kind)
            return true;
    }
    return false;
}

// A maximum and the coordinate of its frame (0 when none is found).
template <class Query>
void AddWithCoordinate(VSqlRowBuilder& builder, const std::string& column, const std::string& coordinateColumn,
                       Query query)
{
    double coordinate = 0;
    const double value = query(&coordinate);
    builder.AddDouble(column, value, 6);
    // An empty column name drops the coordinate, for tables that have no place for it.
    if (!coordinateColumn.empty())
        builder.AddDouble(coordinateColumn, coordinate, 6);
}

// The answer holds for the whole curve and is kept in the writer, where WriteTrainRows uses it to
// skip the work for curves without such a category.
bool AnyHighSpeedCategory(VDataSet& dataSet, const VCurve& curve)
{
    for (VSpeedCategory category : HighSpeedCategories())
    {
        if (curve.HasVpz(dataSet, category, WHOLE_CURVE))
            return true;
    }
    return false;
}

// The passenger and freight maxima of the acceleration and of its rate of change on the curve or radius
// element r, with the averaged accelerations where the element allows them; the freight coordinates go
// into the main tables only. Returns whether the averages are written.
bool AddAnpPsiColumns(VSqlRowBuilder& b, VDataSet& ds, const VCurve& curve, int r, bool main)
{
    AddWithCoordinate(b, "anp_pass_max", "anp_pass_max_abs",
                      [&](double* x) { return curve.GetMaxAnp(ds, x, SPEED_PASSENGER, r); });
    AddWithCoordinate(b, "anp_truck_max", main ? "anp_truck_max_abs" : "",
                      [&](double* x) { return curve.GetMaxAnp(ds, x, SPEED_FREIGHT, r); });
    // Callers use the returned flag to leave out their own averages, so the averaged accelerations
    // of one row are either all present or all absent.
    const bool averaged = curve.IsAnpAveraged(ds, r);
    if (averaged)
    {
        b.AddDouble("anp_pass_avg", curve.GetAvgAnp(ds, SPEED_PASSENGER, r), 6);
        b.AddDouble("anp_truck_avg", curve.GetAvgAnp(ds, SPEED_FREIGHT, r), 6);
    }
    AddWithCoordinate(b, "psi_pass_max", "psi_pass_max_abs",
                      [&](double* x) { return curve.GetMaxPsi(ds, x, SPEED_PASSENGER, r); });
    AddWithCoordinate(b, "psi_truck_max", main ? "psi_truck_max_abs" : "",
                      [&](double* x) { return curve.GetMaxPsi(ds, x, SPEED_FREIGHT, r); });
    return averaged;
}

// The norms of the passenger and freight figures with the margin, p the plan element of the acceleration norms.
void AddNormColumns(VSqlRowBuilder& b, const VCurve& curve, int p)
{
    // The stored limit is the norm plus the margin, so a norm of 0.7 is written as 0.705.
    // AddElementColumns compares with the same sum, which keeps its flags in agreement with these
    // columns.
    b.AddDouble("anp_pass_max_porog", curve.GetAnpNorm(SPEED_PASSENGER, p) + NORM_MARGIN, 6);
    b.AddDouble("anp_pass_avg_porog", curve.GetAnpAverageNorm(SPEED_PASSENGER, p) + NORM_MARGIN, 6);
    b.AddDouble("anp_truck_max_porog", curve.GetAnpNorm(SPEED_FREIGHT, p) + NORM_MARGIN, 6);
    b.AddDouble("anp_truck_avg_porog", curve.GetAnpAverageNorm(SPEED_FREIGHT, p) + NORM_MARGIN, 6);
    b.AddDouble("psi_pass_max_porog", curve.GetPsiNorm(SPEED_PASSENGER) + NORM_MARGIN, 6);
    b.AddDouble("psi_truck_max_porog", curve.GetPsiNorm(SPEED_FREIGHT) + NORM_MARGIN, 6);
}

// The model's averaged accelerations, the rates of change and the offsets from the model on the curve or
// radius element r.
void AddModelFigures(VSqlRowBuilder& b, VDataSet& ds, const VCurve& curve, int r)
{
    b.AddDouble("anp_pass", curve.GetAvgAnp(ds, SPEED_PASSENGER, r), 6);
    b.AddDouble("anp_truck", curve.GetAvgAnp(ds, SPEED_FREIGHT, r), 6);
    b.AddDouble("anp_avg", curve.GetAvgAnp(ds, SPEED_AVERAGE_FREIGHT, r), 6);
    // The coordinate of the maximum is not stored for models, hence the null pointer in its place.
    b.AddDouble("psi_pass", curve.GetMaxPsi(ds, nullptr, SPEED_PASSENGER, r), 6);
    b.AddDouble("psi_truck", curve.GetMaxPsi(ds, nullptr, SPEED_FREIGHT, r), 6);
    b.AddDouble("plan_delta_avg", curve.GetAvgPlanOffset(ds, r), 6);
    b.AddDouble("plan_delta_max", curve.GetMaxPlanOffset(ds, r), 6);
    b.AddDouble("level_delta_avg", curve.GetAvgLevelOffset(ds, r), 6);
    b.AddDouble("level_delta_max", curve.GetMaxLevelOffset(ds, r), 6);
}

// Binds the figures of the curve taken as a whole, so r stays WHOLE_CURVE throughout. Model rows
// share just the first five columns with the other kinds and leave early, since their table uses
// its own names for the levels and the angle.
void AddCurveColumns(VCurveDbWriter& writer, const VCurve& curve, std::size_t index)
{
    VDataSet& ds = writer.GetDataSet();
    VSqlRowBuilder& b = writer.GetBuilder();
    const int r = WHOLE_CURVE;
    const std::size_t n = curve.GetRadiusCount();
    b.AddInt("enu_side_id", curve.GetOrientation());
    b.AddInt("enu_waycat_id", curve.GetWayCategory(ds));
    b.AddDouble("radius_avg_circ", curve.GetAvgRadius(ds, r), 6);
    b.AddDouble("radius_max_circ", curve.GetMaxRadius(ds, r), 6);
    b.AddDouble("radius_min_circ", curve.GetMinRadius(ds, r), 6);
    if (KindIn(writer, {CURVE_DB_MODEL}))
    {
        // The list position is counted from 0 and the stored number from 1, so index 4 is written
        // as 5.
        b.AddInt("num_pasp", static_cast<std::int64_t>(index) + 1);
        b.AddDouble("angle_model", curve.GetTurnAngle(ds, r).GetDegrees(), 6);
        b.AddInt("enu_model_status_id", curve.GetStatus());
        // The comment is the user's text from the trip file: always bound.
        if (!curve.comment.empty())
            b.AddWString("description", curve.comment);
        b.AddDouble("level_pasp_avg_circ", curve.GetAvgLevel(ds, r), 6);
        b.AddDouble("level_pasp_max_circ", curve.GetMaxLevel(ds, r), 6);
        b.AddDouble("level_pasp_min_circ", curve.GetMinLevel(ds, r), 6);
        b.AddDouble("level_fact_avg_circ", curve.GetAvgMeasuredLevel(ds, r), 6);
        AddModelFigures(b, ds, curve, r);
        // A curve of n radius elements has n + 1 transitions numbered from 0, so 0 is the entry of
        // the curve and n its exit.
        b.AddDouble("olevel_max_1", curve.GetMaxLevelOtvod(ds, 0), 6);
        b.AddDouble("olevel_max_2", curve.GetMaxLevelOtvod(ds, n), 6);
        b.AddDouble("olevel_avg_1", curve.GetAvgLevelOtvod(ds, 0), 6);
        b.AddDouble("olevel_avg_2", curve.GetAvgLevelOtvod(ds, n), 6);
        return;
    }
    const bool main = KindIn(writer, {CURVE_DB_MAIN});
    b.AddInt("number_in_trail", static_cast<std::int64_t>(index) + 1);
    b.AddDouble("angle", curve.GetTurnAngle(ds, r).GetDegrees(), 6);
    b.AddDouble("lvl_avg_circ", curve.GetAvgLevel(ds, r), 6);
    b.AddDouble("lvl_max_circ", curve.GetMaxLevel(ds, r), 6);
    b.AddDouble("lvl_min_circ", curve.GetMinLevel(ds, r), 6);
    b.AddDouble("width_avg_circ", curve.GetAvgWidth(ds, r), 6);
    b.AddDouble("width_max_circ", curve.GetMaxWidth(ds, r), 6);
    b.AddDouble("width_min_circ", curve.GetMinWidth(ds, r), 6);
    b.AddDouble("incr_width_plus_max", curve.GetMaxWidthIncrease(ds, r), 6);
    b.AddDouble("incr_width_plus_avg", curve.GetAvgWidthIncrease(ds, r), 6);
    b.AddDouble("incr_width_minus_max", curve.GetMaxWidthDecrease(ds, r), 6);
    b.AddDouble("incr_width_minus_avg", curve.GetAvgWidthDecrease(ds, r), 6);
    if (main)
    {
        b.AddDouble("wear_unload_avg", curve.GetAvgWearUnloaded(ds, r), 6);
        b.AddDouble("wear_unload_max", curve.GetMaxWearUnloaded(ds, r), 6);
        b.AddDouble("wear_unload_bug_percent", curve.GetWearUnloadedCorruptPercent(ds, r), 6);
        b.AddDouble("ext_wear_max", curve.GetMaxExtWear(ds, r), 6);
    }
    b.AddDouble("wear_len_over6", curve.GetWearLenOver(ds, 6, r), 6);
    b.AddDouble("wear_len_over10", curve.GetWearLenOver(ds, 10, r), 6);
    b.AddDouble("wear_len_over15", curve.GetWearLenOver(ds, 15, r), 6);
    b.AddDouble("wear_bug_percent", curve.GetWearCorruptPercent(ds, r), 6);
    b.AddDouble("width_bug_percent", curve.GetWidthCorruptPercent(ds, r), 6);
    // Held in a variable so that the stored maximum and the degree derived from it cannot differ.
    const double maxWear = curve.GetMaxWear(ds, r);
    b.AddDouble("wear_avg", curve.GetAvgWear(ds, r), 6);
    b.AddDouble("wear_max", maxWear, 6);
    if (!KindIn(writer, {CURVE_DB_STATION}))
        b.AddInt("degr_wear_max", WearDegree(maxWear));
    if (KindIn(writer, {CURVE_DB_STATION}))
    {
        b.AddDouble("tangent_1", curve.GetTangent1(ds), 6);
        b.AddDouble("tangent_2", curve.GetTangent2(ds), 6);
    }
    const bool averaged = AddAnpPsiColumns(b, ds, curve, r, main);
    b.AddDouble("anp_truck_max_v60", curve.GetMaxAnp(ds, nullptr, SPEED_AVERAGE_FREIGHT, r), 6);
    if (averaged)
        b.AddDouble("anp_truck_avg_v60", curve.GetAvgAnp(ds, SPEED_AVERAGE_FREIGHT, r), 6);
    b.AddDouble("spd_anp_plus_03", curve.GetVPlus03(ds, r), 6);
    b.AddDouble("spd_anp_minus_03", curve.GetVMinus03(ds, r), 6);
    // For the whole curve, WHOLE_CURVE also stands in for the plan element of the norms; the
    // element rows pass 2 * r + 1 instead.
    if (main)
        AddNormColumns(b, curve, r);
    b.AddDouble("p_crv", curve.GetPpl(ds), 6);
    b.AddDouble("p_lvl", curve.GetPlev(ds), 6);
    b.AddDouble("p_coord", curve.GetPdlt(ds), 6);
    b.AddDouble("p_anp", curve.GetPanp(ds), 6);
    b.AddDouble("p_int", curve.GetPint(ds), 6);
    b.AddInt("degr_crv", curve.GetSpl(ds));
    b.AddInt("degr_lvl", curve.GetSlev(ds));
    b.AddInt("degr_coord", curve.GetSdlt(ds));
    b.AddInt("degr_anp", curve.GetSanp(ds));
}

// The values of a high-speed category on the curve or radius element r, p the plan element of
// the acceleration norms.
void AddTrainColumns(VCurveDbWriter& writer, const VCurve& curve, VSpeedCategory c, int r, int p)
{
    VDataSet& ds = writer.GetDataSet();
    VSqlRowBuilder& b = writer.GetBuilder();
    b.AddInt("enu_type_train_id", c);
    if (writer.GetKind() == CURVE_DB_MODEL)
    {
        b.AddDouble("anp", curve.GetAvgAnp(ds, c, r), 6);
        b.AddDouble("psi", curve.GetMaxPsi(ds, nullptr, c, r), 6);
    }
    else
    {
        AddWithCoordinate(b, "anp_max", "anp_max_abs", [&](double* x) { return curve.GetMaxAnp(ds, x, c, r); });
        if (curve.IsAnpAveraged(ds, r))
            b.AddDouble("anp_avg", curve.GetAvgAnp(ds, c, r), 6);
        AddWithCoordinate(b, "psi_max", "psi_max_abs", [&](double* x) { return curve.GetMaxPsi(ds, x, c, r); });
        b.AddDouble("anp_max_porog", curve.GetAnpNorm(c, p) + NORM_MARGIN, 6);
        b.AddDouble("anp_avg_porog", curve.GetAnpAverageNorm(c, p) + NORM_MARGIN, 6);
        b.AddDouble("psi_max_porog", curve.GetPsiNorm(c) + NORM_MARGIN, 6);
    }
    b.AddVersion("prog_version");
}

// The train-kind rows (tableKind 5 or 6) under the parent row (parentKind 2 or 4).
bool WriteTrainRows(VCurveDbWriter& writer, const VCurve& curve, int tableKind, int parentKind, std::int64_t parentId,
                    int r, int p)
{
    // Station and planned curves have no train rows, and a curve without any high-speed category
    // is let off before its categories are looked at one by one. SetHighSpeed must therefore have
    // been called for this curve first.
    if (!KindIn(writer, {CURVE_DB_MAIN, CURVE_DB_MODEL}) || !writer.IsHighSpeed())
        return true;
    for (VSpeedCategory c : HighSpeedCategories())
    {
        // The category is tested again for this very element, since the flag in the writer speaks
        // for the whole curve and for some category, not for this one.
        if (!curve.HasVpz(writer.GetDataSet(), c, r))
            continue;
        writer.StartRow(tableKind, parentKind, parentId);
        AddTrainColumns(writer, curve, c, r, p);
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

bool WriteMarkRows(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VDataSet& ds = writer.GetDataSet();
    VSqlRowBuilder& b = writer.GetBuilder();
    const VTemplateParameter<double>& coordinates = ds.GetAbsCoord();
    // Plan and level marks are walked as pairs under one number k, so the curve must hold a level
    // mark for each plan mark.
    for (std::size_t k = 0; k < curve.GetPlanMarkCount(); ++k)
    {
        const VCurveMark& plan = curve.GetPlanMark(k);
        const VCurveMark& level = curve.GetLevelMark(k);
        writer.StartRow(CURVE_TABLE_MARK, CURVE_TABLE_CURVE, curveId);
        // A mark holds the index of its frame; the coordinate is read from the data set,
        // separately for plan and level, because the two marks of a pair may lie at different
        // frames.
        b.AddDouble("crv_abs", coordinates.GetItem(plan.index), 6);
        b.AddDouble("crv_value", plan.value, 6);
        b.AddDouble("lvl_abs", coordinates.GetItem(level.index), 6);
        b.AddDouble("lvl_value", level.value, 6);
        // Marks are numbered from 0, unlike the curves, and the column has another name in the
        // model table.
        b.AddInt(writer.GetKind() == CURVE_DB_MODEL ? "num_model_mark" : "num_mark", static_cast<std::int64_t>(k));
        const VGpsPoint point = ds.GetGpsPointAt(plan.index);
        // Each of the three values has its own flag, and a missing one is left unbound so that it
        // is not mistaken for a real 0.
        if (point.hasLatitude)
            b.AddDouble("latitude", point.latitude, 6);
        if (point.hasLongitude)
            b.AddDouble("longitude", point.longitude, 6);
        if (point.hasAltitude)
            b.AddDouble("altitude", point.altitude, 6);
        b.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

// The four ramp figures of transition t, all 0 when the element has no such transition.
void AddRampColumns(VSqlRowBuilder& b, VDataSet& ds, const VCurve& curve, std::size_t t, bool present,
                    const std::string& suffix)
{
    // The zeros are chosen before the query, so the curve is never asked for a transition that is
    // not there.
    b.AddDouble("o_crv_max" + suffix, present ? curve.GetMaxCurvatureOtvod(ds, t) : 0.0, 6);
    b.AddDouble("o_crv_avg" + suffix, present ? curve.GetAvgCurvatureOtvod(ds, t) : 0.0, 6);
    b.AddDouble("o_lvl_max" + suffix, present ? curve.GetMaxLevelOtvod(ds, t) : 0.0, 6);
    b.AddDouble("o_lvl_avg" + suffix, present ? curve.GetAvgLevelOtvod(ds, t) : 0.0, 6);
}

// Binds the figures of radius element l of the curve. The element lies between transitions l and l
// + 1, so with two elements transition 1 is the exit of element 0 and the entry of element 1.
void AddElementColumns(VCurveDbWriter& writer, const VCurve& curve, std::size_t l)
{
    VDataSet& ds = writer.GetDataSet();
    VSqlRowBuilder& b = writer.GetBuilder();
    const int r = static_cast<int>(l);
    // Counts the element within the curve's plan, where radius elements take the odd places:
    // element 0 is at 1, element 1 at 3. The norms of acceleration are asked for by this place,
    // the measured figures by r.
    const int p = 2 * r + 1;
    const std::size_t n = curve.GetRadiusCount();
    b.AddVersion("prog_version");
    b.AddDouble("radius_max_circ", curve.GetMaxRadius(ds, r), 6);
    b.AddDouble("radius_min_circ", curve.GetMinRadius(ds, r), 6);
    b.AddDouble("radius_avg_circ", curve.GetAvgRadius(ds, r), 6);
    if (writer.GetKind() == CURVE_DB_MODEL)
    {
        // Each element writes its entry transition as number 1, and just the last one also has the
        // closing transition n. With two elements, the first row holds transition 0 and zeros, the
        // second holds transitions 1 and 2.
        const bool last = l + 1 == n;
        b.AddInt("radius_model_number", r);
        b.AddDouble("angle_model", curve.GetTurnAngle(ds, r).GetDegrees(), 6);
        b.AddDouble("level_fact_avg_circ", curve.GetAvgMeasuredLevel(ds, r), 6);
        b.AddDouble("level_pasp_avg_circ", curve.GetAvgLevel(ds, r), 6);
        b.AddDouble("level_pasp_max_circ", curve.GetMaxLevel(ds, r), 6);
        b.AddDouble("level_pasp_min_circ", curve.GetMinLevel(ds, r), 6);
        b.AddDouble("olevel_max_1", curve.GetMaxLevelOtvod(ds, l), 6);
        b.AddDouble("olevel_avg_1", curve.GetAvgLevelOtvod(ds, l), 6);
        b.AddDouble("olevel_max_2", last ? curve.GetMaxLevelOtvod(ds, n) : 0.0, 6);
        b.AddDouble("olevel_avg_2", last ? curve.GetAvgLevelOtvod(ds, n) : 0.0, 6);
        AddModelFigures(b, ds, curve, r);
        return;
    }
    const bool main = writer.GetKind() == CURVE_DB_MAIN;
    const bool station = writer.GetKind() == CURVE_DB_STATION;
    b.AddInt("radius_number", r);
    b.AddDouble("angle", curve.GetTurnAngle(ds, r).GetDegrees(), 6);
    b.AddDouble("lvl_avg_circ", curve.GetAvgLevel(ds, r), 6);
    b.AddDouble("lvl_max_circ", curve.GetMaxLevel(ds, r), 6);
    b.AddDouble("lvl_min_circ", curve.GetMinLevel(ds, r), 6);
    if (main)
        AddNormColumns(b, curve, p);
    // Two marks with the same number mean that the transition between them is missing. The ramp
    // columns are then bound as 0 and not left out.
    const std::size_t mark0 = curve.GetMarkIndex(r, CURVE_ENTRY_START);
    const std::size_t mark1 = curve.GetMarkIndex(r, CURVE_ARC_START);
    const std::size_t mark2 = curve.GetMarkIndex(r, CURVE_ARC_END);
    const std::size_t mark3 = curve.GetMarkIndex(r, CURVE_EXIT_END);
    AddRampColumns(b, ds, curve, l, mark0 != mark1, "_1");
    // Unlike in the model rows, a transition between two elements is written twice here, as _2 of
    // the one and _1 of the next.
    AddRampColumns(b, ds, curve, l + 1, mark2 != mark3, "_2");
    const double maxWear = curve.GetMaxWear(ds, r);
    b.AddDouble("wear_avg", curve.GetAvgWear(ds, r), 6);
    b.AddDouble("wear_max", maxWear, 6);
    if (main)
    {
        // The last band is open upwards by taking the largest double as its end. Each length is
        // rounded before the cast so that no fraction is simply cut off.
        const struct
        {
            const char* column;
            VInterval range;
        } bands[] = {
            {"wear_metr_5_12", VInterval(5, 12, false, true)},
            {"wear_metr_12_15", VInterval(12, 15, false, true)},
            {"wear_metr_15_20", VInterval(15, 20, false, true)},
            {"wear_metr_over20", VInterval(20, std::numeric_limits<double>::max(), false, true)},
        };
        for (const auto& band : bands)
            b.AddInt(band.column, static_cast<std::int64_t>(Round(curve.GetWearLenInRange(ds, band.range, r))));
        b.AddDouble("wear_sko", curve.GetSKOWear(ds, r), 6);
    }
    if (!station)
        b.AddInt("degr_wear_max", WearDegree(maxWear));
    if (station)
        b.AddDouble("tangent", 0.0, 6);
    if (main)
    {
        // Mark numbers are stored as they come, without adding 1; num_mark in the mark rows also
        // counts from 0.
        b.AddInt("num_mark_1", static_cast<std::int64_t>(mark0));
        b.AddInt("num_mark_2", static_cast<std::int64_t>(mark1));
        b.AddInt("num_mark_3", static_cast<std::int64_t>(mark2));
        b.AddInt("num_mark_4", static_cast<std::int64_t>(mark3));
        b.AddDouble("wear_unload_avg", curve.GetAvgWearUnloaded(ds, r), 6);
        b.AddDouble("wear_unload_max", curve.GetMaxWearUnloaded(ds, r), 6);
        b.AddDouble("wear_unload_bug_percent", curve.GetWearUnloadedCorruptPercent(ds, r), 6);
        b.AddDouble("ext_wear_max", curve.GetMaxExtWear(ds, r), 6);
    }
    b.AddDouble("width_avg_circ", curve.GetAvgWidth(ds, r), 6);
    b.AddDouble("width_max_circ", curve.GetMaxWidth(ds, r), 6);
    b.AddDouble("width_min_circ", curve.GetMinWidth(ds, r), 6);
    b.AddDouble("corr_wear", curve.GetCorrWear(ds, r), 6);
    b.AddDouble("wear_bug_percent", curve.GetWearCorruptPercent(ds, r), 6);
    b.AddDouble("width_bug_percent", curve.GetWidthCorruptPercent(ds, r), 6);
    b.AddDouble("corr_wear_bug_percent", curve.GetCorrWearCorruptPercent(ds, r), 6);
    const bool averaged = AddAnpPsiColumns(b, ds, curve, r, main);
    if (!station)
    {
        // The passenger figures against their norms: A or B limits by the acceleration, C by its
        // rate of change, T1 and T2 by the entry and the exit ramp.
        const bool a = curve.GetMaxAnp(ds, nullptr, SPEED_PASSENGER, r) >
                       curve.GetAnpNorm(SPEED_PASSENGER, p) + NORM_MARGIN;
        const bool bAvg = curve.GetAvgAnp(ds, SPEED_PASSENGER, r) >
                          curve.GetAnpAverageNorm(SPEED_PASSENGER, p) + NORM_MARGIN;
        const bool c =
            curve.GetMaxPsi(ds, nullptr, SPEED_PASSENGER, r) > curve.GetPsiNorm(SPEED_PASSENGER) + NORM_MARGIN;
        const bool t1 = curve.IsTapLimited(ds, false, l);
        const bool t2 = curve.IsTapLimited(ds, false, l + 1);
        // The maximum or the average is enough for this flag; the two causes are not stored apart,
        // while the two ramps are for main-way curves.
        b.AddBool("is_limit_anp", a || bAvg);
        b.AddBool("is_limit_psi", c);
        b.AddBool("is_limit_tap", t1 || t2);
        if (main)
        {
            b.AddBool("is_limit_tap_1", t1);
            b.AddBool("is_limit_tap_2", t2);
        }
    }
    if (main)
    {
        const VCurveBalancedLevel balanced = curve.GetBalancedLevel(ds, r, true);
        if (balanced.found)
        {
            b.AddInt("lvl_truck_optimal", static_cast<std::int64_t>(balanced.level));
            b.AddDouble("anp_truck_optimal", balanced.anp, 6);
        }
        if (averaged)
            b.AddDouble("anp_avg", curve.GetAvgAnp(ds, SPEED_AVERAGE_FREIGHT, r), 6);
        b.AddDouble("val_pull_max", curve.GetMaxDiffWidth(ds, r), 6);
        b.AddDouble("val_pull_avg", curve.GetAvgDiffWidth(ds, r), 6);
        b.AddDouble("porog_pull", GetDiffWidthThreshold(), 6);
    }
}

// The curve card as the picture of the row, when the writer draws pictures and the card has
// bytes; false with the failure's text, and the row is then not to be written.
bool AddCurvePicture(VCurveDbWriter& writer, std::size_t index)
{
    const VCurvePictureFunction& draw = writer.GetPictureFunction();
    // A writer without a drawing function is a normal case: the row is written without a picture.
    if (!draw)
        return true;
    const std::wstring failed = L"Сбой при создании картинки\n";
    const bool model = writer.GetKind() == CURVE_DB_MODEL;
    try
    {
        // The curve is named by its list and its position in it, so index must be the position in
        // the data set's list and not a count of written curves.
        const VCurvePicture picture =
            draw(writer.GetSharedDataSet(), model ? MODEL_CURVES : CURVE_MARKS, !model, index);
        if (picture.bytes.empty())
            return true;
        ISC_QUAD blobId{};
        writer.GetDatabase().WriteBlob(blobId, writer.GetTransaction(),
                                       VIBBlob(picture.bytes.data(), picture.bytes.size()));
        writer.GetBuilder().AddParam("picture", VIBField(SQL_BLOB + 1, &blobId));
        writer.GetBuilder().AddString("picture_mime_type", picture.mimeType);
        return true;
    }
    catch (const VException& failure)
    {
        // VException gives its details as well as its message, hence a handler of its own; the
        // text of a standard exception is converted from UTF-8.
        writer.SetError(failed + failure.GetMessage() + L"\n\n" + failure.GetDetails());
    }
    catch (const std::exception& failure)
    {
        writer.SetError(failed + Utf8ToWString(failure.what()));
    }
    return false;
}

} // namespace

// Grades a wear value as 0, 2, 3 or 4; 1 is never returned. The value is rounded first and the
// limits are strict, so a rounded 14 still gives 0, 16 gives 2, 18 gives 3 and anything above
// gives 4.
int WearDegree(double wear)
{
    const double rounded = RoundTo(wear, 1);
    if (rounded > 18)
        return 4;
    if (rounded > 16)
        return 3;
    if (rounded > 14)
        return 2;
    return 0;
}

// Writes one curve with all its child rows and stops at the first failure, leaving the error text
// in the writer. Rows inserted before the failure are not removed here; that is left to the
// caller's transaction handling.
bool WriteCurve(VCurveDbWriter& writer, const VCurve& curve, std::size_t index)
{
    VDataSet& ds = writer.GetDataSet();
    VSqlRowBuilder& b = writer.GetBuilder();
    // Set anew for each curve, before any row is written, so that the value of the previous curve
    // cannot decide about this one's train rows.
    writer.SetHighSpeed(AnyHighSpeedCategory(ds, curve));
    const std::wstring range = FormatWaySection(curve.GetRangeText(ds, CURVE_MARK_PLAN, WHOLE_CURVE));
    // Crossing a side way is just reported; the curve is written all the same.
    if (curve.IntersectsSideway(ds))
        VLogStream(LOG_LEVEL_INFO) << L"Кривая " << range << L" пересекается с боковым путём";

    // The curve's parent depends on the kind, so the row is begun with Reset and the parent column
    // is bound by hand in the branches below.
    b.Reset(writer.GetTableName(CURVE_TABLE_CURVE));
    if (writer.GetKind() == CURVE_DB_PLANNED)
    {
        b.AddInt(writer.GetReferenceColumn(CURVE_TABLE_OWNER), writer.GetOwnerId());
    }
    else
    {
        // The curve row belongs to its plan element: without one it would belong to no trip.
        std::int64_t element = 0;
        // The middle of the curve decides which plan element owns it. A curve whose ends reach
        // into neighbouring elements still gets one parent.
        if (!writer.FindCurveElementId(curve.GetMiddleCoord(ds), element))
        {
            writer.SetError(L"Кривая " + range + L" не занесена: её середина не лежит ни в одном элементе плана " +
                            L"\"Полная кривая\"");
            return false;
        }
        b.AddInt(writer.GetReferenceColumn(CURVE_TABLE_PLAN_ELEM), element);
    }
    b.AddVersion("prog_version");
    AddCurveColumns(writer, curve, index);
    // The picture goes into the curve row itself, so it has to be bound before the insert; a
    // failure here leaves the curve without a row.
    if (!AddCurvePicture(writer, index))
        return false;
    std::int64_t curveId = 0;
    if (!writer.InsertRow(curveId))
        return false;
    if (!WriteTrainRows(writer, curve, CURVE_TABLE_CURVE_TRAIN, CURVE_TABLE_CURVE, curveId, WHOLE_CURVE, WHOLE_CURVE) ||
        !WriteMarkRows(writer, curve, curveId) ||
        !WriteCurveSpeedAreas(writer, curve, CURVE_TABLE_CURVE_SPEED, CURVE_TABLE_CURVE, curveId, WHOLE_CURVE))
        return false;
    const bool trainAreas = writer.GetKind() == CURVE_DB_MAIN || writer.GetKind() == CURVE_DB_MODEL;
    if (trainAreas &&
        !WriteCurveTrainSpeeds(writer, curve, CURVE_TABLE_CURVE_SPEED_TRAIN, CURVE_TABLE_CURVE, curveId, WHOLE_CURVE))
        return false;
    for (std::size_t l = 0; l < curve.GetRadiusCount(); ++l)
    {
        const int r = static_cast<int>(l);
        writer.StartRow(CURVE_TABLE_ELEMENT, CURVE_TABLE_CURVE, curveId);
        AddElementColumns(writer, curve, l);
        std::int64_t elementId = 0;
        // The conditions run from left to right, so InsertRow fills elementId before the two calls
        // after it read it. The train rows need both numberings, for example r = 1 with plan
        // element 3.
        if (!writer.InsertRow(elementId) ||
            !WriteTrainRows(writer, curve, CURVE_TABLE_ELEMENT_TRAIN, CURVE_TABLE_ELEMENT, elementId, r, 2 * r + 1) ||
            !WriteCurveSpeedAreas(writer, curve, CURVE_TABLE_ELEMENT_SPEED, CURVE_TABLE_ELEMENT, elementId, r))
            return false;
        if (trainAreas &&
            !WriteCurveTrainSpeeds(writer, curve, CURVE_TABLE_ELEMENT_SPEED_TRAIN, CURVE_TABLE_ELEMENT, elementId, r))
            return false;
    }
    // Model and planned curves end with their elements.
    if (writer.GetKind() != CURVE_DB_MAIN && writer.GetKind() != CURVE_DB_STATION)
        return true;
    if (!WriteCurvePicketSpeeds(writer, curve, curveId))
        return false;
    // A station curve is complete here; a main-way curve without wear data also gets true, from
    // WriteCurveWearRows itself.
    return writer.GetKind() == CURVE_DB_STATION || WriteCurveWearRows(writer, curve, curveId);
}
