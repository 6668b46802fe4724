#pragma once

// The CSV passport tables: one table per file, its kind named by the title in its first cell,
// and the walk of its lines that keeps the current direction, way and ПЧ and hands every data line
// to the code of its kind.

#include "keeper/rmnk/csv/csvcollections.h"
#include "keeper/rmnk/csv/distwayrecord.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using VCsvLine = std::vector<std::wstring>;

struct VCsvTable
{
    std::wstring path;
    int kind = 0;
    std::vector<VCsvLine> rows;
};

// Kind -> the exact title of its tables' first cell.
const std::map<int, std::wstring>& CsvTableTitles();
// The kind of a title, 0 for a text that is no title.
int FindCsvTableKind(const std::wstring& title);

// The lines of a file's bytes: decoded as UTF-8 (a byte-order mark at the start is dropped), split
// at every ";" and every cell trimmed; an empty line gives one empty cell.
std::vector<VCsvLine> SplitCsvLines(std::string bytes);
// The table of the bytes; kind 0 when the first cell is no title.
VCsvTable ParseCsvTable(const std::wstring& path, const std::string& bytes);
// The recognised tables of the files, by ascending kind (files of one kind in the given order).
// A file that cannot be read throws VSimpleException "Не удалось прочитать файл: <path>"; one whose
// bytes are no UTF-8 text (another code page, broken bytes) is passed over and its path added to
// notUtf8, for the run to name.
std::vector<VCsvTable> ReadCsvTables(const std::vector<std::wstring>& paths, std::vector<std::wstring>& notUtf8);

// The codes a table's walk keeps; a kind may set the way code for the lines after it.
struct VCsvWalkState
{
    std::wstring direction;
    std::wstring way;
    std::wstring distance;
};

// What the code of a kind is given for one data line.
struct VCsvLineContext
{
    const VCsvTable& table;
    VCsvWalkState& state;
    VDistWayRecords& records;
    // "YYYY-MM-DD".
    const std::string& date;
    VCsvCollections& collections;
};

// The code of one kind: it only adds deletions, period keys and rows.
using VCsvKindCode = void (*)(const VCsvLine& line, VCsvLineContext& context);

// Walks the table's lines: direction, station and ПЧ lines set the codes, and every other line
// with a direction goes to the kind's code. progress gets "<title> ПЧ-<code>" for each ПЧ line.
void WalkCsvTable(const VCsvTable& table, VCsvKindCode kind, VDistWayRecords& records, const std::string& date,
                  VCsvCollections& collections, const std::function<void(const std::wstring&)>& progress);
