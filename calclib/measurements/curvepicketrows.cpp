/*
 * Writes the child rows of a curve whose own row already exists, all hung on the curve id passed
 * in. Each row writer follows one pattern: ask the curve for a list of records, start a row on the
 * writer, bind the columns on the writer's shared builder, insert, and return false at the first
 * insert that fails. An empty list therefore writes nothing and counts as success. The wear
 * helpers run in a fixed chain from WriteCurveWearRows, which first decides whether the curve has
 * wear rows at all, while the picket speeds are written independently of it.
 */
#include "calclib/measurements/curvepicketrows.h"

#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/picturelist.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curverows.h"
#include "calclib/parameters/coordinatespan.h"
#include "dblib/connection/database.h"
#include "dblib/values/blob.h"

namespace {

// The type of the rail cross-section pictures among the diagrams of PPR_GRAPH.
constexpr std::int32_t RAIL_SECTION_PICTURE = 7;

// Rounds before the cast, which alone would cut the fraction off: 12.6 metres become 13, not 12.
std::int64_t WholeMetres(double length)
{
    return static_cast<std::int64_t>(Round(length));
}

// The rail cross-section picture of the picket [from, to] at its lowest coordinate; a row holds
// one picture, so only this one is written, the same whichever way the picket was ridden. Its
// frames run from its lower to its higher end, or the other way round on a trip against the
// kilometres.
const VPicture* FindPicketPicture(VDataSet& dataSet, double from, double to)
{
    if (!dataSet.IsLoaded(PPR_GRAPH))
        return nullptr;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const auto [first, last] = FindFrameSpan(coordinates, from, to);
    const VPictureList& pictures = dataSet.GetPictureList(PPR_GRAPH);
    const VPicture* lowest = nullptr;
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        // A negative frame index is dropped here, before the cast would turn it into a huge
        // unsigned number.
        if (picture.GetType() != RAIL_SECTION_PICTURE || picture.frameIndex < 0)
            continue;
        const auto frame = static_cast<std::size_t>(picture.frameIndex);
        // Coordinates are compared and not frame numbers. On a trip riding down from 5.2 to 5.1
        // over frames 100 to 200, a picture at frame 180 (5.12) replaces one at frame 120 (5.18).
        // Of two pictures at the same coordinate the first in the list stays, because the
        // comparison is strict.
        if (frame >= first && frame <= last &&
            (lowest == nullptr ||
             coordinates.GetItem(frame) < coordinates.GetItem(static_cast<std::size_t>(lowest->frameIndex))))
            lowest = &picture;
    }
    return lowest;
}

// Writes the picture as a BLOB and binds it; false with the writer's error text on failure.
bool AddPicture(VCurveDbWriter& writer, const VPicture& picture)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Got picture";
    ISC_QUAD blobId{};
    try
    {
        // The BLOB is stored first, in the writer's transaction, since the row holds just its id.
        writer.GetDatabase().WriteBlob(blobId, writer.GetTransaction(),
                                       VIBBlob(picture.image.data(), picture.image.size()));
    }
    catch (const VException& failure)
    {
        // The exception stops here and becomes the writer's error text, so callers handle it like
        // a failed insert.
        writer.SetError(FailureText(failure));
        return false;
    }
    // In the InterBase client API an odd type code, the base code plus 1, marks a field that may
    // be null.
    writer.GetBuilder().AddParam("picture", VIBField(SQL_BLOB + 1, &blobId));
    writer.GetBuilder().AddString("picture_mime_type", "image/png");
    return true;
}

