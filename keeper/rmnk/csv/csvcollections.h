#pragma once

// What the table kinds of the CSV passport import gather while the files are walked, and what the
// write phases then run: the deletions, the period keys and the rows to insert.

#include "calclib/measurements/sqlrowbuilder.h"
#include "keeper/rmnk/csv/csvperiods.h"

#include <deque>
#include <set>
#include <string>

// One row to insert and the text that names it in the log.
struct VCsvInsertRow
{
    VSqlRowBuilder row;
    std::wstring description;
};

struct VCsvCollections
{
    // Complete statements, each run once however many lines asked for it; their numbers are the
    // database's (period selects, sections) and the import date, never a cell of a file.
    std::set<std::string> deletions;
    std::set<VCsvPeriodKey> periods;
    // In the order the lines were read; a deque, as a row builder is not copied or moved.
    std::deque<VCsvInsertRow> inserts;
};
