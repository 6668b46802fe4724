#pragma once

// Kind 4 of the CSV passport tables, "Кривые участки пути": one line per curve, with its part in
// plan (apr_zline_plan) and its part in level (apr_zline_level), both of the periods of
// apr_zline_period.

#include "keeper/rmnk/csv/csvtables.h"

// The long layout (19 cells, km and m apart) or the short one (15 cells of "km.m"). The way comes
// from the direction lines only. A line whose plan part starts where it ends is skipped whole;
// a level part of zero length only loses its row. Only a line that yields a row replaces the
// curves of the ПЧ's sections.
void AddCurve(const VCsvLine& line, VCsvLineContext& context);