// One row per picket record. The picture is optional, but a picture that was found and cannot be
// stored fails the whole curve.
bool WritePicketWear(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VDataSet& ds = writer.GetDataSet();
    VSqlRowBuilder& b = writer.GetBuilder();
    for (const VCurvePicketWear& record : curve.GetWearSections(ds))
    {
        // The row is started before the picture is looked for, because AddPicture binds its two
        // columns on this same builder.
        writer.StartRow(CURVE_TABLE_PICKET_WEAR, CURVE_TABLE_CURVE, curveId);
        if (const VPicture* picture = FindPicketPicture(ds, record.picket.base, record.picket.end))
        {
            if (!AddPicture(writer, *picture))
                return false;
        }
        b.AddInt("km_piket", record.picket.km);
        b.AddInt("num_piket", record.picket.pk);
        b.AddDouble("start_abs", record.picket.base, 6);
        b.AddDouble("end_abs", record.picket.end, 6);
        b.AddDouble("wear_max_piket", record.maxWear, 6);
        b.AddDouble("wear_avg_piket", record.avgWear, 6);
        b.AddDouble("wear_sko", record.skoWear, 6);
        b.AddDouble("wear_bug_percent", record.wearCorruptPercent, 6);
        b.AddDouble("wear_unload_max", record.maxWearUnloaded, 6);
        b.AddDouble("wear_unload_avg", record.avgWearUnloaded, 6);
        b.AddDouble("wear_unload_bug_percent", record.wearUnloadedCorruptPercent, 6);
        b.AddDouble("width_max_piket", record.maxWidth, 6);
        b.AddDouble("width_avg_piket", record.avgWidth, 6);
        b.AddDouble("width_sko", record.skoWidth, 6);
        b.AddDouble("width_bug_percent", record.widthCorruptPercent, 6);
        b.AddInt("spd_vpz_pass", record.speeds.GetSpeed(SPEED_PASSENGER));
        b.AddInt("spd_wear_pass", record.wearSpeeds.GetSpeed(SPEED_PASSENGER));
        b.AddInt("spd_vpz_truck", record.speeds.GetSpeed(SPEED_FREIGHT));
        b.AddInt("spd_wear_truck", record.wearSpeeds.GetSpeed(SPEED_FREIGHT));
        b.AddInt("spd_vpz_max", record.speeds.GetMaxSpeed());
        b.AddInt("spd_wear_max", record.wearSpeeds.GetMaxSpeed());
        b.AddInt("degr_wear_max", WearDegree(record.maxWear));
        // The two tables run in step with the four entries of the length and count arrays. For d =
        // 1 the columns are wear_metr_12_15, wear_unload_metr_12_15, wear_count_12_15 and
        // wear_unload_count_12_15; for d = 0 just the two length columns are bound. Changing the
        // order in one table would move figures into the wrong band.
        const char* const lengths[] = {"_metr_5_12", "_metr_12_15", "_metr_15_20", "_metr_over20"};
        const char* const counts[] = {nullptr, "_count_12_15", "_count_15_20", "_count_over20"};
        for (std::size_t d = 0; d < 4; ++d)
        {
            b.AddInt(std::string("wear") + lengths[d], WholeMetres(record.wearLength[d]));
            b.AddInt(std::string("wear_unload") + lengths[d], WholeMetres(record.wearUnloadedLength[d]));
            // Degree 1 sections are counted by the curve model but have no column.
            if (counts[d])
            {
                b.AddInt(std::string("wear") + counts[d], record.wearCount[d]);
                b.AddInt(std::string("wear_unload") + counts[d], record.wearUnloadedCount[d]);
            }
        }
        b.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

// A span is located by its start and end coordinates alone; no picket number is bound here.
bool WriteRailLengths(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VSqlRowBuilder& b = writer.GetBuilder();
    for (const VCurveWearSpan& span : curve.GetWearSpans(writer.GetDataSet()))
    {
        writer.StartRow(CURVE_TABLE_RAIL_LENGTH, CURVE_TABLE_CURVE, curveId);
        b.AddDouble("start_abs", span.start, 6);
        b.AddDouble("end_abs", span.end, 6);
        b.AddDouble("wear_avg", span.wearAvg, 6);
        b.AddDouble("wear_max", span.wearMax, 6);
        b.AddDouble("wear_bug_percent", span.wearCorruptPercent, 6);
        b.AddDouble("wear_unload_max", span.wearUnloadedMax, 6);
        b.AddDouble("wear_unload_avg", span.wearUnloadedAvg, 6);
        b.AddDouble("wear_unload_bug_percent", span.wearUnloadedCorruptPercent, 6);
        b.AddDouble("width_avg", span.widthAvg, 6);
        b.AddDouble("width_max", span.widthMax, 6);
        b.AddDouble("width_bug_percent", span.widthCorruptPercent, 6);
        b.AddInt("spd_wear_pass", span.wearSpeeds.GetSpeed(SPEED_PASSENGER));
        b.AddInt("spd_wear_truck", span.wearSpeeds.GetSpeed(SPEED_FREIGHT));
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

// The method names run across the tables: the sections by degree and rail come from GetPicketWear,
// while the rows per picket above are filled from GetWearSections.
bool WriteWearLengths(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VSqlRowBuilder& b = writer.GetBuilder();
    for (const VCurveWearSection& section : curve.GetPicketWear(writer.GetDataSet()))
    {
        writer.StartRow(CURVE_TABLE_WEAR_LENGTH, CURVE_TABLE_CURVE, curveId);
        b.AddInt("enu_wear_len_id", section.degree);
        b.AddInt("enu_thread_type_id", section.rail);
        b.AddDouble("start_abs", section.start, 6);
        b.AddDouble("end_abs", section.end, 6);
        b.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

// The second value of each histogram entry is bound to density as it stands, with no division by
// the width of the bin or the length of the curve.
bool WriteWearDensity(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VSqlRowBuilder& b = writer.GetBuilder();
    for (const auto& [bin, metres] : curve.GetWearHistogram(writer.GetDataSet()))
    {
        writer.StartRow(CURVE_TABLE_WEAR_DENSITY, CURVE_TABLE_CURVE, curveId);
        b.AddDouble("range_start", bin.lower, 6);
        b.AddDouble("range_end", bin.upper, 6);
        b.AddDouble("density", metres, 6);
        b.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

// The sections above each whole millimetre of the parameter: table kind, the column of the
// maximum (its coordinate column adds "_abs").
bool WriteWearSections(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId, std::int32_t code,
                       int tableKind, const std::string& maxColumn)
{
    VSqlRowBuilder& b = writer.GetBuilder();
    // The threshold is stored with each section, so nested stretches stay apart: a peak of 3.4 mm
    // can give one row with porog 2 and a shorter one with porog 3.
    for (const VCurveExtWearSection& section : curve.GetExtWearSections(writer.GetDataSet(), code, true))
    {
        writer.StartRow(tableKind, CURVE_TABLE_CURVE, curveId);
        b.AddDouble("porog", section.threshold, 6);
        b.AddDouble(maxColumn, section.maxValue, 6);
        b.AddDouble(maxColumn + "_abs", section.maxCoord, 6);
        b.AddDouble("start_abs", section.start, 6);
        b.AddDouble("end_abs", section.end, 6);
        b.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

} // namespace

bool WriteCurvePicketSpeeds(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VSqlRowBuilder& b = writer.GetBuilder();
    for (const VPicketSpeedRecord& record : curve.GetPicketSpeedRecords(writer.GetDataSet()))
    {
        // Only the passenger and freight categories have columns.
        if (!record.IsLimited(SPEED_PASSENGER) && !record.IsLimited(SPEED_FREIGHT))
            continue;
        // One limited category is enough for the row, so the three flags of the other may all be
        // false.
        writer.StartRow(CURVE_TABLE_PICKET_SPEED, CURVE_TABLE_CURVE, curveId);
        b.AddInt("km_piket", record.picket.km);
        b.AddInt("num_piket", record.picket.pk);
        b.AddBool("is_limit_vkr_pass", record.IsVkrLimited(SPEED_PASSENGER));
        b.AddBool("is_limit_vkr_truck", record.IsVkrLimited(SPEED_FREIGHT));
        b.AddBool("is_limit_vpr_pass", record.IsVprLimited(SPEED_PASSENGER));
        b.AddBool("is_limit_vpr_truck", record.IsVprLimited(SPEED_FREIGHT));
        b.AddBool("is_limit_viz_pass", record.IsVizLimited(SPEED_PASSENGER));
        b.AddBool("is_limit_viz_truck", record.IsVizLimited(SPEED_FREIGHT));
        b.AddVersion("prog_version");
        if (!writer.InsertRow())
            return false;
    }
    return true;
}

bool WriteCurveWearRows(VCurveDbWriter& writer, const VCurve& curve, std::int64_t curveId)
{
    VDataSet& ds = writer.GetDataSet();
    // Returning true keeps a curve without such rows from being taken for a failure by WriteCurve.
    if (writer.GetKind() != CURVE_DB_MAIN || !writer.GetOptics() || !ds.IsLoaded(UNI_WEAR))
        return true;
    // The diagrams are loaded on first need, and later curves find them there. FindPicketPicture
    // tests for them again and copes if nothing was loaded.
    if (!ds.IsLoaded(PPR_GRAPH))
        ds.Load(PPR_GRAPH);
    // The chain stops at the first helper that fails, and the tables after it get no rows for this
    // curve. The last three calls share one helper and differ in the parameter code, the table and
    // the name of the maximum's column; the code of the third comes from the curve itself.
    return WritePicketWear(writer, curve, curveId) && WriteRailLengths(writer, curve, curveId) &&
           WriteWearLengths(writer, curve, curveId) && WriteWearDensity(writer, curve, curveId) &&
           WriteWearSections(writer, curve, curveId, UNI_WEAR, CURVE_TABLE_WEAR_SECTIONS, "max_wear") &&
           WriteWearSections(writer, curve, curveId, UNI_WEAR_UNLOADED, CURVE_TABLE_WEAR_UNLOADED_SECTIONS,
                             "max_wear_unload") &&
           WriteWearSections(writer, curve, curveId, curve.GetExtWearCode(), CURVE_TABLE_EXT_WEAR_SECTIONS,
                             "max_ext_wear");
}
