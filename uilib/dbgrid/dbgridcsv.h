#pragma once

// The CSV files of the table grid: UTF-8, a byte-order mark and CR LF when written (by
// VExportImportTextFile, whose cells CsvCell quotes), lines ending in LF or CR LF when read. A
// file's first line names the grid's column labels; every further record is one row. Cells are
// read by the rules they are written with: a cell in double quotes may hold the separator, line
// breaks and doubled quotes. The writer puts each LF of a cell as CR LF, a CR LF of the text as
// CR CR LF, so a CR LF inside quotes is read as LF and every text comes back as it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest line a file may hold, in bytes.
constexpr std::size_t DBGridCsvLineLimit = 1 << 20;

// One row of a file and the line it starts on (1 is the header).
struct VDBGridCsvRow
{
    std::size_t line = 0;
    std::vector<std::wstring> cells;
};

// The rows of the file's bytes under the header of the labels. Throws VSimpleException for a
// header that does not name the labels in their order ("Заголовок файла не совпадает со
// столбцами таблицы."), a row of another number of cells than the labels ("Строка %1% файла не
// совпадает со столбцами таблицы."), a line over the limit ("Строка %1% файла длиннее 1 МиБ.")
// and a quote left open at the end ("Кавычка в строке %1% файла не закрыта."). Blank lines are
// rows only for a single column.
std::vector<VDBGridCsvRow> ReadDBGridCsv(std::string_view bytes, const std::wstring& separator,
                                         const std::vector<std::wstring>& labels);

// The file's bytes read whole; "Не удалось открыть файл: <path>" when it cannot be read.
std::string ReadDBGridCsvFile(const std::wstring& path);

// Writes the labels and rows whole or not at all; false, logged, when the file cannot be written.
bool WriteDBGridCsv(const std::wstring& path, const std::vector<std::wstring>& labels,
                    const std::vector<std::vector<std::wstring>>& rows);
