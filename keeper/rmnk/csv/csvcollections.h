#pragma once

// What the table kinds of the CSV passport import gather while the files are walked, and what the
// write phases then run: the deletions, the period keys and the rows to insert.

#include "calclib/measurements/sqlrowbuilder.h"
#include "keeper/rmnk/csv/csvperiods.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

// A column of a row whose expression selects one id by a key (the way's current period, a
// catalogue's entry): the write phase reads the ids of all keys by the select once per run and
// binds the row's id in place of the expression, so that the rows of a table share one
// statement, prepared once. A key that finds no id or several leaves the row its expression, for
// the database to decide as it would have.
struct VCsvIdLookup
{
    std::string column;
    // "select <key columns>, id from ...": every column but the last is a part of the key.
    std::string select;
    // The texts of the key's columns as the select gives them.
    std::vector<std::wstring> key;
};

// One row to insert, the text that names it in the log and the ids it looks up.
struct VCsvInsertRow
{
    VSqlRowBuilder row;
    std::wstring description;
    std::vector<VCsvIdLookup> lookups;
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
