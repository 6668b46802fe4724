#pragma once

// The table of ВЕКТОН way identifiers (ADM_VEKTON_CODE) replaced from a CSV file of records
// "road code; identifier; direction code; way number" under a fixed header. The file is read,
// checked and every record resolved to its road and way before anything is written; then, in one
// transaction of its own, the old table is deleted and the resolved records inserted. A break (an
// unreadable, empty or wrongly headed file, a failing road or way query, a failing delete) rolls
// everything back; so does a file none of whose records resolve, which would otherwise only wipe
// the table. A refused insert is counted and the user decides whether the rest is kept.

#include "keeper/rmnk/csv/csvimport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;

// The title of the progress window and of the boxes.
inline constexpr wchar_t VEKTON_WAY_IDS_TITLE[] = L"Загрузка идентификаторов путей ВЕКТОН (CSV)";

// One record of the file; line 1 is the first line after the header.
struct VVektonWayIdRecord
{
    std::size_t line = 0;
    std::wstring road;
    std::wstring vektonId;
    std::wstring direction;
    std::wstring way;
};

struct VVektonWayIdsFile
{
    // Every line after the header, empty ones included.
    std::size_t dataLines = 0;
    std::vector<VVektonWayIdRecord> records;
    // The lines that hold neither one empty field nor four fields.
    std::vector<std::size_t> badLines;
};

// The file's bytes as UTF-8 lines of ";"-separated fields, each trimmed, no quoting. A file of
// fewer than two lines throws VSimpleException "Таблица кодов путей ВЕКТОН пуста", a header other
// than the four expected fields "Неверный формат кодов путей ВЕКТОН".
VVektonWayIdsFile ParseVektonWayIdsCsv(const std::string& bytes);

// "Неверный формат кодов путей ВЕКТОН: строка <n>".
std::wstring VektonWayIdsLineError(std::size_t line);

struct VVektonWayIdsCount
{
    std::size_t dataLines = 0;
    std::size_t missingRoads = 0;
    std::size_t missingWays = 0;
    std::size_t failures = 0;
    std::size_t added = 0;
};

// "Из <n> записей пропущено (отсутствующая дорога) <r>, пропущено (отсутствующий путь) <w>, ошибка
// при занесении <f>, добавлено <a>".
std::wstring VektonWayIdsSummary(const VVektonWayIdsCount& count);

// The whole import of the file. When the database's disk may not hold its data lines, the box
// "Ошибка" of ImportSpaceRefusal and nothing written. A break shows a box "Ошибка" as
// RunCsvImport does (true when the user then asked for "Проверить БД"); the summary is logged and ends in a box, or, after refused inserts, in the
// question "<summary>\nСохранить результат?" whose Yes commits. The frame's pending changes are
// the caller's to settle first.
bool ImportVektonWayIdsCsv(const std::shared_ptr<VIBDatabase>& database, const std::wstring& path,
                           const VCsvImportUser& user);
