#pragma once

// The steps the CSV table kinds of intervals share: a line's record by its codes, the deletion of
// a table's rows of the record's sections, the period key and the row of one interval.

#include "keeper/rmnk/csv/csvtables.h"

#include <string>

// The start and end of a line's interval as its cells give them; they are stored as written.
struct VCsvIntervalTexts
{
    std::wstring startKm;
    std::wstring startM;
    std::wstring endKm;
    std::wstring endM;

    // The integer values (0 for a text that is no int).
    VWaySection Section() const;
};

// The four cells from the one at index first on, as they are.
VCsvIntervalTexts CellsInterval(const VCsvLine& line, std::size_t first);
// The same cells when all four are digits that fit an int; false otherwise.
bool DigitCellsInterval(const VCsvLine& line, std::size_t first, VCsvIntervalTexts& texts);
// The halves of two "km.m" cells; false when either is no such cell or a half does not fit an int.
bool DottedInterval(const std::wstring& start, const std::wstring& end, VCsvIntervalTexts& texts);

// A data table of intervals of a way and its periods.
struct VCsvIntervalTable
{
    std::string table;
    // Its period column is this name followed by "_id".
    std::string periodTable;
    // Before "start_km", "start_m", "end_km" and "end_m" in the table's column names ("crv_").
    std::string columnPrefix;
    // The type of train of a table with periods per type, as the id's text; empty for the others.
    std::string trainType;
};

// The way cell of the kinds that take cell 2 only beside an empty cell 1 (an empty text for the
// others).
const std::wstring& WayCellBesideEmptyFirst(const VCsvLine& line);

// The way's code of the line's way cell, when that is not empty, stays for the lines after it.
// The record of the current codes; null when the way code is empty, and logged when the structure
// lacks the record.
VDistWayRecord* FindCsvLineRecord(VCsvLineContext& context, const std::wstring& wayCell);

// The error line of a line that fits no format of its kind: the path, text and the line's cells.
// A line without cells, of a single empty cell or with the first cell "ПЧ" (a table's caption)
// gives none.
void LogUnknownCsvFormat(const VCsvLine& line, const VCsvLineContext& context, const std::wstring& text);

// True, with the error line of the record, the phrase and the start point, for a section that
// starts where it ends.
bool IsZeroLengthCsvSection(const VWaySection& section, const VDistWayRecord& record, const std::wstring& phrase);

// The record of an interval line as FindCsvLineRecord gives it; with a zero-length phrase also
// null, logged by IsZeroLengthCsvSection, for a section that starts where it ends.
VDistWayRecord* FindCsvIntervalRecord(VCsvLineContext& context, const std::wstring& wayCell,
                                      const VCsvIntervalTexts& interval, const std::wstring& zeroLengthPhrase);

// A column whose expression (with the cells of its markers) selects one id by the lookup's key;
// the lookup is the row's, with that column.
void AddCsvLookupColumn(VCsvInsertRow& insert, const std::string& column, const std::string& expression,
                        const std::vector<VIBField>& cells, VCsvIdLookup lookup);
// The row's column of its period (the period table followed by "_id"): the select of the way's
// period of the table (of the type of train, when not empty) valid on the date, looked up by way.
void AddCsvPeriodColumn(VCsvInsertRow& insert, const std::string& periodTable, const std::string& trainType,
                        std::int64_t wayId, const std::string& date);

// The select of the table's period of the record's way valid on the import date.
std::string SqlCsvIntervalPeriod(const VCsvIntervalTable& table, const VDistWayRecord& record,
                                 const std::string& date);
// The deletion of the rows of that period whose start or end lies in the record's sections, and
// the period key, for a line that yields a row of the table.
void ReplaceCsvIntervals(const VCsvIntervalTable& table, const VDistWayRecord& record, VCsvLineContext& context);
// The row of the interval in that period; the description is the record's followed by the text.
// The kind adds its own columns to it.
VSqlRowBuilder& AddCsvIntervalRow(const VCsvIntervalTable& table, const VCsvIntervalTexts& texts,
                                  const VDistWayRecord& record, VCsvLineContext& context,
                                  const std::wstring& description);
// Both of the above for a line with one row.
VSqlRowBuilder& AddCsvInterval(const VCsvIntervalTable& table, const VCsvIntervalTexts& texts,
                               const VDistWayRecord& record, VCsvLineContext& context,
                               const std::wstring& description);
