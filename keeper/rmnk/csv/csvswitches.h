#pragma once

// Kind 7 "Стрелочные переводы": one switch per line, its operator's texts for mark, direction and
// side turned into the catalogue references of tpl_switch.

#include "keeper/rmnk/csv/csvtables.h"

#include <map>
#include <string>

// Mark text (exact) -> the itype of its enu_cross_mark row.
const std::map<std::wstring, int>& CsvSwitchMarks();
// Direction text -> enu_switch_dir_id.
const std::map<std::wstring, int>& CsvSwitchDirections();
// Side text -> enu_side_id.
const std::map<std::wstring, int>& CsvSwitchSides();
// (side text, direction text) -> the number of its enu_point_object_type row; a pair that is not
// there (direction "нет", side "Не опред.") has no point object type.
const std::map<std::pair<std::wstring, std::wstring>, int>& CsvSwitchPointObjects();

// Formats A (number; km; m; mark; direction; side), B (number; km.m; mark; direction; side) and C
// (number; km.m; "перекр."; mark; direction; side) after the ПЧ and way cells; the current way
// code is the switch's. Only a switch whose mark, direction and side all give their references
// replaces the switches of its ПЧ: any other line is logged and deletes nothing, as the stored
// switches would otherwise go and nothing take their place.
void AddSwitch(const VCsvLine& line, VCsvLineContext& context);
