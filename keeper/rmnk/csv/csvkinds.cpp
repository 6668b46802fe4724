/*
 * Turns the kilometre and structure lines of the CSV into queued SQL work, and maps kind numbers
 * to the functions that handle them. The functions share the way record found through the context:
 * a kilometre line writes its length into that record, and a structure line later walks along
 * these lengths from its axis to both ends. Kilometre lines therefore have to be handled before
 * the structures that depend on them. A row goes into the shared collections only after its line
 * has passed all checks, together with the deletion of the stored rows and the key of the period
 * both refer to.
 */
#include "keeper/rmnk/csv/csvkinds.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvcurves.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvintervals.h"
#include "keeper/rmnk/csv/csvlinekinds.h"
#include "keeper/rmnk/csv/csvnorms.h"
#include "keeper/rmnk/csv/csvrepairs.h"
#include "keeper/rmnk/csv/csvspeeds.h"
#include "keeper/rmnk/csv/csvswitches.h"

#include <algorithm>

const std::map<int, VCsvKindCode>& CsvKindCodes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Kind 5 has no entry, so callers must expect a lookup to miss.
    static const std::map<int, VCsvKindCode> codes{
        {1, &AddNonStandardKm},
        {2, &AddNonexistentKm},
        {3, &AddStructure},
        {4, &AddCurve},
        {6, &AddOrderedSpeeds},
        {7, &AddSwitch},
        {8, &AddChamJoint},
        {9, &AddCrossties},
        {10, &AddGaugeNorm},
        {11, &AddLevelNorm},
        {12, &AddStraightSide},
        {13, &AddCheckSection},
        {14, &AddInsulatedJoint},
        {15, &AddRepair},
        {16, &AddJointFastening},
        {17, &AddWayCategory},
    };
    return codes;
}

void AddNonStandardKm(const VCsvLine& line, VCsvLineContext& context)
{
    // The cell count is tested before any cell is read, so a short line can't be indexed past its
    // end. The largest int is refused as a length because the row below stores length + 1, which
    // would overflow.
    int km = 0;
    int length = 0;
    if (context.state.distance.empty() || line.size() != 5 || !IsDigitsOnly(line[2]) || !IsDigitsOnly(line[3]) ||
        !TryParseInt(line[2], km) || !TryParseInt(line[3], length) || length == 2147483647)
        return;
    VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    // Only a kilometre the table already holds is changed; plain indexing would create an entry
    // for a foreign one. The database row is added in either case.
    if (KmTableContains(record->kmLengths, km))
        record->kmLengths[km] = length;
    const std::string period = SqlCurrentPeriodId("tpl_nst_km_period", record->wayId, context.date);
    // The text depends on the way, its sections and the date but not on the kilometre, so each
    // line of the same record asks for the same deletion. It covers all stored kilometres of these
    // sections, not just the one named here.
    context.collections.deletions.insert("delete from tpl_nst_km where tpl_nst_km_period_id = (" + period + ") and " +
                                         SqlKmSectionsCondition("km", record->sections) + ";");
    context.collections.periods.insert({"tpl_nst_km_period", "", record->wayId});
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    insert.row.Reset("tpl_nst_km");
    AddCsvPeriodColumn(insert, "tpl_nst_km_period", "", record->wayId, context.date);
    // The kilometre and its length are stored as the cell texts, while the metre range is derived
    // and starts at 1: a length of 980 gives start_m 1 and end_m 981.
    insert.row.AddWString("km", line[2]);
    insert.row.AddWString("len", line[3]);
    insert.row.AddString("start_m", "1");
    insert.row.AddString("end_m", std::to_string(length + 1));
    insert.description = record->Describe() + L" нст.км " + line[2] + L"=" + line[3] + L"м";
}

void AddNonexistentKm(const VCsvLine& line, VCsvLineContext& context)
{
    int km = 0;
    if (context.state.distance.empty() || line.size() != 4 || !IsDigitsOnly(line[2]) || !TryParseInt(line[2], km))
        return;
    VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    // The zero matters to structures placed later, as the shift along the way then gives this
    // kilometre no metres. A kilometre outside the table is left out of it but still logged below.
    if (KmTableContains(record->kmLengths, km))
        record->kmLengths[km] = 0;
    VLogStream(LOG_LEVEL_ERROR) << L"Несуществующий километр " << line[2]
                                << L" не загружен: длина 0 не допускается схемой БД";
}

namespace
{

// The kilometre lengths a structure is placed by: those of the CSV kilometres, 1000 m for the
// others; without any, the stored ones of the way.
void CompleteKmLengths(VDistWayRecord& record, const std::string& date)
{
    // The order of the two tests keeps the database as the last resort: it is read only if some
    // lengths are unknown and the first fill did not succeed. When the load fails too, the lengths
    // stay incomplete and the caller finds out through a shift that yields no coordinate.
    if (record.AllKmLengthsKnown() || record.FillUnknownKmLengths(false))
        return;
    VLogStream(LOG_LEVEL_WARN) << record.Describe() << L": заполнение км сетки из базы данных";
    if (record.LoadKmLengths(date))
        record.FillUnknownKmLengths(true);
}

// The row table and the period table of one sort of structure.
struct VStructureTables
{
    std::string table;
    std::string periodTable;
};

// Indexed by the value of VCsvStructure, so the order must stay bridge, tunnel, crossing; a new
// enumerator needs its entry here and in the word list of AddStructure.
const VStructureTables structureTables[] = {{"bld_bridge_section", "bld_bridge_section_period"},
                                            {"bld_tunnel_section", "bld_tunnel_section_period"},
                                            {"apr_crossings", "apr_crossings_period"}};

} // namespace

