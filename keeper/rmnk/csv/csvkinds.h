#pragma once

// The codes of the CSV table kinds: each turns a data line into deletions, period keys and rows
// of the collections, and runs no statement.

#include "keeper/rmnk/csv/csvtables.h"

// What a type cell of kind 3 names, and the ballast text of a bridge's name.
enum class VCsvStructure
{
    Bridge,
    Tunnel,
    Crossing,
};

struct VCsvStructureType
{
    std::wstring cell;
    VCsvStructure structure;
    std::wstring ballast;
};

// The type cells of kind 3, compared exactly.
const std::vector<VCsvStructureType>& CsvStructureTypes();

// Kind -> its code; a kind without one adds nothing.
const std::map<int, VCsvKindCode>& CsvKindCodes();

// Kind 1 "Нестандартные километры": ПЧ; way; km; length in m; remark.
void AddNonStandardKm(const VCsvLine& line, VCsvLineContext& context);
// Kind 2 "Несуществующие километры": ПЧ; way; km; remark. The schema keeps no km of length 0, so
// the line gives no row, deletion or period, only the length 0 in the km length table (for the
// bridges placed after it) and a line in the log.
void AddNonexistentKm(const VCsvLine& line, VCsvLineContext& context);
// Kind 3 "Мосты и тоннели": ПЧ; way; axis km; axis m; length; type; remark. Only a line of a known
// type whose both ends can be placed on the kilometres replaces the way's structures of the ПЧ:
// any other line would delete the stored bridges, tunnels and crossings and insert nothing.
void AddStructure(const VCsvLine& line, VCsvLineContext& context);
