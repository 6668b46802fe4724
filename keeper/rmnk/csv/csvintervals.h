#pragma once

// The steps most table kinds share for a data line that describes an interval of a way: the
// line's record, its section, then the deletion of the ПЧ's old rows of the current period, the
// period key and the insert row with the interval's texts, to which the kind adds its own columns.

#include "keeper/rmnk/csv/csvtables.h"

#include <string>

// The start km, start m, end km and end m as the line writes them; they go into the rows as
// written ("050" stays "050"), while their integer values make the line's section.
struct VCsvInterval
{
    std::wstring startKm;
    std::wstring startM;
    std::wstring endKm;
    std::wstring endM;

    // Four digit-only cells; false when one is no such cell or does not fit an int.
    bool ReadCells(const std::wstring& startKmCell, const std::wstring& startMCell, const std::wstring& endKmCell,
                   const std::wstring& endMCell);
    // Two dotted cells "km.m"; false when one is no such cell or does not fit an int.
    bool ReadDotted(const std::wstring& startCell, const std::wstring& endCell);
    VWaySection Section() const;
};

// Which cell names a line's way: kinds 6 and 8-12 take cell 2 whenever it is not empty, kinds
// 13-17 only when cell 1 is empty as well.
enum class VCsvWayCell
{
    Second,
    SecondAfterEmptyFirst,
};

// The way code the cell gives (it stays for the lines after it), then the record of the current
// direction, way and ПЧ. Null when there is no way code, or, logged, when the structure lacks the
// record.
VDistWayRecord* FindCsvLineRecord(const std::wstring& wayCell, VCsvLineContext& context);
VDistWayRecord* FindCsvLineRecord(const VCsvLine& line, VCsvWayCell wayCell, VCsvLineContext& context);

// The record of an interval line. With a zero-length phrase a line whose start is its end is
// logged as Describe + phrase + the start point and gives null.
VDistWayRecord* FindCsvIntervalRecord(const VCsvLine& line, VCsvWayCell wayCell, const VCsvInterval& interval,
                                      const wchar_t* zeroLengthPhrase, VCsvLineContext& context);

// "delete from <table> where <table>_period_id = (<current period>) and (<start in the record's
// sections> or <end in them>);", the period key of the period table and the insert row of the
// table with its period and the interval's texts; the caller adds the kind's columns and the
// description.
VCsvInsertRow& AddCsvIntervalRow(const VDistWayRecord& record, const VCsvInterval& interval, const std::string& table,
                                 const std::string& periodTable, VCsvLineContext& context);

// The message of a line of an unknown format: the file's path, the kind's text (": ... Просьба
// предоставить файл разработчику: ") and the line's cells. Lines without a cell or with one empty
// cell, and lines whose first cell is "ПЧ" (the tables' heads), pass without one.
void LogUnknownCsvFormat(const VCsvLine& line, const VCsvLineContext& context, const wchar_t* text);
