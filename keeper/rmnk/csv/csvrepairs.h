#pragma once

// Kinds 15 "Виды ремонта", 16 "Стыковые скрепления" and 17 "Категория пути": intervals of a way
// with a repair, a joint fastening or a way category. Each line is: ПЧ; way; start "km.m"; end
// "km.m"; value (; repair date for kind 15).

#include "keeper/rmnk/csv/csvtables.h"

#include <map>
#include <string>

// Repair type text (exact) -> enu_repair_type_id.
const std::map<std::wstring, int>& CsvRepairTypes();
// Fastening text (exact) -> enu_norma_diameter_id; 0 for a jointless way, which has no row.
const std::map<std::wstring, int>& CsvJointFastenings();

// A repair of the way, bound to the way itself (no period); it replaces the way's repairs that
// start or end in the ПЧ, except those an estimate refers to.
void AddRepair(const VCsvLine& line, VCsvLineContext& context);
void AddJointFastening(const VCsvLine& line, VCsvLineContext& context);
void AddWayCategory(const VCsvLine& line, VCsvLineContext& context);
