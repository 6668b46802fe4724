#pragma once

// The codes of the CSV table kinds: each turns a data line into deletions, period keys and rows
// of the collections, and runs no statement.

#include "keeper/rmnk/csv/csvtables.h"

// Kind -> its code; a kind without one adds nothing.
const std::map<int, VCsvKindCode>& CsvKindCodes();

// Kind 1 "Нестандартные километры": ПЧ; way; km; length in m; remark.
void AddNonStandardKm(const VCsvLine& line, VCsvLineContext& context);
// Kind 2 "Несуществующие километры": ПЧ; way; km; remark. The schema keeps no km of length 0, so
// the line gives no row, deletion or period, only the length 0 in the km length table (for the
// bridges placed after it) and a line in the log.
void AddNonexistentKm(const VCsvLine& line, VCsvLineContext& context);
