#pragma once

// The tools that turn a table of another recording system into an INM measurement file beside
// it, and the short-irregularity test of a ТВЕМА table.

#include "admin/sourcetables.h"

#include <cstddef>
#include <string>

class wxWindow;

// The INM file of a table: the same folder and base name with the extension "inm" in place of
// the table's ("a/b.csv" gives "a/b.inm"), added to a name without one.
std::wstring InmPathOfTable(const std::wstring& table);

struct VTableConversion
{
    std::wstring error; // empty when the INM file was written, else the message naming the file
    std::size_t records = 0;
    std::size_t skipped = 0;
};

// Writes the INM file of the table (a table without a usable line gives an empty one). The file
// appears only whole: an INM already there is replaced by a finished conversion only, and stays
// as it was when the table cannot be read or the new file cannot be written.
VTableConversion ConvertTableToInm(const std::wstring& table, VSourceTableKind kind);

// The page of the short-irregularity test of a ТВЕМА table at the table's path with ".html"
// appended. Empty on success, else the message naming the file.
std::wstring WriteShortIrregularityPage(const std::wstring& table);

// The commands: the open dialog "Выберите файл CSV" over the parent, then the conversion or the
// test; a failure is logged and shown in a box, a success only logged.
void RunTableToInm(wxWindow* parent, VSourceTableKind kind);
void RunShortIrregularityTest(wxWindow* parent);