// Computes both ends from the axis and the length, and queues nothing until both are known. After
// that it clears all three structure tables for the record's sections but adds a row to just one
// of them.
void AddStructure(const VCsvLine& line, VCsvLineContext& context)
{
    int axisKm = 0;
    int axisM = 0;
    int length = 0;
    if (context.state.distance.empty() || line.size() != 7 || !IsDigitsOnly(line[2]) || !IsDigitsOnly(line[3]) ||
        !IsDigitsOnly(line[4]) || line[5].empty() || !TryParseInt(line[2], axisKm) || !TryParseInt(line[3], axisM) ||
        !TryParseInt(line[4], length))
        return;
    VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    // A type cell that differs in case or spacing is not found, and the line is then dropped
    // without a log entry.
    const auto type = std::ranges::find(CsvStructureTypes(), line[5], &VCsvStructureType::cell);
    if (type == CsvStructureTypes().end())
        return;
    // Must come before the shifts, which need the kilometre lengths to cross from one kilometre
    // into the next.
    CompleteKmLengths(*record, context.date);
    const VWayCoord axis(axisKm, static_cast<float>(axisM));
    // Integer division drops the odd metre: an axis at 12 km 300 m with length 101 gives half =
    // 50, so the ends lie at 250 m and 350 m.
    const int half = length / 2;
    const VWayCoord end = record->ShiftCoord(axis, half);
    const VWayCoord start = record->ShiftCoord(axis, -half);
    static const wchar_t* const words[] = {L" мост ", L" туннель ", L" переезд "};
    // Built before the ends are checked because the error message below uses it as well as the
    // queued row. The words follow the order of VCsvStructure.
    const std::wstring description = record->Describe() + words[static_cast<int>(type->structure)] +
                                     WayCoordToShortString(axis) + L" L=" + line[4] + L" " + line[5];
    // A coordinate of 0 km 0 m is how a shift that left the known kilometres shows here. Returning
    // at this point keeps the stored structures, since no deletion has been queued yet.
    if (start == VWayCoord(0, 0) || end == VWayCoord(0, 0))
    {
        VLogStream(LOG_LEVEL_ERROR) << description << L": не загружено, начало или конец вне известных километров";
        return;
    }
    // One condition for the three tables: a road's structure lines are many.
    const std::string sections = record->SectionsCondition("start_km", "start_m") + " and " +
                                 record->SectionsCondition("end_km", "end_m");
    // The CSV kind mixes bridges, tunnels and crossings, so one valid line of any type replaces
    // the stored rows of all three tables. Both ends of a stored structure must meet the sections
    // condition, so one that has only a single end there stays.
    for (const VStructureTables& tables : structureTables)
    {
        const std::string period = SqlCurrentPeriodId(tables.periodTable, record->wayId, context.date);
        context.collections.deletions.insert("delete from " + tables.table + " where " + tables.table +
                                             "_period_id = (" + period + ") and " + sections + ";");
        context.collections.periods.insert({tables.periodTable, "", record->wayId});
    }
    const VStructureTables& tables = structureTables[static_cast<int>(type->structure)];
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    VSqlRowBuilder& row = insert.row;
    row.Reset(tables.table);
    AddCsvPeriodColumn(insert, tables.periodTable, "", record->wayId, context.date);
    // The ends come from the shifted coordinates, so a structure near a kilometre boundary can
    // start and end in different kilometres.
    row.AddInt("start_km", start.km);
    row.AddDouble("start_m", start.m, 6);
    row.AddInt("end_km", end.km);
    row.AddDouble("end_m", end.m, 6);
    // The name uses the kilometre of the axis, not of the start: direction A, way 1 and axis km 12
    // give "A_1 тоннель 12 км" for a tunnel.
    std::wstring name = record->direction + L"_" + record->way;
    switch (type->structure)
    {
    case VCsvStructure::Bridge:
        name += L" мост " + type->ballast + L" " + line[2] + L" км";
        row.AddInt("enu_bridge_type_id", 1);
        row.AddInt("enu_point_object_type_id", 37);
        break;
    case VCsvStructure::Tunnel:
        name += L" тоннель " + line[2] + L" км";
        break;
    case VCsvStructure::Crossing:
        name += L" переезд " + line[2] + L" км";
        // A crossing also stores the full length from the cell, including the odd metre that the
        // halving above drops.
        row.AddInt("len", length);
        row.AddInt("enu_side_id", 0);
        row.AddInt("enu_point_object_type_id", 41);
        break;
    }
    row.AddWString("name", name);
    insert.description = description;
}
